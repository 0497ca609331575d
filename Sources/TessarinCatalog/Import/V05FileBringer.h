#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tessarin {

// Copies the files an older catalogue names into folders of the new library, and takes them back
// out when the import fails. It never deletes or replaces anything that was at the destination: a
// taken name gets a free one ("p 2.jpg"), and the path used is what the row stores.
class V05FileBringer {
public:
    V05FileBringer(QString sourceFolder, QString libraryRoot);

    // The new path relative to the library root, or absent when there is no regular file to bring
    // (missing, a folder or other special file, or a path whose last component is "", "." or "..").
    // Throws FileError when the copy fails.
    std::optional<QString> bring(const QString& storedPath, const QString& folder);
    // Deletes every brought file, and the folders made for them when they are empty again.
    void removeCopied();

private:
    QString sourceFolder_;
    QString libraryRoot_;
    QStringList copied_;
    QStringList madeFolders_;
};

} // namespace tessarin
