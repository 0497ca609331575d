#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

class Catalog;

// The one way typed text becomes a query of the catalogue's full-text index.
namespace CatalogSearch {

// Every run of letters and digits, lower-cased, as a prefix term ("bronze* brooch*"); absent when
// the text holds none. Nothing else survives, so typed text can never act as an operator or a column
// filter of the index's query language.
std::optional<QString> matchQuery(const QString& text);

} // namespace CatalogSearch

// Object ids matching the typed text, best match first; a negative limit returns every match.
std::vector<qint64> search(const Catalog& catalog, const QString& text, int limit);

} // namespace tessarin
