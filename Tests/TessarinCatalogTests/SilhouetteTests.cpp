#include "TessarinCatalog/ObjectPictures/Silhouette.h"

#include "PhotoLibraryFixture.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <array>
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

    // Within the drawn oval, less `inset` pixels all round.
    static bool inOval(int x, int y, double inset = 0) {
        const double dx = (x + 0.5 - 200) / (90 - inset), dy = (y + 0.5 - 140) / (70 - inset);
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
            // The silhouette lies that far inside the object's edge, so no fringe of the ground comes with
            // it.
            const bool object = inOval(x, y, silhouetteInset);
            both += cut && object;
            either += cut || object;
        }
    EXPECT_GE(double(both) / either, 0.97);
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

// A picture 60 × 40 of a ground, with the mask the object finder drew: a disc and, reaching out of
// it to the lower right, its cast shadow.
struct ShadowScene {
    static constexpr int width = 60, height = 40;
    std::vector<std::uint8_t> mask = std::vector<std::uint8_t>(std::size_t(width * height), 0);
    std::vector<std::uint8_t> rgb = std::vector<std::uint8_t>(std::size_t(width * height * 3), 0);

    static bool inDisc(int x, int y) { return (x - 25) * (x - 25) + (y - 18) * (y - 18) <= 100; }
    static bool inShadow(int x, int y) {
        return !inDisc(x, y) && (x - 31) * (x - 31) + (y - 23) * (y - 23) <= 100;
    }

    ShadowScene(std::array<int, 3> ground, std::array<int, 3> object) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::size_t i = std::size_t(y * width + x);
                const bool disc = inDisc(x, y), shadow = inShadow(x, y);
                mask[i] = disc || shadow ? 255 : 0;
                for (int c = 0; c < 3; ++c)
                    rgb[3 * i + std::size_t(c)] = std::uint8_t(disc     ? object[std::size_t(c)]
                                                               : shadow ? ground[std::size_t(c)] * 0.55
                                                                        : ground[std::size_t(c)]);
            }
    }
};

TEST(SilhouetteShadow, TheCastShadowIsTakenOffTheMaskAndTheObjectStays) {
    const ShadowScene scene({205, 198, 186}, {150, 86, 52});
    const std::vector<std::uint8_t> kept =
        withoutCastShadow(scene.mask, ShadowScene::width, ShadowScene::height, scene.rgb);
    int objectLost = 0, shadowLeft = 0;
    for (int y = 0; y < ShadowScene::height; ++y)
        for (int x = 0; x < ShadowScene::width; ++x) {
            const bool on = kept[std::size_t(y * ShadowScene::width + x)] >= 128;
            objectLost += ShadowScene::inDisc(x, y) && !on;
            shadowLeft += ShadowScene::inShadow(x, y) && on;
        }
    EXPECT_EQ(objectLost, 0);
    EXPECT_EQ(shadowLeft, 0);
}

TEST(SilhouetteShadow, AnObjectOfTheGroundsOwnColourIsNotTakenForItsShadow) {
    // A grey flint on a grey board: the object itself is the ground darkened.
    const ShadowScene scene({190, 190, 190}, {104, 104, 104});
    EXPECT_EQ(withoutCastShadow(scene.mask, ShadowScene::width, ShadowScene::height, scene.rgb), scene.mask);
    // A picture of another size is left alone.
    EXPECT_EQ(withoutCastShadow(scene.mask, ShadowScene::width, ShadowScene::height, {}), scene.mask);
}
