/*
 * Checks that the thumbnail path, scale and preview path stored on each row of objects agree with
 * the derivatives and calibrations tables. keptAndWorkedOut reads both sides over one connection:
 * the stored columns, and the same facts computed afresh in C++ from the raw rows. The fixture
 * tests write through SQL or the calibration functions and compare the two maps after each write,
 * so a mismatch names the step that caused it. The migration tests build a catalogue at an earlier
 * schema, insert rows, then migrate and compare. Some tests also check literal values, so that
 * both sides being wrong alike would still show.
 */
#include "CatalogTestSupport.h"
#include "ObjectCatalogFixture.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCatalog/Scale/ScaleInfo.h"

#include <QTemporaryDir>

#include <map>

using namespace tessarin;
using namespace tessarin::test;

namespace {

// What the grid shows of an object's thumbnail, scale and (at scale) preview, as kept on its row or as
// worked out here from the derivatives and calibrations themselves.
struct CardRowFacts {
    // An empty optional stands for a NULL column or for no qualifying row. The defaulted
    // comparison is exact, for the double too, so a stored scale has to be the very number in
    // calibrations, not a rounded one.
    std::optional<QString> thumbPath;
    std::optional<double> pxPerMm;
    std::optional<QString> previewPath;
    bool operator==(const CardRowFacts&) const = default;
};

// Lets a failed EXPECT_EQ print the facts in readable form, with "-" for an absent one.
std::ostream& operator<<(std::ostream& out, const CardRowFacts& facts) {
    return out << "{" << facts.thumbPath.value_or("-").toStdString() << ", "
               << (facts.pxPerMm ? std::to_string(*facts.pxPerMm) : "-") << ", "
               << facts.previewPath.value_or("-").toStdString() << "}";
}

// Every live-or-trashed object's kept facts beside the facts its derivatives and calibrations give:
// the newest display thumbnail, else the newest thumbnail; the latest calibration (by time, then id)
// when metric-valid and above 0; the first (lowest id) preview.
std::pair<std::map<qint64, CardRowFacts>, std::map<qint64, CardRowFacts>> keptAndWorkedOut(Connection& db) {
    std::map<qint64, CardRowFacts> kept, workedOut;
    // The query does not filter on deleted_at, so trashed objects have to keep true facts as well.
    for (const Row& row :
         db.fetchAll("SELECT id, card_thumb_path, card_px_per_mm, card_preview_path FROM objects")) {
        kept[row[0].toInt()] = {row[1].optText(), row[2].optDouble(), row[3].optText()};
        // An empty entry for each object makes one without pictures or calibrations compare as
        // three absent facts. Without it the object would be missing from this map and the two
        // maps would differ in size.
        workedOut[row[0].toInt()] = {};
    }
    // Per kind, each object's newest (highest id) path, and its first preview.
    std::map<QString, std::map<qint64, std::pair<qint64, QString>>> newest;
    std::map<qint64, std::pair<qint64, QString>> firstPreview;
    for (const Row& row : db.fetchAll("SELECT kind, object_id, id, path FROM derivatives")) {
        auto& ofKind = newest[row[0].toText()];
        const auto found = ofKind.find(row[1].toInt());
        // The query has no ORDER BY, so the rows may come in any order and the ids are compared
        // explicitly. With t1 as id 1 and t2 as id 2, t2 is kept whichever is read first.
        if (found == ofKind.end() || found->second.first < row[2].toInt())
            ofKind[row[1].toInt()] = {row[2].toInt(), row[3].toText()};
        const auto first = firstPreview.find(row[1].toInt());
        // The comparison runs the other way from the thumbnails: a lower id replaces the one held,
        // so later previews never displace the first.
        if (row[0].toText() == "preview" &&
            (first == firstPreview.end() || row[2].toInt() < first->second.first))
            firstPreview[row[1].toInt()] = {row[2].toInt(), row[3].toText()};
    }
    // The key is the pair of created_at and id. Pairs compare by their first member and then by
    // the second, so the id decides only between equal times. The times compare as text, which
    // follows time order as long as they share one year-first format.
    std::map<qint64, std::pair<std::pair<QString, qint64>, std::optional<double>>> latest;
    for (const Row& row :
         db.fetchAll("SELECT object_id, created_at, id, is_metric_valid, px_per_mm FROM calibrations")) {
        const std::pair<QString, qint64> when{row[1].toText(), row[2].toInt()};
        auto found = latest.find(row[0].toInt());
        // The latest calibration takes the place whether or not it is usable, and its value is
        // empty when it is not metric-valid or not above 0. An unusable latest one therefore hides
        // an older valid one: 6 px/mm from January followed by an invalid 3 from February gives no
        // scale, not 6.
        if (found == latest.end() || found->second.first < when)
            latest[row[0].toInt()] = {when, row[3].toInt() != 0 && row[4].toDouble() > 0
                                                ? std::optional<double>(row[4].toDouble())
                                                : std::nullopt};
    }
    for (auto& [id, facts] : workedOut) {
        // The order of the kinds matters: display-thumb comes second and overwrites what thumb
        // set. A display thumbnail thus wins even over a plain one with a higher id.
        for (const char* kind : {"thumb", "display-thumb"})
            if (auto found = newest[kind].find(id); found != newest[kind].end())
                facts.thumbPath = found->second.second;
        if (auto l = latest.find(id); l != latest.end())
            facts.pxPerMm = l->second.second;
        if (auto p = firstPreview.find(id); p != firstPreview.end())
            facts.previewPath = p->second.second;
    }
    return {kept, workedOut};
}

class CardRowFactsTest : public ObjectCatalogTest {
protected:
    qint64 a = 0, b = 0;

    // The objects are added without calling a base SetUp, so this relies on the catalogue being
    // open once the fixture is constructed.
    void SetUp() override {
        a = addObject("a.jpg");
        b = addObject("b.jpg");
    }

    // Both maps come from a single read. The text given as after appears only in the failure
    // message, where it tells which write left the row wrong.
    void expectKeptTrue(const std::string& after) {
        const auto [kept, workedOut] = catalog->writer().read(keptAndWorkedOut);
        EXPECT_EQ(kept, workedOut) << "after " << after;
    }
};

} // namespace

// Each kind of write to the derivatives and calibrations, as the program's writers make them, one
// after the other on the same objects: after each, every row's kept facts equal what the tables say.
TEST_F(CardRowFactsTest, EveryWriteOfPicturesAndCalibrationsKeepsTheRowTrue) {
    // The SQL names the objects as :a and :b, which are replaced as plain text and not bound. A
    // statement must not hold those two letter pairs for anything else; the colons in the times
    // are harmless because digits follow them.
    struct Write {
        const char* what;
        const char* sql;
    };
    // The order of the writes is part of the test, since each one starts from the rows the earlier
    // ones left. For example, t1 has the lowest id, so turning it into a preview makes it the
    // first preview of :a ahead of p1. Moving it to :b puts it ahead of p2 there and brings p1
    // back for :a, and deleting it brings p2 back for :b.
    const std::vector<Write> writes{
        {"a first thumbnail", "INSERT INTO derivatives (object_id, kind, path) VALUES (:a, 'thumb', 't1')"},
        {"a newer thumbnail", "INSERT INTO derivatives (object_id, kind, path) VALUES (:a, 'thumb', 't2')"},
        {"a preview, which is no thumbnail", "INSERT INTO derivatives (object_id, kind, path) VALUES (:a, "
                                             "'preview', 'p1'), (:b, 'preview', 'p2')"},
        {"a later preview, which is not the first",
         "INSERT INTO derivatives (object_id, kind, path) VALUES (:a, 'preview', 'p3')"},
        {"an older thumbnail made a preview, before the others",
         "UPDATE derivatives SET kind = 'preview' WHERE path = 't1'"},
        {"the first preview moved to the other object",
         "UPDATE derivatives SET object_id = :b WHERE path = 't1'"},
        {"the first preview renamed", "UPDATE derivatives SET path = 't1b' WHERE path = 't1'"},
        {"the first preview removed", "DELETE FROM derivatives WHERE path = 't1b'"},
        {"a preview made something else", "UPDATE derivatives SET kind = 'print' WHERE path = 'p1'"},
        {"a display thumbnail before a newer plain one",
         "INSERT INTO derivatives (object_id, kind, path) VALUES (:a, 'display-thumb', 'd1'), (:a, 'thumb', "
         "'t3')"},
        {"the display thumbnail's file renamed", "UPDATE derivatives SET path = 'd1b' WHERE path = 'd1'"},
        {"the display thumbnail made stale",
         "UPDATE derivatives SET kind = 'adjusted-stale' WHERE path = 'd1b'"},
        {"the newest thumbnail moved to another object",
         "UPDATE derivatives SET object_id = :b WHERE path = 't3'"},
        {"the pictures made again",
         "DELETE FROM derivatives WHERE object_id = :a AND kind IN ('preview', 'thumb')"},
        {"a calibration", "INSERT INTO calibrations (object_id, px_per_mm, ref_pixel_length, ref_real_mm, "
                          "created_at) VALUES (:a, 9, 90, 10, '2024-01-01 00:00:00')"},
        {"an older one", "INSERT INTO calibrations (object_id, px_per_mm, ref_pixel_length, ref_real_mm, "
                         "created_at) VALUES (:a, 7, 70, 10, '2023-01-01 00:00:00')"},
        {"a newer one that is not metric-valid",
         "INSERT INTO calibrations (object_id, px_per_mm, ref_pixel_length, ref_real_mm, is_metric_valid, "
         "created_at) VALUES (:a, 8, 80, 10, 0, '2025-01-01 00:00:00')"},
        {"two at the same time on the other object",
         "INSERT INTO calibrations (object_id, px_per_mm, ref_pixel_length, ref_real_mm, created_at) VALUES "
         "(:b, 5, 50, 10, '2024-01-01 00:00:00'), (:b, 6, 60, 10, '2024-01-01 00:00:00')"},
        {"the invalid one made valid", "UPDATE calibrations SET is_metric_valid = 1 WHERE px_per_mm = 8"},
        {"a straightened picture's scale",
         "UPDATE calibrations SET px_per_mm = px_per_mm * 1.5 WHERE object_id = :a"},
        {"a scale of 0", "UPDATE calibrations SET px_per_mm = 0 WHERE px_per_mm = 6"},
        {"the newest calibration removed", "DELETE FROM calibrations WHERE px_per_mm = 12"},
        {"every calibration of one object removed", "DELETE FROM calibrations WHERE object_id = :b"},
        {"an object deleted with its rows", "DELETE FROM objects WHERE id = :b"},
    };
    // The comparison runs inside the loop because a later write could repair a wrong row and hide
    // the fault from a single check at the end.
    for (const Write& write : writes) {
        sql(QString::fromLatin1(write.sql)
                .replace(":a", QString::number(a))
                .replace(":b", QString::number(b)));
        expectKeptTrue(write.what);
    }
    // By now :a has only p1, turned into a print, and d1b, turned stale. Neither kind counts as a
    // thumbnail or preview, so both columns must be back to NULL.
    EXPECT_EQ(value("SELECT card_thumb_path FROM objects WHERE id = ?", {a}).optText(), std::nullopt);
    EXPECT_EQ(value("SELECT card_preview_path FROM objects WHERE id = ?", {a}).optText(), std::nullopt);
    // The calibrations 9, 7 and 8 of :a became 13.5, 10.5 and 12. Removing the 12, which was the
    // newest, leaves the 13.5 of 2024 ahead of the 10.5 of 2023.
    EXPECT_EQ(value("SELECT card_px_per_mm FROM objects WHERE id = ?", {a}).optDouble(), 9 * 1.5);
}

// The scale's own writers, through the catalogue: save, clear and put back.
TEST_F(CardRowFactsTest, SavingClearingAndRestoringACalibrationKeepsTheRowTrue) {
    // 850 pixels over 100 mm give 8.5 px/mm.
    saveCalibration(*catalog, a, 850, 100, std::nullopt, "scale-bar", true);
    expectKeptTrue("saved");
    EXPECT_EQ(value("SELECT card_px_per_mm FROM objects WHERE id = ?", {a}).optDouble(), 8.5);
    // Taken before the next save, so that the restore below puts back the metric-valid 8.5 and not
    // the later 4 px/mm, which is not metric-valid.
    const std::optional<Calibration> saved = calibration(*catalog, a);
    saveCalibration(*catalog, a, 400, 100, std::nullopt, "scale-bar", false);
    expectKeptTrue("saved again, not metric-valid");
    clearCalibration(*catalog, a);
    expectKeptTrue("cleared");
    restoreCalibration(*catalog, a, saved);
    expectKeptTrue("restored");
    EXPECT_EQ(value("SELECT card_px_per_mm FROM objects WHERE id = ?", {a}).optDouble(), 8.5);
}

// A catalogue left by the program before the facts were kept on the row gets them from its tables.
TEST(CardRowFactsMigration, ACatalogueOfThePreviousVersionGetsItsRowsFilled) {
    auto db = Database::openInMemory();
    db->writeWithoutTransaction([](Connection& c) {
        // The rows are inserted while the schema stands at version 24, so the values checked below
        // can come only from the migrations that run afterwards.
        migrateOnly(c, versionsUpTo(24));
        const qint64 a = insertObject(c, "ua", "a.jpg");
        const qint64 b = insertObject(c, "ub", "b.jpg");
        insertObject(c, "uc", "c.jpg");
        // Each object tests one choice: a has two plain thumbnails, of which the newer must win,
        // and b has a display thumbnail that must win over the plain one added after it.
        c.execute(
            "INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'thumb', 'a-old'), (?, 'thumb', "
            "'a-new'), (?, 'display-thumb', 'b-display'), (?, 'thumb', 'b-plain')",
            {a, a, b, b});
        c.execute("INSERT INTO calibrations (object_id, px_per_mm, ref_pixel_length, ref_real_mm, "
                  "is_metric_valid, created_at) VALUES (?, 4, 40, 10, 1, '2024-01-01'), (?, 3, 30, 10, 0, "
                  "'2024-02-01'), (?, 6, 60, 10, 1, '2024-01-01')",
                  {a, b, b});
        Migrations::migrate(c);
    });
    EXPECT_EQ(recordedVersions(*db).back(), Migrations::newestVersion());
    db->read([](Connection& c) {
        const auto [kept, workedOut] = keptAndWorkedOut(c);
        EXPECT_EQ(kept, workedOut);
        // The database starts empty, so the three objects have ids 1, 2 and 3 in order of
        // insertion. The previewPath left out of the braces is empty, as no preview was inserted.
        EXPECT_EQ(kept.at(1), (CardRowFacts{"a-new", 4.0}));
        EXPECT_EQ(kept.at(2), (CardRowFacts{"b-display", std::nullopt}));
        EXPECT_EQ(kept.at(3), CardRowFacts());
    });
}

// A catalogue left by the program before the first preview was kept on the row, opened as the program
// opens it: every object's first preview is filled in once, a trashed object's included, and the
// at-scale read finds it.
TEST(CardRowFactsMigration, ACatalogueHoldingPreviewsGetsEachObjectsFirstPreview) {
    // Declared before the catalogue so that it is destroyed after it, and the folder is removed
    // only once the catalogue is gone.
    QTemporaryDir dir;
    const QString path = makeCatalogFile(dir, versionsUpTo(25));
    Database::openSingle(path)->write([](Connection& c) {
        const qint64 a = insertObject(c, "ua", "a.jpg");
        const qint64 b = insertObject(c, "ub", "b.jpg");
        insertObject(c, "uc", "c.jpg");
        const qint64 d = insertObject(c, "ud", "d.jpg");
        // The previews of a and b are interleaved, so the first has to be found per object. The
        // thumbnail of a comes before its first preview, which shows that the kind counts and not
        // just the lowest id.
        c.execute("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'preview', 'b-first'), "
                  "(?, 'thumb', 'a-thumb'), (?, 'preview', 'a-first'), (?, 'preview', 'b-second'), "
                  "(?, 'preview', 'a-second'), (?, 'preview', 'd-first')",
                  {b, a, a, b, a, d});
        c.execute("UPDATE objects SET deleted_at = '2024-06-01 00:00:00' WHERE id = ?", {d});
    });
    const auto catalog = Catalog::open(path);
    EXPECT_EQ(catalog->schemaVersion(), Migrations::newestVersion());
    catalog->writer().read([](Connection& c) {
        const auto [kept, workedOut] = keptAndWorkedOut(c);
        EXPECT_EQ(kept, workedOut);
        EXPECT_EQ(kept.at(1).previewPath, "a-first");
        EXPECT_EQ(kept.at(2).previewPath, "b-first");
        EXPECT_EQ(kept.at(3).previewPath, std::nullopt);
        EXPECT_EQ(kept.at(4).previewPath, "d-first");
    });
    // The default query leaves out the trashed d, hence three entries where the table has four
    // rows. Object c has an entry although it has no preview.
    const CardsAtScale read = cardsAtScale(*catalog, CardQuery());
    ASSERT_EQ(read.scale.size(), 3u);
    EXPECT_EQ(read.scale.at(1).previewPath, "a-first");
    EXPECT_EQ(read.scale.at(2).previewPath, "b-first");
    EXPECT_EQ(read.scale.at(3).previewPath, std::nullopt);
}
