/*
 * Builds snapshots of a temporary library and checks sizes, pictures and revisions. A plain
 * librarySnapshot call gives sizes at once and queues measured objects without pictures in the
 * library's MirrorMemo; warmMirror or a completing build makes the pictures, and the next snapshot
 * carries them under a new revision. The last test compares libraryMessage's payload and revision
 * with ones computed here independently.
 */
#include "../CatalogTestSupport.h"

#include "TessarinCatalog/Capture/LibraryMirror.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/MirrorMemo.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Capture/CaptureMirror/LibrarySnapshot.h"

#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessarin;

namespace {

class LibraryMirrorTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Declared after dir, so it is released first and the library lets go of its files before the
    // directory is removed.
    std::shared_ptr<TessarinLibrary> library;

    void SetUp() override { library = TessarinLibrary::open(dir.filePath("lib"), true); }
    void sql(const QString& statement, const SqlArgs& args = {}) const {
        library->catalog().writer().write([&](Connection& db) { db.execute(statement, args); });
    }
    // A measured object of 10 by 20 mm.
    qint64 measured(const QString& name) const {
        const qint64 object = test::insertObject(library->catalog(), name, name + ".jpg");
        const QString path = QString("derivatives/pre-view_%1.png").arg(object);
        QDir(library->root()).mkpath("derivatives");
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        EXPECT_TRUE(image.save(library->root() + "/" + path));
        sql("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'preview', ?)", {object, path});
        scale(object, 10);
        // The calibration alone is not the whole condition: the first test later clears only this
        // flag, and the size disappears from the snapshot.
        sql("UPDATE objects SET is_metric = 1 WHERE id = ?", {object});
        return object;
    }
    // A scale set from the object's own 200 by 100 pixel box.
    void scale(qint64 object, double pxPerMm) const {
        // Adds a row and leaves earlier ones in place; the tests expect the latest to count. The
        // 200 by 100 pixel box at 10 pixels per mm has sides of 20 and 10 mm, and the shorter one
        // is expected as widthMm.
        sql("INSERT INTO calibrations (object_id, px_per_mm, ref_pixel_length, ref_real_mm, is_metric_valid, "
            "ref_type, ref_coords_json) VALUES (?, ?, 100, 10, 1, 'box', ?)",
            {object, pxPerMm, QStringLiteral(R"([{"x":0,"y":0},{"x":200,"y":100}])")});
    }
    // The result refers into the snapshot passed in, so with a temporary snapshot it may be used
    // only within the same statement.
    const LibraryObject& find(const LibrarySnapshot& snapshot, qint64 id) const {
        const auto found = std::find_if(snapshot.objects.begin(), snapshot.objects.end(),
                                        [&](const LibraryObject& o) { return o.id == id; });
        EXPECT_NE(found, snapshot.objects.end());
        return *found;
    }
};

} // namespace

TEST_F(LibraryMirrorTest, MeasuredObjectsCarryTheirSizeAndGetTheirPiecesAfterTheWarmUp) {
    const qint64 a = measured("a");
    const qint64 plain = test::insertObject(library->catalog(), "p", "p.jpg");
    MirrorMemo& memo = library->mirrorMemo();

    const LibrarySnapshot first = librarySnapshot(*library);
    EXPECT_EQ(find(first, a).widthMm, 10);
    EXPECT_EQ(find(first, a).heightMm, 20);
    EXPECT_FALSE(find(first, a).arPiece) << "pictures are left to the warm-up";
    EXPECT_FALSE(find(first, plain).widthMm);
    // The stamp is not known beforehand, so it is taken from the memo itself; what this checks is
    // that exactly one entry waits and that it belongs to a, not to the unmeasured object.
    EXPECT_EQ(memo.waiting(), (std::vector<std::pair<qint64, quint64>>{{a, memo.waiting().front().second}}));

    EXPECT_EQ(warmMirror(*library), 1);
    EXPECT_EQ(memo.advanced(), 1);
    EXPECT_TRUE(memo.waiting().empty());
    EXPECT_EQ(warmMirror(*library), 0) << "nothing waits: no new generation";
    EXPECT_EQ(memo.advanced(), 1);

    const LibrarySnapshot warmed = librarySnapshot(*library);
    ASSERT_TRUE(find(warmed, a).arPiece);
    EXPECT_GT(find(warmed, a).arPiece->widthMm, 0);
    EXPECT_FALSE(find(warmed, a).arPiece->imageKey.isEmpty());
    EXPECT_NE(warmed.revision, first.revision) << "the phone must see the new pieces";

    // A new scale makes the entry stale: the size follows and the pictures wait again.
    scale(a, 5);
    // Building the snapshot is what finds the stale entry. At 5 pixels per mm the sides become 40
    // and 20 mm, so widthMm goes from 10 to 20.
    const LibrarySnapshot rescaled = librarySnapshot(*library);
    EXPECT_EQ(find(rescaled, a).widthMm, 20);
    EXPECT_FALSE(find(rescaled, a).arPiece);
    EXPECT_EQ(memo.waiting().size(), 1u);

    // An object no longer measured leaves the memo.
    sql("UPDATE objects SET is_metric = 0 WHERE id = ?", {a});
    // Called for its effect on the memo; the entry goes when a snapshot is built, not when the row
    // is updated.
    librarySnapshot(*library);
    EXPECT_TRUE(memo.waiting().empty());
    EXPECT_FALSE(find(librarySnapshot(*library), a).widthMm);
}

TEST_F(LibraryMirrorTest, AWarmUpStopsWhenAskedAndDropsPicturesOfAChangedObject) {
    measured("a");
    const qint64 b = measured("b");
    // This build also queues both objects, which the checks on the memo below depend on.
    EXPECT_EQ(librarySnapshot(*library).objects.front().id, b) << "the phone lists the newest first";
    MirrorMemo& memo = library->mirrorMemo();
    // The callback asks to stop at once, so nothing is made, the generation stays at 0 and both
    // objects keep waiting.
    EXPECT_EQ(warmMirror(*library, [] { return true; }), 0);
    EXPECT_EQ(memo.advanced(), 0);
    // Copies the pair, so id and stamp stay usable after fill takes the entry off the waiting
    // list.
    const auto [id, stamp] = memo.waiting().front();
    EXPECT_EQ(id, b) << "newest first";
    EXPECT_FALSE(memo.fill(id, stamp + 1, {})) << "made for an older state of the object";
    EXPECT_TRUE(memo.fill(id, stamp, {}));
    EXPECT_FALSE(memo.fill(id, stamp, {})) << "filled already";
    // Even an empty result counts as filled, so b is done and only a still waits.
    EXPECT_EQ(memo.waiting().size(), 1u);
}

TEST_F(LibraryMirrorTest, ACompletingBuildMakesTheMissingPicturesAndChangesTheRevision) {
    const qint64 a = measured("a");
    const LibrarySnapshot quick = librarySnapshot(*library);
    EXPECT_EQ(find(quick, a).widthMm, 10);
    EXPECT_FALSE(find(quick, a).arPiece);
    EXPECT_EQ(library->mirrorMemo().waiting().size(), 1u);

    // With true the call makes the missing pictures itself, without a warm-up beforehand.
    const LibrarySnapshot completed = librarySnapshot(*library, true);
    ASSERT_TRUE(find(completed, a).arPiece);
    EXPECT_FALSE(find(completed, a).arPiece->imageKey.isEmpty());
    EXPECT_TRUE(library->mirrorMemo().waiting().empty());
    EXPECT_NE(completed.revision, quick.revision);
    EXPECT_EQ(libraryMessage(*library).revision, completed.revision) << "the memo keeps what was made";
}

namespace {

QByteArray compactJson(const QJsonValue& value) {
    // QJsonDocument takes only an array or an object, hence the two branches; any other value
    // would come out as an empty object.
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// The revision as the phone's mirror defines it: the snapshot's body with an empty object list,
// then the key-sorted JSON of each run of 1000 objects, hashed in that order.
QString revisionOf(const LibrarySnapshot& snapshot) {
    LibrarySnapshot body = snapshot;
    body.objects.clear();
    QJsonObject json = body.toJson();
    // A revision cannot be part of its own hash, and the time of generation would give an
    // unchanged library a new revision at each build.
    json.remove("revision");
    json.remove("generatedAt");
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(compactJson(json));
    // 2500 objects give runs of 1000, 1000 and 500; an empty library adds no chunk, so its
    // revision hashes the body alone.
    for (size_t from = 0; from < snapshot.objects.size(); from += 1000) {
        QJsonArray chunk;
        for (size_t at = from; at < std::min(snapshot.objects.size(), from + 1000); ++at)
            chunk.append(snapshot.objects[at].toJson());
        hash.addData(compactJson(chunk));
    }
    // Keeps the first 16 hex digits, which are 8 of the 32 bytes of the hash.
    return QString::fromLatin1(hash.result().toHex().left(16));
}

} // namespace

TEST_F(LibraryMirrorTest, ThePayloadIsTheWholeSnapshotAndTheRevisionHashesItsBodyThenEachChunk) {
    // Covers no chunk, one partial chunk, and two full chunks with a remainder.
    for (const int count : {0, 1, 2500}) {
        SCOPED_TRACE(count);
        sql("DELETE FROM objects");
        // The recursive query yields its first row even for a count of 0, so the insert has to be
        // skipped then. Row i is created i seconds after midnight, for example 2500 at 00:41:40,
        // which makes the highest number the newest.
        if (count > 0)
            sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                "INSERT INTO objects (uid, sha256, original_path, filename, created_at) "
                "SELECT 'uid-' || i, 'sha', '/nowhere', 'n' || i || '.jpg', "
                "printf('2025-01-01 %02d:%02d:%02d', i / 3600, i / 60 % 60, i % 60) FROM n",
                {count});
        const LibraryMessage message = libraryMessage(*library);
        const LibrarySnapshot read = LibrarySnapshot::decode(message.payload);
        ASSERT_EQ(read.objects.size(), size_t(count));
        if (count > 0)
            EXPECT_EQ(read.objects.front().filename, QString("n%1.jpg").arg(count)) << "newest first";
        EXPECT_EQ(read.revision, message.revision);
        EXPECT_EQ(message.revision, revisionOf(read));
        QJsonObject whole = read.toJson();
        whole.insert("type", QStringLiteral("librarySnapshot"));
        // QJsonObject keeps its keys sorted, so the bytes can be compared although type was
        // inserted last.
        EXPECT_EQ(message.payload, compactJson(whole));

        const LibrarySnapshot snapshot = librarySnapshot(*library);
        EXPECT_EQ(snapshot.revision, message.revision) << "built twice without a change";
        EXPECT_EQ(snapshot.objects, read.objects);
    }
}
