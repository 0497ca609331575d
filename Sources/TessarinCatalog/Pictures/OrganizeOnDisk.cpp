/*
 * Copies the originals of a collection's live members into a folder named after it, inside a
 * folder the user chose. The name and paths are read from the catalogue first, and that read ends
 * before any file is touched. Originals stay where they are and existing files are not replaced,
 * so a repeated run adds only what is not there yet.
 */
#include "TessarinCatalog/Pictures/OrganizeOnDisk.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tessarin {

namespace {

// The closing slash keeps "/a/bc" from counting as inside "/a/b". A folder does not lie inside
// itself either.
bool liesInside(const QString& path, const QString& folder) {
    return path.startsWith(folder.endsWith('/') ? folder : folder + '/');
}

} // namespace

QString organizedFolderName(const QString& collectionName) {
    QString name = collectionName;
    name.replace('/', '-').replace(':', '-');
    if (name.isEmpty())
        return QStringLiteral("Collection");
    // Each leading dot becomes a dash, so ".." turns into "--" and cannot mean the parent folder,
    // and ".art" turns into "-art" and is not hidden. Later dots stay.
    qsizetype dots = 0;
    while (dots < name.size() && name[dots] == '.')
        ++dots;
    return QString(dots, '-') + name.mid(dots);
}

OrganizeResult organizeOnDisk(const TessarinLibrary& library, qint64 folderId, const QString& into) {
    QString name;
    std::vector<QString> originals;
    library.catalog().writer().read([&](Connection& db) {
        name = db.fetchValue(QStringLiteral("SELECT name FROM folders WHERE id = ?"), {folderId})
                   .optText()
                   .value_or(QStringLiteral("Collection"));
        for (const SqlValue& path : db.fetchColumn(
                 QStringLiteral("SELECT o.original_path FROM objects o JOIN folder_members m "
                                "ON m.object_id = o.id WHERE m.folder_id = ? AND o.deleted_at IS NULL "
                                "ORDER BY o.id"),
                 {folderId}))
            originals.push_back(path.toText());
    });

    const QString folder = QDir(into).filePath(organizedFolderName(name));
    if (!QDir().mkpath(folder))
        throw FileError(QStringLiteral("The folder couldn’t be created."), folder);
    // A link already standing at the folder's place must not carry the copies elsewhere.
    const QString destination = QFileInfo(into).canonicalFilePath();
    // canonicalFilePath resolves links and is empty for a path that does not exist, so it has to
    // come after mkpath. Both sides are resolved, or a chosen folder reached through a link would
    // fail the comparison.
    const QString target = QFileInfo(folder).canonicalFilePath();
    if (destination.isEmpty() || !liesInside(target, destination))
        throw FileError(QStringLiteral("The folder lies outside the chosen folder."), folder);

    OrganizeResult result;
    result.folder = folder;
    for (const QString& original : originals) {
        const QFileInfo source(original);
        const QString fileName = source.fileName();
        if (!source.isFile() || fileName.isEmpty() || fileName == QLatin1String(".") ||
            fileName == QLatin1String("..")) {
            ++result.missing;
            continue;
        }
        // The copy goes to the resolved path that was just checked, not to the name that may be a
        // link.
        const QString copy = target + '/' + fileName;
        const QFileInfo existing(copy);
        // exists() follows links and is false for a broken one, hence the second test. Two
        // originals with the same file name meet here too: the lower id is copied and the other
        // counts as already there.
        if (existing.exists() || existing.isSymLink()) {
            ++result.alreadyThere;
            continue;
        }
        // A failed copy counts as missing, so the three counts add up to the number of originals.
        if (QFile::copy(original, copy))
            ++result.copied;
        else
            ++result.missing;
    }
    return result;
}

} // namespace tessarin
