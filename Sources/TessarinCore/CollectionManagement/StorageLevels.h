#pragma once

#include <QString>
#include <vector>

namespace tessarin {

// The levels of a store's hierarchy, top level first ("Room", "Shelf", "Box"), and the words for a
// storage place, which is one name per level.
struct StorageLevels {
    std::vector<QString> levels;

    StorageLevels() = default;
    // Keeps every name that is not blank, exactly as given.
    explicit StorageLevels(const std::vector<QString>& names);

    static const StorageLevels& standard();
    // Levels typed by the user, separated by ";" or ",".
    static StorageLevels parsing(const QString& text);

    // The levels joined with "; ".
    QString text() const;
    // The place in words, such as "Room 3 · Shelf B · Box 14"; names deeper than the last level
    // follow as they are.
    QString describe(const std::vector<QString>& place) const;

    // "Shelf" and "B2" give "Shelf B2"; a name that says what it is comes back alone.
    static QString named(const QString& name, const QString& level);
    // Whether the name holds a word of two or more letters.
    static bool namesItself(const QString& name);

    bool operator==(const StorageLevels&) const = default;
};

} // namespace tessarin
