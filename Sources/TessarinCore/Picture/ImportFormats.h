#pragma once

#include <QString>
#include <QStringList>

// Which files are imported as photographs, and how dropped or chosen folders become file lists.
namespace tessarin::ImportFormats {

// Lower-case extensions without the dot, in their fixed order.
const QStringList& imageExtensions();
const QStringList& rawExtensions();
const QStringList& layeredExtensions();
// The image list followed by the raw list.
const QStringList& supported();

// By the path's extension, compared in lower case; a file without an extension is never supported.
bool isRaw(const QString& path);
bool isLayered(const QString& path);
bool isSupported(const QString& path);

struct Expansion {
    QStringList files;
    bool walked = false; // at least one of the given paths was a folder
    // Files and folders met on the walk whose names are not UTF-8 text, shown with their other
    // bytes as \xHH: they cannot be opened by a text path, so they are reported, not imported.
    QStringList unnamable;

    bool operator==(const Expansion&) const = default;
};

// Folders become the importable files inside them; other existing paths pass as they are, whatever
// their extension; paths that do not exist are dropped.
Expansion expand(const QStringList& paths);

// Why an unnamable entry was not imported, as the import's failure list words a reason.
QString unnamableReason();

// The importable files of a folder and its subfolders, depth first in name order. Folders reached
// through a symbolic link are not entered, so a link cannot make the walk loop or leave the folder.
QStringList collectImages(const QString& folder);

} // namespace tessarin::ImportFormats
