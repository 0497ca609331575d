/*
 * Checks what the library remembers about sending an object to the archive, and what it would send
 * next. Fingerprints of the record, notes, attachments and picture are compared with baselines
 * stored by recordArchiveSync, and a part whose fingerprint differs counts as changed. The push
 * log says whether the object is published, and the attachment bookings tell new, edited and
 * removed files apart. The last tests build the payloads themselves, with notes cut to size and
 * metadata mapped to the archive's fields. Most tests run their steps on one object in sequence,
 * so later expectations rest on the state left by earlier ones.
 */
#include "../CatalogTestSupport.h"
#include "TessarinCatalog/Archive/ArchivePayload.h"
#include "TessarinCatalog/Archive/ArchivePushLog.h"
#include "TessarinCatalog/Archive/ArchiveSync.h"
#include "TessarinCatalog/Library/ArchiveLeftBehind.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectParts/PinnedNotes.h"
#include "TessarinCatalog/Objects/RecordValues.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QTemporaryDir>

namespace tessarin {
namespace {

// An empty library with one object, written by SQL.
class ArchiveBookkeeping : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the library goes before the directory holding its
    // files. The order below matters too: catalog refers into library, and object is inserted
    // through catalog.
    QTemporaryDir dir;
    std::shared_ptr<TessarinLibrary> library = TessarinLibrary::open(dir.filePath("library"), true);
    const Catalog& catalog = library->catalog();
    qint64 object = test::insertObject(catalog, "0b0e1c1e-0000-4000-8000-000000000001", "find.jpg");

    void execute(const QString& sql, const SqlArgs& args = {}) {
        catalog.writer().write([&](Connection& db) { db.execute(sql, args); });
    }
    // Takes the creation time as an argument so a test can place a file before, at or after a
    // push. The new id is read inside the same write as the insert, on the same connection.
    qint64 attachment(const QString& createdAt, const QString& name) {
        return catalog.writer().write([&](Connection& db) {
            db.execute("INSERT INTO attachments (object_id, kind, filename, path, created_at) VALUES (?, "
                       "'document', "
                       "?, ?, ?)",
                       {object, name, "attachments/" + name, createdAt});
            return db.lastInsertRowId();
        });
    }
    // Writes the log row directly because the tests need to choose the time of the push.
    void pushedAt(const QString& when) {
        execute(
            "INSERT INTO export_log (object_id, target_id, external_key, last_pushed_at, checksum, status) "
            "VALUES (?, 'tessarin-archive', 'obj-1', ?, '', 'published')",
            {object, when});
    }
};

TEST_F(ArchiveBookkeeping, RecordFingerprintLines) {
    execute("UPDATE objects SET schema_id = 'dc' WHERE id = ?", {object});
    const ArchiveFingerprints prints = archiveFingerprints(*library, object);
    EXPECT_EQ(prints.metadata, ArchiveSyncText::digest({"schema=dc", "group=0", "dims=", "size=2"}));
    // Without a schema the digest gains a "default=" line, so an object with no schema differs
    // from one whose schema is merely empty.
    execute("UPDATE objects SET schema_id = NULL WHERE id = ?", {object});
    EXPECT_EQ(archiveFingerprints(*library, object).metadata,
              ArchiveSyncText::digest({"schema=", "group=0", "dims=", "size=2", "default="}));
    // A loan reminder is metadata that stays out of the fingerprint: setting it must not mark the
    // record as changed.
    setMetadata(catalog, object, "loan_reminder", "1");
    EXPECT_EQ(archiveFingerprints(*library, object).metadata,
              ArchiveSyncText::digest({"schema=", "group=0", "dims=", "size=2", "default="}));

    // Both prints are taken before the crop is stored, despite the name of the first. A crop has
    // to change the notes as well as the picture, because it decides which pins lie outside.
    const QString cropped = archiveFingerprints(*library, object).notes;
    const QString picture = archiveFingerprints(*library, object).picture;
    execute("INSERT INTO adjustments (object_id, recipe_json) VALUES (?, ?)",
            {object, R"({"crop":{"x":1}})"});
    EXPECT_NE(archiveFingerprints(*library, object).notes, cropped);
    EXPECT_NE(archiveFingerprints(*library, object).picture, picture);
    // Canonical text has sorted keys, no spaces and escaped slashes, so equal values give equal
    // digests. JSON null and a missing value both become empty text.
    EXPECT_EQ(ArchiveSyncText::canonical(QJsonValue(QJsonObject{{"b", "a/b"}, {"a", 12}})),
              R"({"a":12,"b":"a\/b"})");
    EXPECT_EQ(ArchiveSyncText::canonical(QJsonValue("x")), R"("x")");
    EXPECT_EQ(ArchiveSyncText::canonical(QJsonValue(true)), "true");
    EXPECT_EQ(ArchiveSyncText::canonical(QJsonValue(QJsonValue::Null)), "");
    EXPECT_EQ(ArchiveSyncText::canonical(std::nullopt), "");
}

TEST_F(ArchiveBookkeeping, StatesWordsAndBaselines) {
    // An object that was never pushed has no state at all, rather than a state with everything
    // changed.
    EXPECT_TRUE(archiveSyncStates(*library).empty());
    pushedAt("2026-01-01 10:00:00");
    // Pushed but with no baseline yet, the record and notes count as changed; the picture and
    // attachments do not.
    EXPECT_EQ(archiveSyncStates(*library).at(object).changed,
              (std::set<ArchiveSyncPart>{ArchiveSyncPart::metadata, ArchiveSyncPart::notes}));
    recordArchiveSync(*library, object, {ArchiveSyncPart::metadata, ArchiveSyncPart::notes}, std::nullopt,
                      std::nullopt, std::nullopt);
    EXPECT_EQ(archiveSyncStates(*library).at(object).words(), "in step with the archive");

    // Without a picture baseline the picture never counts as changed; with one it is compared.
    execute("UPDATE objects SET sha256 = 'ff' WHERE id = ?", {object});
    EXPECT_TRUE(archiveSyncStates(*library).at(object).isSynced());
    // Only the picture is listed, so the baselines of record and notes stay as they were. The sent
    // keys come back sorted, not in the order given here.
    recordArchiveSync(*library, object, {ArchiveSyncPart::picture},
                      std::vector<QString>{"title", "collection"}, true, std::nullopt);
    EXPECT_EQ(archiveSentKeys(*library, object), (std::vector<QString>{"collection", "title"}));
    EXPECT_TRUE(archivePictureNoted(*library, object));
    execute("UPDATE objects SET sha256 = 'ee' WHERE id = ?", {object});
    setMetadata(catalog, object, "title", "Jug");
    EXPECT_EQ(archiveSyncStates(*library).at(object).words(), "record and picture changed since sent");
    // Whether the pins are public is part of the notes fingerprint, so switching it off marks the
    // notes as changed though no note was touched.
    setArchivePinsPublic(*library, object, false);
    EXPECT_EQ(archiveSyncStates(*library, std::vector<qint64>{object}).at(object).words(),
              "record, notes and picture changed since sent");
    EXPECT_TRUE(archiveSyncStates(*library, std::vector<qint64>{object + 1}).empty());

    // The parts are given out of order on purpose: the sentence has its own order, from record to
    // picture.
    ArchiveSyncState all{"x",
                         std::nullopt,
                         {ArchiveSyncPart::picture, ArchiveSyncPart::attachments, ArchiveSyncPart::notes,
                          ArchiveSyncPart::metadata}};
    EXPECT_EQ(all.words(), "record, notes, attachments and picture changed since sent");
    // Sent keys that can't be parsed read as none instead of failing.
    execute("UPDATE archive_sync SET sent_keys = 'not json' WHERE object_id = ?", {object});
    EXPECT_TRUE(archiveSentKeys(*library, object).empty());
}

TEST_F(ArchiveBookkeeping, AttachmentChangesAgainstTheFirstPush) {
    const qint64 older = attachment("2026-01-01 09:00:00", "a.pdf");
    const qint64 sameSecond = attachment("2026-01-01 10:00:00", "b.pdf");
    pushedAt("2026-01-01 10:00:00");
    const qint64 later = attachment("2026-01-02 10:00:00", "c.pdf");
    // With nothing booked, the push at 10:00:00 is the dividing line. The file from 09:00 and the
    // one from that very second count as sent; only the next day's is new.
    ArchiveAttachmentChanges changes = archiveAttachmentChanges(*library, object);
    ASSERT_EQ(changes.added.size(), 1u);
    EXPECT_EQ(changes.added[0].id, later);

    const auto rows = attachments(catalog, object);
    recordArchiveAttachment(*library, rows[0], "r-a");
    changes = archiveAttachmentChanges(*library, object);
    EXPECT_EQ(changes.added.size(), 2u); // once one is booked, every unbooked one is new
    EXPECT_TRUE(changes.edited.empty());

    execute("UPDATE attachments SET title = 'renamed' WHERE id = ?", {older});
    // Neither id has an attachment any more. 999 has a remote id and is reported as removed; 998
    // has an empty one, so there is nothing to name to the archive and it is left out.
    execute("INSERT INTO archive_attachments (attachment_id, object_id, remote_id, hash) VALUES (999, ?, "
            "'r-gone', "
            "'h'), (998, ?, '', 'h')",
            {object, object});
    // Booked with an empty remote id, b.pdf is neither added nor edited: added falls from two to
    // one, and the only edit is the renamed a.pdf.
    execute(
        "INSERT INTO archive_attachments (attachment_id, object_id, remote_id, hash) VALUES (?, ?, '', 'h')",
        {sameSecond, object});
    changes = archiveAttachmentChanges(*library, object);
    ASSERT_EQ(changes.edited.size(), 1u);
    EXPECT_EQ(changes.edited[0].remote, "r-a");
    EXPECT_EQ(changes.added.size(), 1u);
    EXPECT_EQ(changes.removed, (std::vector<ArchiveAttachmentChanges::Removed>{{999, "r-gone"}}));
    forgetArchiveAttachment(*library, 999);
    EXPECT_TRUE(archiveAttachmentChanges(*library, object).removed.empty());
}

TEST_F(ArchiveBookkeeping, PushLogAndNotesPayload) {
    EXPECT_FALSE(archivePublished(*library, object));
    logArchivePush(*library, object, "obj-1", "", false);
    // A second entry for the same key: the newest one decides, so the object now reads as
    // published. A retract turns that to false but keeps the key.
    logArchivePush(*library, object, "obj-1", "ab", true);
    EXPECT_EQ(archivePublished(*library, object), true);
    logArchiveRetract(*library, object);
    EXPECT_EQ(archivePublished(*library, object), false);
    EXPECT_EQ(archiveLog(*library, object), QString("obj-1"));

    // 250 notes go in and 200 come out. The first has a six-digit colour, which is sent in lower
    // case; the three-digit form on the rest is dropped.
    for (int i = 0; i < 250; ++i)
        addObjectNote(catalog, object, QString("note %1").arg(i), 0.5, 0.5,
                      i == 0 ? QString("#ABCDEF") : QString("#abc"), false);
    // At x = 1.5 the pin is outside the picture, so it is named as left behind. The 50 notes over
    // the limit get no such line.
    addObjectNote(catalog, object, "far out", 1.5, 0.5, std::nullopt, false);
    const QJsonObject payload = archiveNotesPayload(*library, object, "obj-1", true);
    const QJsonArray notes = payload["pinned"]["notes"].toArray();
    EXPECT_EQ(notes.size(), 200);
    EXPECT_EQ(notes[0]["key"].toString().left(8), "desktop-");
    EXPECT_EQ(notes[0]["color"].toString(), "#abcdef");
    EXPECT_FALSE(notes[1].toObject().contains("color"));
    EXPECT_EQ(payload["pinned"]["visibility"].toString(), "public");
    EXPECT_EQ(payload["private_note"]["text"].toString(), "");
    EXPECT_EQ(library->archiveLeftBehind().drain(),
              QStringList{"the note “far out” lies outside the cropped picture"});
}

// A note cut to 4,000 units, or to 40 in the line left behind, keeps an emoji at the cut whole or
// leaves it out: no lone surrogate reaches the archive or the user.
TEST_F(ArchiveBookkeeping, NotesAreCutBetweenCharacters) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8F\xBA"); // an amphora, two UTF-16 units
    // Here 3999 + 2 units make 4001, so the emoji would be split at 4000 and is dropped whole. In
    // the third note 3998 + 2 is exactly 4000, and it stays.
    addObjectNote(catalog, object, QString(3999, 'a') + emoji + "tail", 0.5, 0.5, std::nullopt, false);
    // The same edge for the short quotation: 39 + 2 is 41, one over 40, so only the 39 letters are
    // quoted.
    addObjectNote(catalog, object, QString(39, 'b') + emoji + "tail", 1.5, 0.5, std::nullopt, false);
    addObjectNote(catalog, object, QString(3998, 'c') + emoji + "tail", 0.5, 0.5, std::nullopt, false);
    const QJsonObject payload = archiveNotesPayload(*library, object, "obj-1", true);
    const QJsonArray notes = payload["pinned"]["notes"].toArray();
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0]["text"].toString(), QString(3999, 'a'));
    EXPECT_EQ(notes[1]["text"].toString(), QString(3998, 'c') + emoji);
    EXPECT_EQ(library->archiveLeftBehind().drain(),
              QStringList{"the note “" + QString(39, 'b') + "” lies outside the cropped picture"});
}

TEST_F(ArchiveBookkeeping, RecordPayloadCrosswalk) {
    // Most of these values try one rule of the mapping: a prefixed key, stray blanks, a year that
    // isn't a number, addresses with and without a scheme, and a number that isn't finite. What
    // can't be converted to a number is left out of the payload, not sent as text.
    for (const auto& [key, value] :
         std::vector<std::pair<QString, QString>>{{"dc:title", "  Bowl  "},
                                                  {"period_from", "-1200"},
                                                  {"period_to", "1200 BC"},
                                                  {"find_lat", "59.3"},
                                                  {"find_lon", "18.1"},
                                                  {"report_url", "example.org/r"},
                                                  {"info_url", "HTTP://example.org"},
                                                  {"loan_to", "Museum"},
                                                  {"condition", "Surface survey"},
                                                  {"technique", "very good"},
                                                  {"material", "bronzed iron"},
                                                  {"thickness_mm", "inf"},
                                                  {"light_angle", "45"},
                                                  {"shelf", " B2 "}})
        setMetadata(catalog, object, key, value);
    const QJsonObject payload = archivePayload(*library, object);
    const QJsonObject fields = payload["object"].toObject();
    EXPECT_EQ(fields["title"].toString(), "Bowl");
    EXPECT_EQ(fields["date_start_year"].toDouble(), -1200);
    EXPECT_FALSE(fields.contains("date_end_year"));
    // Nothing entered above asks for this; the payload adds it by itself when a find spot is
    // given.
    EXPECT_EQ(fields["hide_location"].toBool(), true);
    EXPECT_EQ(fields["survey_report_url"].toString(), "https://example.org/r");
    // The scheme is recognised whatever its case, so this address is kept as typed and gets no
    // second prefix.
    EXPECT_EQ(fields["info_url"].toString(), "HTTP://example.org");
    EXPECT_FALSE(fields.contains("loan_to"));
    EXPECT_EQ(fields["condition"].toString(), "SURVEY");
    EXPECT_EQ(fields["technique"].toString(), "very good");
    EXPECT_EQ(fields["material"].toString(), "bronzed iron");
    EXPECT_FALSE(fields.contains("object_thickness_mm"));
    EXPECT_EQ(fields["lighting_angle_deg"].toDouble(), 45);
    EXPECT_FALSE(fields.contains("shelf"));
    // The shelf is trimmed and sent under "internal", apart from the object's own fields.
    EXPECT_EQ(payload["internal"]["internal_shelf"].toString(), "B2");
    EXPECT_FALSE(fields.contains("embargo_until"));
    // With an empty vocabulary there is nothing to check against, so no term is unknown. The
    // single row added below is enough to start the check for technique and condition as well.
    EXPECT_TRUE(archiveUnknownTerms(*library, object).empty());

    execute("INSERT INTO archive_vocabulary (vocab, code, label) VALUES ('material', 'BRONZE', 'Bronze')");
    EXPECT_EQ(archiveUnknownTerms(*library, object),
              (std::vector<QString>{"Material: bronzed iron", "Technique: very good",
                                    "Condition: Surface survey"}));
    // The case differs from the stored label, yet the term is found and its code is sent. "bronzed
    // iron" found no match, so containing the word isn't enough.
    setMetadata(catalog, object, "material", "bronze");
    EXPECT_EQ(archivePayload(*library, object).value("object")["material"].toString(), "BRONZE");

    recordArchiveSync(*library, object, {}, std::vector<QString>{"embargo_until"}, std::nullopt,
                      std::nullopt);
    // A key that was sent before and has no value now goes out as an explicit null. isNull() is
    // false for an absent key, so this also proves the key is there.
    EXPECT_TRUE(archivePayload(*library, object).value("object")["embargo_until"].isNull());
    // Custom fields are flattened to "custom.k", the schema is skipped, and the collection from
    // outside the object comes last.
    EXPECT_EQ(ArchiveSyncText::payloadKeys(QJsonObject{
                  {"object",
                   QJsonObject{{"title", "x"}, {"schema", QJsonObject{}}, {"custom", QJsonObject{{"k", 1}}}}},
                  {"collection", "c"}}),
              (std::vector<QString>{"custom.k", "title", "collection"}));

    SchemaFile::Field multiple("tags", "s", "Tags", "text");
    multiple.multiple = true;
    // Splitting at the semicolons leaves a blank and an empty piece; both are dropped.
    EXPECT_EQ(archiveValue(multiple, "a; ;b;"), QJsonValue(QJsonArray{"a", "b"}));
    SchemaFile::Field flag("ok", "s", "OK", "bool");
    EXPECT_EQ(archiveValue(flag, "Yes"), QJsonValue(true));
    // Only the exact word "Yes" was turned into true; in lower case it passes through as text.
    EXPECT_EQ(archiveValue(flag, "yes"), QJsonValue("yes"));
}

} // namespace
} // namespace tessarin
