#pragma once

#include <vector>

namespace tessarin {

class Catalog;
struct MetadataField;

// The library's own record fields, in the library's order (by place, then by age), as form fields:
// an unknown stored type reads as text, choices only from a JSON array of texts.
std::vector<MetadataField> customFields(const Catalog& catalog);

} // namespace tessarin
