#pragma once

#include <QString>
#include <vector>

namespace tessarin {

class Catalog;

// A record value stored under a key the object's theme does not show.
struct OutsideValue {
    QString key;
    QString label;
    QString value;
    bool operator==(const OutsideValue&) const = default;
};

// The object's values outside its theme's form, custom fields and the record's own keys, labelled by
// the installed themes (the object's own theme first, else the last installed) and sorted by label.
std::vector<OutsideValue> valuesOutsideTheme(const Catalog& catalog, qint64 of);
// Copies values along the crosswalks between the installed themes and the object's theme into its
// empty fields, never overwriting one, and returns how many it wrote. Nothing is deleted; each value
// is its own write.
int moveValuesIntoTheme(const Catalog& catalog, qint64 of);

} // namespace tessarin
