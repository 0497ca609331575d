#pragma once

#include <QString>
#include <map>
#include <vector>

namespace tessarin {

struct SchemaFile;

// The schemas made in code: the archaeological record (the default theme), Dublin Core, and two
// examples offered to users. Each is built once on first use and never changes.
namespace BundledSchemas {

QString archaeologyID();
QString dublinCoreID();

const SchemaFile& archaeology();
const SchemaFile& dublinCore();
const SchemaFile& naturalHistory();
const SchemaFile& auction();

// Archaeology, then Dublin Core.
const std::vector<SchemaFile>& installed();
// Natural history, then auction.
const std::vector<SchemaFile>& examples();

// Record key to a map from export format to the property written there.
const std::map<QString, std::map<QString, QString>>& archaeologyExports();

// A section id made from a title: lower case, without diacritics, runs of other characters than
// letters and numbers turned into one "_", none at either end ("Lighting & setup" → "lighting_setup").
QString sectionId(const QString& title);

} // namespace BundledSchemas
} // namespace tessarin
