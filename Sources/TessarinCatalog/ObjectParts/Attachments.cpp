/*
 * Keeps the files and 3D-model links attached to an object as rows of the attachments table, with
 * the files themselves in a folder per object inside the library. A file is copied under a partial
 * name, renamed into place and then recorded in its own write, so one bad file does not stop the
 * rest. A link has an address and an empty path instead of a stored file. Categories are checked
 * against the file name both when they are set and when rows are read. Removal takes the path from
 * the row first, deletes the row and then the file.
 */
#include "TessarinCatalog/ObjectParts/Attachments.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/LibraryFiles.h"
#include "TessarinCatalog/Library/LibraryLocation.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextBoundaryFinder>
#include <QUrl>

#include <algorithm>
#include <map>

namespace tessarin {

namespace {

QString sentence(ModelPlatform platform) {
    // The platform without a host of its own gets the general sentence, because there is no label
    // to name in it.
    if (platform == ModelPlatform::other)
        return QStringLiteral("The address must start with https://.");
    return QStringLiteral("The address must be an https address on ") + label(platform) + QStringLiteral(".");
}

// The text after the name's last dot; none when there is no dot or the name begins with it.
QString extensionOf(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // "a.tar.gz" gives "gz" and ".profile" gives nothing, as its dot is at 0. "scan." gives an
    // empty text, which the stored name and the MIME lookup both treat as no extension.
    return dot > 0 ? fileName.mid(dot + 1) : QString();
}

// Turns an emptied text field into SQL NULL: "  Front " is stored as "Front" and "   " as none.
// Titles and notes both pass through here, so a stored blank cannot hide the file name in
// shownTitle.
std::optional<QString> blankless(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// The category the row's file name allows: a link keeps its own, anything else falls back to a guess.
AttachmentCategory consistentCategory(const std::optional<QString>& stored, const QString& filename) {
    // A missing text and a text that names no known category both end as no category here, and so
    // reach the guess below.
    const std::optional<AttachmentCategory> category =
        stored ? attachmentCategoryFromString(*stored) : std::nullopt;
    // Accepted before the name is looked at, because a link's name is a made-up ".url" name that
    // says nothing about a model.
    if (category == AttachmentCategory::model3DExternal)
        return *category;
    const std::vector<AttachmentCategory> choices = AttachmentCategories::choices(filename);
    if (category && std::find(choices.begin(), choices.end(), *category) != choices.end())
        return *category;
    return AttachmentCategories::guess(filename);
}

// Copies the file under a temporary name beside the target and renames it into place, never over
// another file, so that a stored name never holds half a copy.
bool copyInto(const QString& source, const QString& target) {
    const QString partial = target + QStringLiteral(".partial");
    // QFile::copy refuses to overwrite, so a partial file left by an interrupted copy would
    // otherwise block this target.
    QFile::remove(partial);
    if (!QFile::copy(source, partial)) {
        qCWarning(logCatalog) << "cannot copy" << source << "into the library";
        return false;
    }
    QString reason;
    // The partial file lies in the target's own folder, so this is a rename within one directory
    // and not a second copy. If the target name is taken, the rename fails and the file there
    // stays as it is.
    if (!LibraryFiles::renameNoReplace(partial, target, &reason)) {
        qCWarning(logCatalog) << "cannot store" << target << ":" << reason;
        // Without this a refused rename would leave a full copy behind that no row names.
        QFile::remove(partial);
        return false;
    }
    return true;
}

} // namespace

AttachmentLinkError::AttachmentLinkError(ModelPlatform platform)
    : Error(sentence(platform)), platform_(platform) {}

std::vector<AttachmentRow> attachments(const Catalog& catalog, qint64 of) {
    // These are positions in the SELECT below, so a column added or moved there must be added or
    // moved here in the same place.
    enum Column {
        id,
        objectID,
        kind,
        filename,
        path,
        mime,
        bytes,
        note,
        category,
        title,
        platform,
        externalURL
    };
    return catalog.writer().read([&](Connection& db) {
        std::vector<AttachmentRow> rows;
        for (const Row& row : db.fetchAll(
                 QStringLiteral(
                     "SELECT id, object_id, kind, filename, path, mime, bytes, note, category, title, "
                     "platform, external_url FROM attachments WHERE object_id = ? "
                     "ORDER BY created_at, id"),
                 {of})) {
            AttachmentRow entry;
            entry.id = row[id].toInt();
            entry.objectID = row[objectID].toInt();
            // Any stored kind other than "image" reads as a document, so an unexpected value does
            // not make the whole list fail.
            entry.kind = row[kind].toText() == QLatin1String("image") ? AttachmentKind::image
                                                                      : AttachmentKind::document;
            entry.filename = row[filename].toText();
            entry.path = row[path].toText();
            entry.mime = row[mime].optText();
            entry.bytes = row[bytes].optInt();
            entry.note = row[note].optText();
            // The correction is made in the returned row only; the table keeps what it had. A row
            // stored without a category gets its guess here on each read.
            entry.category = consistentCategory(row[category].optText(), entry.filename);
            entry.title = row[title].optText();
            entry.platform = modelPlatformFromString(row[platform].toText());
            entry.externalURL = row[externalURL].optText();
            rows.push_back(std::move(entry));
        }
        return rows;
    });
}

qint64 addAttachmentLink(const Catalog& catalog, qint64 objectId, ModelPlatform platform, const QString& url,
                         const QString& title) {
    // The trimmed address is the one that is checked and also the one that is stored, so the two
    // cannot differ.
    const QString address = url.trimmed();
    if (!allows(platform, address))
        throw AttachmentLinkError::notAllowed(platform);
    const std::optional<QString> ownTitle = blankless(title);
    // Without a title the host names the shortcut file, while the title column stays NULL.
    // shownTitle then falls back to that file name.
    const QString name = ownTitle ? *ownTitle : QUrl(address).host();
    return catalog.writer().write([&](Connection& db) {
        // The empty path marks a row with no stored file, and removeAttachment relies on it to
        // leave the disk alone.
        db.execute(QStringLiteral(
                       "INSERT INTO attachments (object_id, kind, filename, path, category, title, "
                       "platform, external_url) VALUES (?, 'document', ?, '', 'model_3d_external', ?, ?, ?)"),
                   {objectId, linkFilename(name), ownTitle, toString(platform), address});
        return db.lastInsertRowId();
    });
}

// Replaces the forbidden characters first and cuts afterwards, so "Vase 1/2" becomes "Vase
// 1-2.url". The replacement is one for one and does not change the length.
QString linkFilename(const QString& title) {
    static const QString forbidden = QStringLiteral("/:\\?%*|\"<>");
    QString name = title;
    for (QChar& c : name)
        if (forbidden.contains(c))
            c = QLatin1Char('-');
    // Counts characters as a reader sees them, so the cut cannot split a surrogate pair or part a
    // letter from its combining accent. The name may therefore hold more than 80 UTF-16 units.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    int count = 0;
    // Stays at the full length when the name has fewer than 80 characters. With 100 plain letters
    // the 80th boundary is at 80, and the result has 84 characters with the ending.
    qsizetype end = name.size();
    for (qsizetype at = graphemes.toNextBoundary(); at != -1; at = graphemes.toNextBoundary())
        if (++count == 80) {
            end = at;
            break;
        }
    return name.left(end) + QStringLiteral(".url");
}

// A blank title is written as NULL, which brings the file name back as the shown title. An unknown
// id matches no row and changes nothing.
void setAttachmentTitle(const Catalog& catalog, qint64 attachmentId, const QString& title) {
    catalog.writer().write([&](Connection& db) {
        db.execute(QStringLiteral("UPDATE attachments SET title = ? WHERE id = ?"),
                   {blankless(title), attachmentId});
    });
}

void setAttachmentNote(const Catalog& catalog, qint64 attachmentId, const QString& note) {
    catalog.writer().write([&](Connection& db) {
        db.execute(QStringLiteral("UPDATE attachments SET note = ? WHERE id = ?"),
                   {blankless(note), attachmentId});
    });
}

void setAttachmentCategory(const Catalog& catalog, qint64 attachmentId, AttachmentCategory category) {
    catalog.writer().write([&](Connection& db) {
        // The name is read in the same write as the update, so the category is checked against the
        // row that is being changed.
        const auto row = db.fetchOne(
            QStringLiteral("SELECT filename, external_url IS NOT NULL FROM attachments WHERE id = ?"),
            {attachmentId});
        // A link keeps its own category: a shortcut name would otherwise offer the file categories.
        if (!row || (*row)[1].toBool())
            return;
        const std::vector<AttachmentCategory> choices = AttachmentCategories::choices((*row)[0].toText());
        // A category that does not fit the name is dropped silently. If it were stored,
        // consistentCategory would replace it with a guess on the next read anyway.
        if (std::find(choices.begin(), choices.end(), category) == choices.end())
            return;
        db.execute(QStringLiteral("UPDATE attachments SET category = ? WHERE id = ?"),
                   {toString(category), attachmentId});
    });
}

AddedAttachments addAttachments(const TessarinLibrary& library, qint64 objectId, const QStringList& files) {
    const Catalog& catalog = library.catalog();
    AddedAttachments result;
    // Asked before any copying, so an unknown object leaves no folder and no files behind.
    const bool known = catalog.writer().read([&](Connection& db) {
        return db.fetchOne(QStringLiteral("SELECT 1 FROM objects WHERE id = ?"), {objectId}).has_value();
    });
    if (!known) {
        for (const QString& file : files)
            result.failed << QFileInfo(file).fileName();
        return result;
    }
    // The row stores this relative form and the copy uses the absolute one below. removeAttachment
    // resolves the stored path against the library root again.
    const QString relativeFolder =
        LibraryLocation::Folder::attachments + QLatin1Char('/') + QString::number(objectId);
    const QString folder = library.root() + QLatin1Char('/') + relativeFolder;
    for (const QString& file : files) {
        const QFileInfo source(file);
        const QString name = source.fileName();
        // A directory or a missing source is refused by isFile. mkpath also succeeds when the
        // folder is already there, so it can run for each file.
        if (!source.isFile() || !QDir().mkpath(folder)) {
            result.failed << name;
            continue;
        }
        // Time and random number make a new name on each pass, so adding the same file twice gives
        // two copies and two rows.
        const QString stored = AttachmentFiles::storedAttachmentName(objectId, file);
        const QString target = folder + QLatin1Char('/') + stored;
        if (!copyInto(file, target)) {
            result.failed << name;
            continue;
        }
        const QFileInfo copy(target);
        // The size is taken from the stored copy, not from the source, which may change after
        // copying.
        const std::optional<qint64> bytes = copy.exists() ? std::optional<qint64>(copy.size()) : std::nullopt;
        try {
            // Each row has its own write, so a failure here does not undo the files recorded
            // before it. The exception is caught and becomes a name in the failed list.
            catalog.writer().write([&](Connection& db) {
                db.execute(
                    QStringLiteral("INSERT INTO attachments (object_id, kind, filename, path, mime, bytes) "
                                   "VALUES (?, ?, ?, ?, ?, ?)"),
                    {objectId, toString(Attachments::kind(name)), name,
                     relativeFolder + QLatin1Char('/') + stored, AttachmentFiles::mime(name), bytes});
            });
            ++result.added;
        } catch (const std::exception& error) {
            qCWarning(logCatalog) << "cannot record attachment" << name << ":" << error.what();
            result.failed << name;
        }
    }
    return result;
}

void removeAttachment(const TessarinLibrary& library, qint64 attachmentId) {
    const Catalog& catalog = library.catalog();
    // The path has to be read before the delete, since nothing else remembers where the file is.
    // No value means no such row, which differs from the empty path of a link.
    const std::optional<QString> path = catalog.writer().read([&](Connection& db) {
        const auto row =
            db.fetchOne(QStringLiteral("SELECT path FROM attachments WHERE id = ?"), {attachmentId});
        return row ? std::optional<QString>((*row)[0].toText()) : std::nullopt;
    });
    if (!path)
        return;
    catalog.writer().write([&](Connection& db) {
        db.execute(QStringLiteral("DELETE FROM attachments WHERE id = ?"), {attachmentId});
    });
    // The file goes after the row: if the delete throws, this is not reached and the remaining row
    // still has its file.
    if (!path->isEmpty())
        LibraryFiles::removeFileInside(library.root(), library.url(*path));
}

QString AttachmentFiles::storedAttachmentName(qint64 objectId, const QString& source) {
    return storedAttachmentName(objectId, source, QDateTime::currentMSecsSinceEpoch(),
                                QRandomGenerator::system()->generate());
}

// Object 7, time 36, random number 35 and "Scan.PDF" give "7_10_z.pdf", as 36 is "10" and 35 is
// "z" in base 36. Nothing of the source name but its extension is kept, so odd characters before
// the last dot do not reach the disk.
QString AttachmentFiles::storedAttachmentName(qint64 objectId, const QString& source, qint64 milliseconds,
                                              quint32 random) {
    const QString extension = extensionOf(QFileInfo(source).fileName()).toLower().left(11);
    // A 32-bit number can take seven base-36 digits, from 2176782336 upwards; left(6) then drops
    // the last one.
    QString name = QString::number(objectId) + QLatin1Char('_') + QString::number(milliseconds, 36) +
                   QLatin1Char('_') + QString::number(random, 36).left(6);
    if (!extension.isEmpty())
        name += QLatin1Char('.') + extension;
    return name;
}

std::optional<QString> AttachmentFiles::mime(const QString& fileName) {
    static const std::map<QString, QString> types = {
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"png", "image/png"},
        {"gif", "image/gif"},
        {"webp", "image/webp"},
        {"avif", "image/avif"},
        {"bmp", "image/bmp"},
        {"svg", "image/svg+xml"},
        {"tif", "image/tiff"},
        {"tiff", "image/tiff"},
        {"pdf", "application/pdf"},
        {"txt", "text/plain"},
        {"md", "text/markdown"},
        {"csv", "text/csv"},
        {"rtf", "application/rtf"},
        {"doc", "application/msword"},
        {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"xls", "application/vnd.ms-excel"},
        {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"glb", "model/gltf-binary"},
    };
    // The keys are lower case, so the extension is lowered first and "A.JPG" finds "jpg". A name
    // without an extension looks up an empty text, which is not in the table.
    const auto found = types.find(extensionOf(fileName).toLower());
    return found == types.end() ? std::nullopt : std::optional<QString>(found->second);
}

} // namespace tessarin
