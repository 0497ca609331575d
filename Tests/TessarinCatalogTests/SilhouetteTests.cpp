#include "TessarinCatalog/ObjectPictures/Silhouette.h"

#include "PhotoLibraryFixture.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <thread>

using namespace tessarin;
using namespace tessarin::test;

namespace {

class SilhouetteTest : public PhotoLibrary {
protected:
    // A dark oval of known outline on a light ground.
    qint64 importOval(const QString& name) {
        QImage image(400, 300, QImage::Format_RGB888);
        image.fill(QColor(215, 212, 205));
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(70, 55, 40));
        painter.drawEllipse(QRectF(110, 70, 180, 140));
        painter.end();
        const QString path = photos + "/" + name;
        EXPECT_TRUE(image.save(path));
        return importOne(path);
    }

    static bool inOval(int x, int y) {
        const double dx = (x + 0.5 - 200) / 90, dy = (y + 0.5 - 140) / 70;
        return dx * dx + dy * dy <= 1;
    }
};

} // namespace

TEST_F(SilhouetteTest, theOutlineOfADrawnObjectIsCutOutWhite) {
    const qint64 id = importOval("oval.png");
    const std::optional<QString> path = ensureSilhouette(*library, id, SilhouetteSource::board);
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->startsWith("derivatives/"));
    EXPECT_TRUE(path->endsWith("_silhouette_v2.png"));
    const std::optional<SubjectMask> alpha = alphaChannel(library->url(*path));
    ASSERT_TRUE(alpha);
    ASSERT_EQ(alpha->width, 400);
    int both = 0, either = 0;
    for (int y = 0; y < alpha->height; ++y)
        for (int x = 0; x < alpha->width; ++x) {
            const bool cut = alpha->alpha[std::size_t(y) * 400 + std::size_t(x)] >= 128;
            both += cut && inOval(x, y);
            either += cut || inOval(x, y);
        }
    EXPECT_GE(double(both) / either, 0.95);
    const QImage written(library->url(*path));
    EXPECT_EQ(written.pixelColor(200, 140), QColor(255, 255, 255, 255));
    EXPECT_EQ(written.pixelColor(5, 5).alpha(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM derivatives WHERE object_id = ? AND kind = 'silhouette'", {id}), 1);
}

TEST_F(SilhouetteTest, aCurrentSilhouetteIsKeptAndAnOutdatedOneMadeAgain) {
    const qint64 id = importOval("kept.png");
    const std::optional<QString> first = ensureSilhouette(*library, id, SilhouetteSource::preview);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->endsWith("_silhouette_preview_v1.png"));
    const QString file = library->url(*first);
    const QDateTime made = QFileInfo(file).lastModified();
    EXPECT_EQ(ensureSilhouette(*library, id, SilhouetteSource::preview), first);
    EXPECT_EQ(QFileInfo(file).lastModified(), made);

    // A source picture newer than the silhouette makes it again.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    QFile preview(derivative(id, "preview"));
    ASSERT_TRUE(preview.open(QIODevice::ReadWrite));
    preview.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    preview.close();
    EXPECT_EQ(ensureSilhouette(*library, id, SilhouetteSource::preview), first);
    EXPECT_NE(QFileInfo(file).lastModified(), made);
    EXPECT_EQ(
        value("SELECT COUNT(*) FROM derivatives WHERE object_id = ? AND kind = 'silhouette-preview'", {id}),
        1);
}

TEST_F(SilhouetteTest, aMissingAdjustedPictureFallsBackToThePreviewAndNoUidToTheId) {
    const qint64 id = importOval("fallback.png");
    execute("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'adjusted', 'derivatives/gone.jpg')",
            {id});
    execute("UPDATE objects SET uid = '' WHERE id = ?", {id});
    const std::optional<QString> path = ensureSilhouette(*library, id, SilhouetteSource::board);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, "derivatives/" + QString::number(id) + "_silhouette_v2.png");
    execute("DELETE FROM derivatives WHERE object_id = ?", {id});
    EXPECT_FALSE(ensureSilhouette(*library, id, SilhouetteSource::preview));
}

TEST(SilhouetteErosion, theBorderKeepsTheObjectAndThinPartsVanish) {
    const std::vector<std::uint8_t> full(8 * 6, 200);
    EXPECT_EQ(erode(full, 8, 6, 2), std::vector<std::uint8_t>(8 * 6, 255));
    std::vector<std::uint8_t> band(20 * 20, 0);
    for (int y = 8; y < 12; ++y)
        for (int x = 0; x < 20; ++x)
            band[std::size_t(y) * 20 + std::size_t(x)] = 255;
    const std::vector<std::uint8_t> eroded = erode(band, 20, 20, 2);
    EXPECT_TRUE(std::all_of(eroded.begin(), eroded.end(), [](std::uint8_t v) { return v == 0; }));
    std::vector<std::uint8_t> soft(4, 127);
    EXPECT_EQ(erode(soft, 2, 2, 0), std::vector<std::uint8_t>(4, 0));
}
