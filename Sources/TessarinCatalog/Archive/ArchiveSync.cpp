/*
 * Tells which parts of a pushed object have changed since the archive last received them. Record,
 * notes and picture are each boiled down from catalogue rows to a SHA-256 fingerprint, and
 * recordArchiveSync stores it in archive_sync as the baseline once a part is delivered.
 * archiveSyncStates later computes fresh fingerprints and compares them with those baselines.
 * Attachments are followed one by one in archive_attachments, each with its remote id and its own
 * hash. All of it goes through the catalogue's writer connection, so these tables are the only
 * state the functions share.
 */
#include "TessarinCatalog/Archive/ArchiveSync.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectFacts/ArchiveOrigin.h"
#include "TessarinCore/Archive/ArchiveAddress.h"
#include "TessarinCore/Attachments/AttachmentKind.h"
#include "TessarinCore/Attachments/ModelPlatform.h"
#include "TessarinCore/Metadata/Metadata.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace tessarin {

namespace {

QString target() {
    return QString::fromLatin1(Archive::logTarget);
}

// Real numbers in their shortest form, whole ones with ".0".
QString realText(const SqlValue& value) {
    // Null gives the empty text, which keeps it apart from a stored zero, "0.0". Other examples:
    // 12 gives "12.0", 0.25 gives "0.25", and 1e16 is past the limit below and gives "1e+16".
    if (value.isNull())
        return {};
    const double number = value.toDouble();
    if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e16)
        return QString::number(number, 'f', 1);
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

QString truth(const SqlValue& value) {
    return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
}

// A null value, text that does not parse and JSON that is not an object all count as no recipe, so
// a fingerprint can still be formed without one.
std::optional<QJsonObject> recipeOf(Connection& db, qint64 objectId) {
    const SqlValue json =
        db.fetchValue(QStringLiteral("SELECT recipe_json FROM adjustments WHERE object_id = ?"), {objectId});
    if (json.isNull())
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(json.toText().toUtf8());
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

// Builds three lists of "name=value" lines and hashes each. The exact text and order of the lines
// are part of the stored baselines: any change to them here makes objects differ from what was
// recorded earlier, although nothing in the catalogue was edited.
ArchiveFingerprints fingerprintsIn(Connection& db, qint64 objectId) {
    // The names are positions in the SELECT below, so both must keep the same order.
    enum ObjectColumn { schemaId, fragmentGroup, autoDims, sha, cardId, note, noteShared, rectify, isMetric };
    const std::optional<Row> object = db.fetchOne(
        QStringLiteral("SELECT schema_id, fragment_group, auto_dims_json, sha256, reference_card_id, note, "
                       "note_shared, rectify_json, is_metric FROM objects WHERE id = ?"),
        {objectId});
    // A missing object row yields null for each column instead of an error.
    const auto column = [&](ObjectColumn c) { return object ? (*object)[c] : SqlValue(); };
    // Null and 0 give the same line, so going from one to the other is not seen as a change.
    const auto zeroOr = [](const SqlValue& value) {
        return value.isNull() ? QStringLiteral("0") : QString::number(value.toInt());
    };

    std::vector<QString> record;
    const QString reminder = Metadata::loanReminderKey();
    std::vector<std::pair<QByteArray, QString>> values;
    for (const Row& row :
         db.fetchAll(QStringLiteral("SELECT field, value FROM metadata WHERE object_id = ?"), {objectId})) {
        // The loan reminder stays out of the fingerprint, so setting or clearing it does not mark
        // the record as changed.
        if (row[0].toText() != reminder)
            values.emplace_back(row[0].toText().toUtf8(),
                                row[0].toText() + QLatin1Char('=') + row[1].toText());
    }
    // The query has no ORDER BY, so sorting makes the hash independent of the row order. Keys are
    // compared as UTF-8 bytes, which can order differently from QString's own UTF-16 comparison
    // for characters outside the basic plane.
    std::sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [key, line] : values)
        record.push_back(line);
    record.push_back(QStringLiteral("schema=") + column(schemaId).toText());
    record.push_back(QStringLiteral("group=") + zeroOr(column(fragmentGroup)));
    record.push_back(QStringLiteral("dims=") + column(autoDims).toText());
    // A fixed line that enters each record hash; altering it would make all stored record
    // baselines differ at once.
    record.push_back(QStringLiteral("size=2"));
    // The record uses the calibration with the highest id, while the picture below goes by
    // created_at first. Without a calibration the record gets no "cal=" line at all.
    if (const auto cal =
            db.fetchOne(QStringLiteral("SELECT px_per_mm, ref_type, ref_coords_json, is_metric_valid "
                                       "FROM calibrations WHERE object_id = ? ORDER BY id DESC LIMIT 1"),
                        {objectId}))
        record.push_back(QStringLiteral("cal=") + realText((*cal)[0]) + QLatin1Char('|') +
                         (*cal)[1].toText() + QLatin1Char('|') + (*cal)[2].toText() + QLatin1Char('|') +
                         truth((*cal)[3]));
    // The name is hashed, so renaming a folder changes the record of each object in it. Ordering
    // by folder id keeps the hash the same whatever order the object was filed in.
    for (const SqlValue& name : db.fetchColumn(
             QStringLiteral("SELECT f.name FROM folder_members m JOIN folders f ON f.id = m.folder_id "
                            "WHERE m.object_id = ? ORDER BY f.id"),
             {objectId}))
        record.push_back(QStringLiteral("folder=") + name.toText());
    // Only the 'bulk' colours count, and their order matters: swapping two of them changes the
    // record. A colour of 120, 80, 40 gives "colour=120-80-40".
    for (const Row& color :
         db.fetchAll(QStringLiteral("SELECT r, g, b FROM object_colors WHERE object_id = ? AND "
                                    "role = 'bulk' ORDER BY ord"),
                     {objectId}))
        record.push_back(QStringLiteral("colour=%1-%2-%3")
                             .arg(color[0].toInt())
                             .arg(color[1].toInt())
                             .arg(color[2].toInt()));
    // An object without a schema of its own depends on the library's default, so changing that
    // default marks such objects as changed and leaves those with a schema alone.
    if (column(schemaId).isNull())
        record.push_back(
            QStringLiteral("default=") +
            db.fetchValue(
                  QStringLiteral("SELECT value FROM library_settings WHERE key = 'default_schema_id'"))
                .toText());

    // Read once and used twice: its crop goes into the notes and the whole recipe into the
    // picture.
    const std::optional<QJsonObject> recipe = recipeOf(db, objectId);
    std::vector<QString> notes;
    // The pin's id is part of its line, so a pin deleted and made again with the same text and
    // place still counts as a change.
    for (const Row& pin : db.fetchAll(
             QStringLiteral("SELECT id, text, x, y, color FROM object_notes WHERE object_id = ? ORDER BY id"),
             {objectId}))
        notes.push_back(QStringLiteral("pin=") + QString::number(pin[0].toInt()) + QLatin1Char('|') +
                        pin[1].toText() + QLatin1Char('|') + realText(pin[2]) + QLatin1Char('|') +
                        realText(pin[3]) + QLatin1Char('|') + pin[4].toText());
    notes.push_back(QStringLiteral("note=") + column(note).toText() + QLatin1Char('|') +
                    truth(column(noteShared)));
    // The archive gets pins placed on the cropped picture, so a new crop moves them even when no
    // pin was touched. Having the crop here makes the notes go out again along with the picture.
    std::optional<QJsonValue> cropEntry;
    if (recipe && recipe->contains(QStringLiteral("crop")))
        cropEntry = recipe->value(QStringLiteral("crop"));
    notes.push_back(QStringLiteral("crop=") + ArchiveSyncText::canonical(cropEntry));

    std::vector<QString> picture;
    picture.push_back(QStringLiteral("recipe=") +
                      ArchiveSyncText::canonical(recipe ? std::optional<QJsonValue>(*recipe) : std::nullopt));
    picture.push_back(QStringLiteral("sha=") + column(sha).toText());
    picture.push_back(QStringLiteral("card=") + zeroOr(column(cardId)));
    picture.push_back(QStringLiteral("dims=") + column(autoDims).toText());
    picture.push_back(QStringLiteral("box=2"));
    QString scale = QStringLiteral("scale=");
    // created_at is part of the line, so measuring again changes the picture's fingerprint even if
    // the scale comes out the same. Without a calibration the line is a bare "scale=".
    if (const auto cal = db.fetchOne(
            QStringLiteral("SELECT px_per_mm, ref_type, ref_pixel_length, ref_real_mm, ref_coords_json, "
                           "is_metric_valid, created_at FROM calibrations WHERE object_id = ? "
                           "ORDER BY created_at DESC, id DESC LIMIT 1"),
            {objectId}))
        scale +=
            QStringList{realText((*cal)[0]), (*cal)[1].toText(), realText((*cal)[2]), realText((*cal)[3]),
                        (*cal)[4].toText(),  truth((*cal)[5]),   (*cal)[6].toText()}
                .join(QLatin1Char('|'));
    picture.push_back(scale);
    picture.push_back(QStringLiteral("board=") + column(rectify).toText() + QLatin1Char('|') +
                      truth(column(isMetric)));

    using ArchiveSyncText::digest;
    // The order must follow the members of ArchiveFingerprints; all three are QString, so a swap
    // would still compile.
    return {digest(record), digest(notes), digest(picture)};
}

} // namespace

QString toString(ArchiveSyncPart part) {
    switch (part) {
    case ArchiveSyncPart::metadata:
        return QStringLiteral("metadata");
    case ArchiveSyncPart::notes:
        return QStringLiteral("notes");
    case ArchiveSyncPart::attachments:
        return QStringLiteral("attachments");
    case ArchiveSyncPart::picture:
        return QStringLiteral("picture");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

// Compares with toString exactly, case included. "metadata" is found, while "record", the word
// shown to users, is not.
std::optional<ArchiveSyncPart> archiveSyncPartFromString(const QString& raw) {
    for (ArchiveSyncPart part : allArchiveSyncParts())
        if (toString(part) == raw)
            return part;
    return std::nullopt;
}

// A new part has to be listed here as well, or archiveSyncPartFromString will not find it. The
// vector is built on first use and lives until the program ends, so the reference stays valid.
const std::vector<ArchiveSyncPart>& allArchiveSyncParts() {
    static const std::vector<ArchiveSyncPart> parts{ArchiveSyncPart::metadata, ArchiveSyncPart::notes,
                                                    ArchiveSyncPart::attachments, ArchiveSyncPart::picture};
    return parts;
}

QString words(ArchiveSyncPart part) {
    return part == ArchiveSyncPart::metadata ? QStringLiteral("record") : toString(part);
}

// The set iterates in enumeration order, so the wording does not depend on which change was found
// first. Metadata, notes and picture give "record, notes and picture changed since sent".
QString ArchiveSyncState::words() const {
    if (changed.empty())
        return QStringLiteral("in step with the archive");
    QStringList names;
    // The namespace is needed because the member words() hides the free function of the same name.
    for (ArchiveSyncPart part : changed)
        names << tessarin::words(part);
    QString joined = names.last();
    if (names.size() > 1)
        joined = names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
                 names.last();
    return joined + QStringLiteral(" changed since sent");
}

namespace ArchiveSyncText {

// The order of the lines counts, so callers have to bring them in a fixed order, by sorting or by
// ORDER BY. An empty list gives the hash of the empty text.
QString digest(const std::vector<QString>& lines) {
    QStringList list(lines.begin(), lines.end());
    return QString::fromLatin1(
        QCryptographicHash::hash(list.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString canonical(const std::optional<QJsonValue>& value) {
    // No value and JSON null both end as the empty text, so a recipe without a crop and one whose
    // crop is null hash alike.
    if (!value)
        return {};
    QByteArray text;
    if (value->isObject())
        text = QJsonDocument(value->toObject()).toJson(QJsonDocument::Compact);
    else if (value->isArray())
        text = QJsonDocument(value->toArray()).toJson(QJsonDocument::Compact);
    else if (value->isDouble() || value->isString() || value->isBool()) {
        // QJsonDocument takes only an object or an array at the top, so a lone value is wrapped in
        // an array and the brackets are cut off again: 5 becomes "[5]" and then "5".
        text = QJsonDocument(QJsonArray{*value}).toJson(QJsonDocument::Compact);
        text = text.mid(1, text.size() - 2);
    } else
        return {};
    // A "/" can only stand inside a string here; the archive's baselines escape it.
    return QString::fromUtf8(text).replace(QLatin1Char('/'), QStringLiteral("\\/"));
}

// Within a section the keys come sorted, as QJsonObject keeps them. An "object" with title and
// custom {glaze}, an "internal" with shelf, and a fragment_group give custom.glaze, title, shelf,
// fragment_group.
std::vector<QString> payloadKeys(const QJsonObject& payload) {
    std::vector<QString> keys;
    for (const QString& section : {QStringLiteral("object"), QStringLiteral("internal")}) {
        const QJsonValue value = payload.value(section);
        if (!value.isObject())
            continue;
        const QJsonObject map = value.toObject();
        for (auto it = map.begin(); it != map.end(); ++it) {
            // Left out of the list, the schema is never stored as a sent key and so never turns up
            // among the cleared ones.
            if (it.key() == QLatin1String("schema"))
                continue;
            // Custom fields are listed one by one so that a single removed field can be noticed
            // later. A "custom" that is not an object falls through and is listed as a plain key.
            if (it.key() == QLatin1String("custom") && it.value().isObject()) {
                for (const QString& custom : it.value().toObject().keys())
                    keys.push_back(QStringLiteral("custom.") + custom);
                continue;
            }
            keys.push_back(it.key());
        }
    }
    for (const QString& key : {QStringLiteral("collection"), QStringLiteral("fragment_group")})
        if (payload.contains(key))
            keys.push_back(key);
    return keys;
}

// A missing note, URL or platform becomes an empty line, so each text keeps its place and an
// absent note equals an empty one. recordArchiveAttachment stores this hash and
// archiveAttachmentChanges compares against it, so both must go through here.
QString attachmentHash(const AttachmentRow& row) {
    return digest({row.shownTitle(), toString(row.category), row.note.value_or(QString()), row.path,
                   row.externalURL.value_or(QString()), row.platform ? toString(*row.platform) : QString()});
}

} // namespace ArchiveSyncText

ArchiveFingerprints archiveFingerprints(const TessarinLibrary& library, qint64 objectId) {
    return library.catalog().writer().read([&](Connection& db) { return fingerprintsIn(db, objectId); });
}

// Only the columns of the given parts are written; the other baselines stay as they were. Naming
// attachments in the parts changes no hash.
void recordArchiveSync(const TessarinLibrary& library, qint64 objectId,
                       const std::set<ArchiveSyncPart>& parts,
                       const std::optional<std::vector<QString>>& sentKeys, std::optional<bool> pinsPublic,
                       const std::optional<ArchiveFingerprints>& taken) {
    // A caller that has just sent something should pass the fingerprints it took before sending.
    // Taking them now would also cover edits made in the meantime, and those would never be
    // reported.
    const ArchiveFingerprints prints = taken ? *taken : archiveFingerprints(library, objectId);
    std::optional<QString> keysJson;
    if (sentKeys) {
        // Sorted in a copy, so the same set of keys is stored as the same text whatever order it
        // came in. archiveSentKeys reads this array back.
        std::vector<QString> sorted = *sentKeys;
        std::sort(sorted.begin(), sorted.end());
        QJsonArray array;
        for (const QString& key : sorted)
            array.append(key);
        keysJson = QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
    }
    library.catalog().writer().write([&](Connection& db) {
        // The updates below need a row to act on. An existing row is kept with all its values.
        db.execute(QStringLiteral("INSERT OR IGNORE INTO archive_sync (object_id) VALUES (?)"), {objectId});
        if (parts.count(ArchiveSyncPart::metadata))
            db.execute(QStringLiteral("UPDATE archive_sync SET metadata_hash = ? WHERE object_id = ?"),
                       {prints.metadata, objectId});
        if (parts.count(ArchiveSyncPart::notes))
            db.execute(QStringLiteral("UPDATE archive_sync SET notes_hash = ? WHERE object_id = ?"),
                       {prints.notes, objectId});
        if (parts.count(ArchiveSyncPart::picture))
            db.execute(QStringLiteral("UPDATE archive_sync SET image_hash = ? WHERE object_id = ?"),
                       {prints.picture, objectId});
        if (keysJson)
            db.execute(QStringLiteral("UPDATE archive_sync SET sent_keys = ? WHERE object_id = ?"),
                       {*keysJson, objectId});
        if (pinsPublic)
            db.execute(QStringLiteral("UPDATE archive_sync SET pins_public = ? WHERE object_id = ?"),
                       {*pinsPublic, objectId});
        // Runs for an empty set of parts too, which lets a caller refresh the time alone.
        db.execute(QStringLiteral("UPDATE archive_sync SET synced_at = datetime('now') WHERE object_id = ?"),
                   {objectId});
    });
}

// Starts from the newest log line of each object under the archive's target. The left join keeps
// objects that have no archive_sync row yet: their record and notes count as changed, their
// picture does not. Fingerprints are worked out object by object with several queries each, so
// passing ids saves real work in a large library.
std::map<qint64, ArchiveSyncState> archiveSyncStates(const TessarinLibrary& library,
                                                     const std::optional<std::vector<qint64>>& ids) {
    // Must match the column order of the SELECT below.
    enum Column { objectId, externalKey, lastPushedAt, metadataHash, notesHash, imageHash, syncedAt };
    const std::vector<Row> lines = library.catalog().writer().read([&](Connection& db) {
        return db.fetchAll(
            QStringLiteral(
                "SELECT l.object_id, l.external_key, l.last_pushed_at, s.metadata_hash, s.notes_hash, "
                "s.image_hash, s.synced_at FROM export_log l LEFT JOIN archive_sync s ON "
                "s.object_id = l.object_id WHERE l.id IN (SELECT MAX(id) FROM export_log WHERE "
                "target_id = ? GROUP BY object_id) ORDER BY l.object_id"),
            {target()});
    });
    std::map<qint64, ArchiveSyncState> states;
    for (const Row& line : lines) {
        const qint64 id = line[objectId].toInt();
        // An empty list is not the same as no list: it lets nothing through, while no list lets
        // all objects through.
        if (ids && std::find(ids->begin(), ids->end(), id) == ids->end())
            continue;
        // A line without an archive id cannot be synced; it is left out.
        if (line[externalKey].toText().isEmpty())
            continue;
        const ArchiveFingerprints fresh = archiveFingerprints(library, id);
        ArchiveSyncState state;
        state.objectID = line[externalKey].toText();
        // Before the first recorded sync, the time of the push stands in.
        state.syncedAt = line[syncedAt].isNull() ? line[lastPushedAt].optText() : line[syncedAt].optText();
        // Without a baseline nothing shows that the archive has the current record, so it counts
        // as changed. The notes follow the same rule.
        if (line[metadataHash].isNull() || line[metadataHash].toText() != fresh.metadata)
            state.changed.insert(ArchiveSyncPart::metadata);
        if (line[notesHash].isNull() || line[notesHash].toText() != fresh.notes)
            state.changed.insert(ArchiveSyncPart::notes);
        // Here a missing baseline does not count as a change, so an object is not made to send its
        // picture again merely because none was recorded; sync() records one afterwards. Objects
        // that came from the archive never report their picture as changed.
        if (!line[imageHash].isNull() && line[imageHash].toText() != fresh.picture &&
            !cameFromTheArchive(library.catalog(), id))
            state.changed.insert(ArchiveSyncPart::picture);
        if (!archiveAttachmentChanges(library, id).isEmpty())
            state.changed.insert(ArchiveSyncPart::attachments);
        states.emplace(id, std::move(state));
    }
    return states;
}

// Sorts the differences into edited, added and removed by comparing the object's attachments with
// the bookings in archive_attachments. Only reads; the bookings change through
// recordArchiveAttachment and forgetArchiveAttachment.
ArchiveAttachmentChanges archiveAttachmentChanges(const TessarinLibrary& library, qint64 objectId) {
    const Catalog& catalog = library.catalog();
    const std::vector<AttachmentRow> rows = attachments(catalog, objectId);
    struct Booked {
        qint64 attachmentId;
        QString remote;
        std::optional<QString> hash;
    };
    std::vector<Booked> booked;
    std::optional<QString> firstPush;
    std::map<qint64, QString> created;
    catalog.writer().read([&](Connection& db) {
        for (const Row& row :
             db.fetchAll(QStringLiteral("SELECT attachment_id, remote_id, hash FROM "
                                        "archive_attachments WHERE object_id = ? ORDER BY rowid"),
                         {objectId}))
            booked.push_back({row[0].toInt(), row[1].toText(), row[2].optText()});
        firstPush =
            db.fetchValue(QStringLiteral("SELECT MIN(last_pushed_at) FROM export_log WHERE object_id = ? "
                                         "AND target_id = ?"),
                          {objectId, target()})
                .optText();
        for (const Row& row : db.fetchAll(
                 QStringLiteral("SELECT id, created_at FROM attachments WHERE object_id = ?"), {objectId}))
            created[row[0].toInt()] = row[1].toText();
    });
    // The pointer leads into the booked vector, which must not grow after this point.
    const auto bookingOf = [&](qint64 id) -> const Booked* {
        for (const Booked& entry : booked)
            if (entry.attachmentId == id)
                return &entry;
        return nullptr;
    };

    ArchiveAttachmentChanges changes;
    for (const AttachmentRow& row : rows) {
        const Booked* entry = bookingOf(row.id);
        // An entry with an empty remote id cannot be addressed in the archive. It is not reported
        // as edited or removed, and being booked, it is not added either.
        if (!entry || entry->remote.isEmpty())
            continue;
        // A booking without a hash counts as edited, since nothing shows which version was sent.
        if (!entry->hash || *entry->hash != ArchiveSyncText::attachmentHash(row))
            changes.edited.push_back({row, entry->remote});
    }
    for (const AttachmentRow& row : rows) {
        if (bookingOf(row.id))
            continue;
        const auto made = created.find(row.id);
        // Once an object has any booking, an attachment without one is new. With no bookings at
        // all, the creation time decides: after a first push at 10:00, one made at 10:05 is added
        // and one made at 09:55 is left out. The times are compared as text, so both columns need
        // the same sortable format.
        if (!booked.empty() || !firstPush || made == created.end() || *firstPush < made->second)
            changes.added.push_back(row);
    }
    for (const Booked& entry : booked) {
        const bool stillThere = std::any_of(
            rows.begin(), rows.end(), [&](const AttachmentRow& row) { return row.id == entry.attachmentId; });
        if (!stillThere && !entry.remote.isEmpty())
            changes.removed.push_back({entry.attachmentId, entry.remote});
    }
    return changes;
}

// A second call for the same attachment replaces its remote id and hash. The hash comes from the
// row passed in, so that must be the version that was sent.
void recordArchiveAttachment(const TessarinLibrary& library, const AttachmentRow& row,
                             const QString& remote) {
    const QString hash = ArchiveSyncText::attachmentHash(row);
    library.catalog().writer().write([&](Connection& db) {
        db.execute(
            QStringLiteral("INSERT INTO archive_attachments (attachment_id, object_id, remote_id, hash) "
                           "VALUES (?, ?, ?, ?) ON CONFLICT(attachment_id) DO UPDATE SET "
                           "remote_id = excluded.remote_id, hash = excluded.hash"),
            {row.id, row.objectID, remote, hash});
    });
}

// Once the booking is gone, archiveAttachmentChanges stops listing the deleted attachment as
// removed.
void forgetArchiveAttachment(const TessarinLibrary& library, qint64 attachmentId) {
    library.catalog().writer().write([&](Connection& db) {
        db.execute(QStringLiteral("DELETE FROM archive_attachments WHERE attachment_id = ?"), {attachmentId});
    });
}

bool archivePinsPublic(const TessarinLibrary& library, qint64 objectId) {
    return library.catalog().writer().read([&](Connection& db) {
        return db
            .fetchValue(QStringLiteral("SELECT pins_public FROM archive_sync WHERE object_id = ?"),
                        {objectId})
            .toBool();
    });
}

// Visibility is not part of the notes fingerprint, so a switch alone would go unnoticed; emptying
// notes_hash makes archiveSyncStates report the notes. This happens even if the value stays the
// same.
void setArchivePinsPublic(const TessarinLibrary& library, qint64 objectId, bool value) {
    library.catalog().writer().write([&](Connection& db) {
        db.execute(QStringLiteral("INSERT OR IGNORE INTO archive_sync (object_id) VALUES (?)"), {objectId});
        db.execute(
            QStringLiteral("UPDATE archive_sync SET pins_public = ?, notes_hash = NULL WHERE object_id = ?"),
            {value, objectId});
    });
}

// False both when the object has no row and when the row has no picture hash.
bool archivePictureNoted(const TessarinLibrary& library, qint64 objectId) {
    return library.catalog().writer().read([&](Connection& db) {
        return db
            .fetchOne(
                QStringLiteral("SELECT 1 FROM archive_sync WHERE object_id = ? AND image_hash IS NOT NULL"),
                {objectId})
            .has_value();
    });
}

// Anything other than an array of strings is treated as if no keys had been recorded. sendRecord
// then finds nothing to clear.
std::vector<QString> archiveSentKeys(const TessarinLibrary& library, qint64 objectId) {
    const SqlValue stored = library.catalog().writer().read([&](Connection& db) {
        return db.fetchValue(QStringLiteral("SELECT sent_keys FROM archive_sync WHERE object_id = ?"),
                             {objectId});
    });
    if (stored.isNull())
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(stored.toText().toUtf8());
    if (!document.isArray())
        return {};
    std::vector<QString> keys;
    for (const QJsonValue& key : document.array()) {
        // One entry of another kind discards the whole list, so a partly readable one is never
        // used.
        if (!key.isString())
            return {};
        keys.push_back(key.toString());
    }
    return keys;
}

} // namespace tessarin
