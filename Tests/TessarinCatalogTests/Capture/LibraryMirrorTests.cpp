#include "../CatalogTestSupport.h"

#include "TessarinCatalog/Capture/LibraryMirror.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/MirrorMemo.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Capture/CaptureMirror/LibrarySnapshot.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessarin;

namespace {

class LibraryMirrorTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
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
        sql("UPDATE objects SET is_metric = 1 WHERE id = ?", {object});
        return object;
    }
    // A scale set from the object's own 200 by 100 pixel box.
    void scale(qint64 object, double pxPerMm) const {
        sql("INSERT INTO calibrations (object_id, px_per_mm, ref_pixel_length, ref_real_mm, is_metric_valid, "
            "ref_type, ref_coords_json) VALUES (?, ?, 100, 10, 1, 'box', ?)",
            {object, pxPerMm, QStringLiteral(R"([{"x":0,"y":0},{"x":200,"y":100}])")});
    }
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
    const LibrarySnapshot rescaled = librarySnapshot(*library);
    EXPECT_EQ(find(rescaled, a).widthMm, 20);
    EXPECT_FALSE(find(rescaled, a).arPiece);
    EXPECT_EQ(memo.waiting().size(), 1u);

    // An object no longer measured leaves the memo.
    sql("UPDATE objects SET is_metric = 0 WHERE id = ?", {a});
    librarySnapshot(*library);
    EXPECT_TRUE(memo.waiting().empty());
    EXPECT_FALSE(find(librarySnapshot(*library), a).widthMm);
}

TEST_F(LibraryMirrorTest, AWarmUpStopsWhenAskedAndDropsPicturesOfAChangedObject) {
    measured("a");
    const qint64 b = measured("b");
    EXPECT_EQ(librarySnapshot(*library).objects.front().id, b) << "the phone lists the newest first";
    MirrorMemo& memo = library->mirrorMemo();
    EXPECT_EQ(warmMirror(*library, [] { return true; }), 0);
    EXPECT_EQ(memo.advanced(), 0);
    const auto [id, stamp] = memo.waiting().front();
    EXPECT_EQ(id, b) << "newest first";
    EXPECT_FALSE(memo.fill(id, stamp + 1, {})) << "made for an older state of the object";
    EXPECT_TRUE(memo.fill(id, stamp, {}));
    EXPECT_FALSE(memo.fill(id, stamp, {})) << "filled already";
    EXPECT_EQ(memo.waiting().size(), 1u);
}
