/*
 * Gives a list of objects one shared base name, with the base and start number checked ahead of
 * the loop. For each id the current name is read to carry its extension over, then the library
 * does the rename. Exceptions from that rename become lines in the result, so one failing object
 * does not stop the rest.
 */
#include "TessarinCatalog/Library/BatchRename.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Names.h"

namespace tessarin {
namespace {

// The text after the last dot; a leading dot alone (a hidden file's name) is no extension.
QString extensionOf(const QString& fileName) {
    // "scan.tar.gz" gives "gz" and ".profile" gives nothing. "scan." also gives an empty text, so
    // the new name gets no trailing dot.
    const qsizetype dot = fileName.lastIndexOf('.');
    return dot <= 0 ? QString() : fileName.mid(dot + 1);
}

QString reason(const TessarinLibrary::RenameError& error) {
    using Case = TessarinLibrary::RenameError::Case;
    switch (error.kind()) {
    case Case::originalMissing:
        return QStringLiteral(": the original file is not where the catalog says");
    case Case::fileExists:
        return QStringLiteral(": a file with that name is already there");
    case Case::badName:
        return QStringLiteral(": that is not a name a file can have");
    case Case::startOutOfRange:
        break;
    }
    return ": " + QString::fromUtf8(error.what());
}

} // namespace

BatchRenameResult renameObjects(const TessarinLibrary& library, const std::vector<qint64>& ids,
                                const QString& base, std::optional<qint64> start, bool onDisk) {
    const QString trimmed = name(base);
    if (start && (*start < firstRenameStart || *start > lastRenameStart))
        throw TessarinLibrary::RenameError::startOutOfRange();
    BatchRenameResult result;
    for (size_t i = 0; i < ids.size(); ++i) {
        const std::optional<QString> current = library.catalog().writer().read([&](Connection& db) {
            return db.fetchValue("SELECT filename FROM objects WHERE id = ?", {ids[i]}).optText();
        });
        if (!current)
            continue;
        // The number follows the position in ids, not the count of successes: starting at 5 with
        // the second of three ids unknown, the others get 5 and 7.
        QString next = start ? trimmed + "-" + QString::number(*start + qint64(i)) : trimmed;
        if (const QString ext = extensionOf(*current); !ext.isEmpty())
            next += "." + ext;
        try {
            library.renameObject(ids[i], next, onDisk);
            ++result.renamed;
        } catch (const TessarinLibrary::RenameError& error) {
            result.failed << *current + reason(error);
        } catch (const std::exception& error) {
            result.failed << *current + ": " + QString::fromUtf8(error.what());
        }
    }
    return result;
}

} // namespace tessarin
