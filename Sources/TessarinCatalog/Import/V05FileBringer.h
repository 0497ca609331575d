#pragma once

#include <QSet>
#include <QString>

#include <map>
#include <tuple>

namespace tessarin {

// Copies the files an older catalogue names into the new library. Only files inside the older
// catalogue's folder are brought (their real path, links resolved, must lie there): a hostile
// catalogue cannot have a key or a system file copied into the library. Files go to the import's
// staging folder first and into place only once the rows naming them are committed
// (ImportStaging). Nothing at the destination is ever replaced: a taken name gets a free one
// ("p 2.jpg"), and the path used is what the row stores. One file named by many rows is brought
// once, and every row names that one copy.
class V05FileBringer {
public:
    enum class Outcome {
        brought,
        missing, // no regular file there (or a last path component of "", "." or "..")
        outside, // the file lies outside the older catalogue's folder
        badPath, // the stored path holds a NUL character, which no file name can
    };
    struct Brought {
        Outcome outcome;
        QString path; // relative to the library root, when brought
    };

    V05FileBringer(const QString& sourceFolder, QString libraryRoot, QString stagingFolder);

    // Brings the file at `storedPath` (absolute, or relative to the older catalogue's folder) into
    // the library folder `folder`. Throws FileError when the copy fails.
    Brought bring(const QString& storedPath, const QString& folder);

private:
    QString chooseName(const QString& folder, const QString& name);

    QString sourceFolder_;
    QString realSourceFolder_;
    QString libraryRoot_;
    QString staging_;
    QSet<QString> madeFolders_;
    QSet<QString> chosen_;              // "folder/name" taken by this import
    std::map<QString, int> nextNumber_; // per "folder/name": the next number to try
    std::map<std::tuple<QString, quint64, quint64>, QString> broughtFiles_; // (folder, device, inode)
};

} // namespace tessarin
