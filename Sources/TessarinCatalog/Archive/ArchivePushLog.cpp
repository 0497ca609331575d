/*
 * Keeps the record of what has been sent to the archive in export_log and builds the JSON for an
 * object's notes. Each logged push adds a line, and the readers look only at the newest line for
 * the archive's target. A retract changes the status of that same line and leaves its key, so the
 * object is still known to be in the archive. The notes are placed relative to the cropped picture
 * before they are sent.
 */
#include "TessarinCatalog/Archive/ArchivePushLog.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Export/ExportDevelopment.h"
#include "TessarinCatalog/Library/ArchiveLeftBehind.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectParts/CullingNote.h"
#include "TessarinCatalog/ObjectParts/PinnedNotes.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCore/Archive/ArchiveAddress.h"
#include "TessarinCore/Picture/CropSquare.h"
#include "TessarinCore/Text/TextCut.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace tessarin {

namespace {

// Both readers share this query, so the key and the status come from the same line. The highest id
// counts as newest, and the target keeps lines for other destinations out.
const QString newestLine = QStringLiteral("SELECT external_key, status FROM export_log WHERE object_id = ? "
                                          "AND target_id = ? ORDER BY id DESC LIMIT 1");

// Accepts exactly six hex digits after the hash: "#A1B2C3" becomes "#a1b2c3", while "#abc" or
// "red" gives nothing and the note is sent without a colour.
std::optional<QString> noteColor(const std::optional<QString>& stored) {
    static const QRegularExpression sixDigits(
        QRegularExpression::anchoredPattern(QStringLiteral("#[0-9A-Fa-f]{6}")));
    if (!stored || !sixDigits.match(*stored).hasMatch())
        return std::nullopt;
    return stored->toLower();
}

} // namespace

std::optional<QString> archiveLog(const TessarinLibrary& library, qint64 of) {
    return library.catalog().writer().read([&](Connection& db) -> std::optional<QString> {
        const auto row = db.fetchOne(newestLine, {of, QString::fromLatin1(Archive::logTarget)});
        return row ? (*row)[0].optText() : std::nullopt;
    });
}

// Has three outcomes: nothing when there is no line or its status is null, true for "published",
// and false for any other status.
std::optional<bool> archivePublished(const TessarinLibrary& library, qint64 of) {
    return library.catalog().writer().read([&](Connection& db) -> std::optional<bool> {
        const auto row = db.fetchOne(newestLine, {of, QString::fromLatin1(Archive::logTarget)});
        if (!row || (*row)[1].isNull())
            return std::nullopt;
        return (*row)[1].toText() == QLatin1String("published");
    });
}

// Adds a line and leaves earlier ones as they are; being the newest, it is the one the readers see
// from then on. SQLite's datetime('now') gives UTC.
void logArchivePush(const TessarinLibrary& library, qint64 objectId, const QString& archiveID,
                    const QString& sha256, bool published) {
    library.catalog().writer().write([&](Connection& db) {
        db.execute(
            QStringLiteral("INSERT INTO export_log (object_id, target_id, external_key, last_pushed_at, "
                           "checksum, status) VALUES (?, ?, ?, datetime('now'), ?, ?)"),
            {objectId, QString::fromLatin1(Archive::logTarget), archiveID, sha256,
             published ? QStringLiteral("published") : QStringLiteral("draft")});
    });
}

// With no line for the object, MAX(id) is null, the comparison matches no row and nothing changes.
void logArchiveRetract(const TessarinLibrary& library, qint64 objectId) {
    library.catalog().writer().write([&](Connection& db) {
        db.execute(QStringLiteral("UPDATE export_log SET status = 'draft' WHERE id = (SELECT MAX(id) FROM "
                                  "export_log WHERE object_id = ? AND target_id = ?)"),
                   {objectId, QString::fromLatin1(Archive::logTarget)});
    });
}

QJsonObject archiveNotesPayload(const TessarinLibrary& library, qint64 objectId,
                                const QString& archiveObjectID, bool pinnedPublic) {
    const Catalog& catalog = library.catalog();
    const std::optional<CropSquare> square = crop(catalog, objectId);
    const std::optional<std::pair<double, double>> preview = previewSize(library, objectId);
    // The conversion divides by the square's size and needs the preview's dimensions, so all of
    // them must be above zero. Otherwise the positions are used as stored.
    const bool carried = square && square->size > 0 && preview && preview->first > 0 && preview->second > 0;

    QJsonArray notes;
    for (const ObjectNote& note : objectNotes(catalog, objectId)) {
        const QString text = note.text.trimmed();
        if (text.isEmpty())
            continue;
        double x = note.x;
        double y = note.y;
        if (carried) {
            // Takes a position as a share of the whole preview to a share of the crop square. With
            // a preview 1000 wide and a square at 200 of size 500, x 0.5 becomes (500 - 200) / 500
            // = 0.6, while x 0.1 becomes -0.2 and falls outside.
            x = (x * preview->first - square->x) / square->size;
            y = (y * preview->second - square->y) / square->size;
        }
        if (x < 0 || x > 1 || y < 0 || y > 1) {
            library.archiveLeftBehind().note(QStringLiteral("the note “") + TextCut::leftWhole(text, 40) +
                                             QStringLiteral("” lies outside the cropped picture"));
            continue;
        }
        // At most 200 notes are sent. The loop goes on instead of stopping, so later notes outside
        // the crop still get their line.
        if (notes.size() >= 200)
            continue;
        // The key is built from the note's own id, so the same note carries the same key each time
        // it is sent.
        QJsonObject entry{{QStringLiteral("key"), QStringLiteral("desktop-") + QString::number(note.id)},
                          {QStringLiteral("text"), TextCut::leftWhole(text, 4000)},
                          {QStringLiteral("x"), x},
                          {QStringLiteral("y"), y}};
        if (const auto color = noteColor(note.color))
            entry.insert(QStringLiteral("color"), *color);
        notes.append(entry);
    }
    // Both parts are present even when empty: no pinned notes give an empty list, and a missing
    // private note gives an empty text.
    return QJsonObject{
        {QStringLiteral("object_id"), archiveObjectID},
        {QStringLiteral("pinned"),
         QJsonObject{{QStringLiteral("visibility"),
                      pinnedPublic ? QStringLiteral("public") : QStringLiteral("organisation")},
                     {QStringLiteral("notes"), notes}}},
        {QStringLiteral("private_note"),
         QJsonObject{{QStringLiteral("text"), cullingNote(catalog, objectId).value_or(QString())},
                     {QStringLiteral("share_with_org"), privateNoteShared(catalog, objectId)}}},
    };
}

} // namespace tessarin
