#pragma once

#include <QString>
#include <utility>
#include <vector>

class QJsonArray;
class QJsonObject;

// The tools the relay offers the assistant, as "tools/list" describes them. The relay gives them no
// meaning of its own: the application answers every call.
namespace tessarin::RelayToolCatalogue {

// One property: its name and its description.
using Property = std::pair<const char*, const char*>;

// One tool description: the name, the description and an input schema whose property types follow
// from the property names alone; "required" is present only when some property is required.
QJsonObject tool(const char* name, const char* description, const std::vector<Property>& properties,
                 const std::vector<const char*>& required);

// Every tool, in the order the assistant sees them.
QJsonArray tools();

} // namespace tessarin::RelayToolCatalogue
