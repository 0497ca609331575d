/*
 * Checks that turning a photograph levels its picture and carries along what was stored against
 * the old one. A test draws a horizon at a known angle, imports it, calls setRotation and measures
 * the angle again in the preview itself, so the result doesn't rest on the stored number alone.
 * The turn needs the original file at hand and is kept in the adjustments recipe; later rebuilds
 * have to apply it again. Positive angles turn clockwise, so a fall of 3 degrees to the right is
 * levelled by -3.
 */
#include "TessarinCatalog/ObjectPictures/Straightening.h"

#include "PhotoLibraryFixture.h"
#include "TessarinCatalog/ObjectPictures/ObjectMaintenance.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCore/Corrections/DustRemoval.h"
#include "TessarinCore/Corrections/MatteEdits.h"
#include "TessarinCore/Corrections/StraightenError.h"
#include "TessarinCore/Picture/ImageSource.h"
#include "TessarinCore/Picture/Picture.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <cmath>
#include <numbers>

using namespace tessarin;
using namespace tessarin::test;

namespace {

class Straightening : public PhotoLibrary {
protected:
    // Sky above a dark ground whose horizon falls to the right by `tilt` degrees.
    qint64 importHorizon(const QString& name, double tilt) {
        QImage image(900, 600, QImage::Format_RGB888);
        image.fill(QColor(220, 225, 230));
        QPainter painter(&image);
        // The smoothed edge gives the in-between greys from which horizonTilt reads the crossing
        // to less than a pixel.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(450, 300);
        painter.rotate(tilt);
        // The ground reaches 1000 pixels from the picture's centre to both sides and below. The
        // corners are about 541 away, so no tilt leaves a gap in it.
        painter.fillRect(QRectF(-1000, 0, 2000, 1000), QColor(40, 45, 35));
        painter.end();
        const QString path = photos + "/" + name;
        EXPECT_TRUE(image.save(path));
        return importOne(path);
    }

    // The horizon's fall to the right in degrees, fitted to its mid-grey crossing in the middle columns.
    double horizonTilt(const QString& picture) {
        const Picture decoded = ImageSource(picture).thumbnail(0);
        const std::vector<std::uint8_t> pixels = decoded.srgb8Pixels();
        const int w = decoded.width(), h = decoded.height();
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        int n = 0;
        for (int x = w / 3; x < 2 * w / 3; ++x) {
            for (int y = h / 4; y < 3 * h / 4 - 1; ++y) {
                const double a = pixels[(std::size_t(y) * w + x) * 3],
                             b = pixels[(std::size_t(y + 1) * w + x) * 3];
                // Sky has 220 in red and ground 40, so 130 is the halfway value. With 190 in row
                // 299 and 70 in row 300, the crossing is at 299 + 60 / 120 = 299.5.
                if (a >= 130 && b < 130) {
                    const double at = y + (a - 130) / (a - b);
                    sx += x, sy += at, sxx += double(x) * x, sxy += x * at, ++n;
                    break;
                }
            }
        }
        // Slope of the straight line that fits the crossings best by least squares. It takes at
        // least two columns: with fewer, both parts are 0, the result is not a number and the
        // caller's comparison fails.
        const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
        return std::atan(slope) * 180 / std::numbers::pi;
    }

    QJsonObject recipe(qint64 id) {
        return QJsonDocument::fromJson(
                   text("SELECT recipe_json FROM adjustments WHERE object_id = ?", {id}).toUtf8())
            .object();
    }
};

} // namespace

TEST_F(Straightening, aTiltedHorizonComesOutLevel) {
    const qint64 id = importHorizon("horizon.png", 3);
    // Measured before the turn as well, so a level result afterwards can't come from a horizon
    // that was level to begin with.
    EXPECT_NEAR(horizonTilt(derivative(id, "preview")), 3, 0.1);
    EXPECT_DOUBLE_EQ(setRotation(*library, id, -3), -3);
    EXPECT_NEAR(horizonTilt(derivative(id, "preview")), 0, 0.1);
    EXPECT_DOUBLE_EQ(rotation(catalog, id), -3);
    EXPECT_EQ(
        value("SELECT COUNT(*) FROM derivatives WHERE object_id = ? AND kind IN ('preview', 'thumb')", {id}),
        2);
    const ImageSource thumb(derivative(id, "thumb"));
    EXPECT_EQ(std::max(thumb.properties().pixelWidth.value_or(0), thumb.properties().pixelHeight.value_or(0)),
              400);
}

TEST_F(Straightening, aTurnedPhotographIsRebuiltTurned) {
    // A relinked or regenerated preview keeps the turn that the object's crop, box and measurements
    // are stored in.
    const qint64 id = importHorizon("relinked.png", 3);
    setRotation(*library, id, -3);
    // The original on disk still falls by 3 degrees, so a level preview shows that the rebuild
    // applied the stored turn again.
    rebuildPictures(*library, id, text("SELECT original_path FROM objects WHERE id = ?", {id}));
    EXPECT_NEAR(horizonTilt(derivative(id, "preview")), 0, 0.1);
    EXPECT_DOUBLE_EQ(rotation(catalog, id), -3);
    EXPECT_EQ(regeneratePreviews(*library, {id}), (RegenerateCounts{1, 0, 0}));
    EXPECT_NEAR(horizonTilt(derivative(id, "preview")), 0, 0.1);
}

TEST_F(Straightening, storedCoordinatesFollowTheTurnAndComeBack) {
    const qint64 id = importHorizon("coords.png", 0);
    const std::vector<DustSpot> spots{{0.3, 0.4, 0.01, 0.35, 0.45, 0.1, 0, 0}};
    const std::vector<MatteStroke> strokes{{true, 0.02, {{0.5, 0.5}, {0.6, 0.55}}}};
    setDust(catalog, id, spots);
    setMatteEdits(catalog, id, strokes);
    execute("INSERT INTO object_notes (object_id, text, x, y) VALUES (?, 'n', 0.25, 0.75)", {id});
    // 200 pixels for 20 mm make 10 pixels a millimetre, and the 300-pixel line below is then 30
    // mm. If the turn changes the preview's size, scale and coordinates have to change together to
    // keep that.
    execute("INSERT INTO calibrations (object_id, px_per_mm, ref_pixel_length, ref_real_mm, ref_coords_json) "
            "VALUES (?, 10, 200, 20, '[{\"x\":100,\"y\":100},{\"x\":300,\"y\":100}]')",
            {id});
    execute("INSERT INTO measurements (object_id, type, coords_json, value, unit) "
            "VALUES (?, 'linear', '[{\"x\":100,\"y\":300},{\"x\":400,\"y\":300}]', 30, 'mm')",
            {id});
    execute("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'silhouette', 'derivatives/x.png')",
            {id});
    // Read before the turn, since the preview's row points to another file afterwards.
    const QString oldPreview = derivative(id, "preview");

    setRotation(*library, id, 12);
    EXPECT_FALSE(QFile::exists(oldPreview));
    EXPECT_EQ(value("SELECT COUNT(*) FROM derivatives WHERE object_id = ? AND kind = 'silhouette'", {id}), 0);
    EXPECT_NE(dust(catalog, id), spots);
    // A length measured on the preview keeps its millimetres under the carried scale.
    EXPECT_NEAR(text("SELECT value FROM measurements WHERE object_id = ?", {id}).toDouble(), 30, 1e-6);
    EXPECT_EQ(recipe(id).value("rotate").toDouble(), 12);
    const QJsonArray provenance =
        QJsonDocument::fromJson(
            text("SELECT provenance_json FROM adjustments WHERE object_id = ?", {id}).toUtf8())
            .array();
    EXPECT_EQ(provenance.last().toObject().value("op"), "rotate");
    EXPECT_EQ(provenance.last().toObject().value("detail"), "straightened 12.0°");

    // Back to no turn: fractions come back within the rounding of the previews' whole pixels.
    setRotation(*library, id, 0);
    // No turn is stored as a missing key, not as a 0.
    EXPECT_FALSE(recipe(id).contains("rotate"));
    const std::vector<DustSpot> back = dust(catalog, id);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_NEAR(back[0].x, 0.3, 1e-4);
    EXPECT_NEAR(back[0].sy, 0.45, 1e-4);
    EXPECT_NEAR(back[0].r, 0.01, 1e-4);
    // Compared exactly, unlike the positions and the radius: this value has to come through both
    // turns unchanged.
    EXPECT_EQ(back[0].dr, 0.1);
    const std::vector<MatteStroke> strokesBack = matteEdits(catalog, id);
    ASSERT_EQ(strokesBack.size(), 1u);
    EXPECT_NEAR(strokesBack[0].points[1][0], 0.6, 1e-4);
    EXPECT_NEAR(text("SELECT y FROM object_notes WHERE object_id = ?", {id}).toDouble(), 0.75, 1e-4);
    EXPECT_NEAR(text("SELECT px_per_mm FROM calibrations WHERE object_id = ?", {id}).toDouble(), 10, 1e-9);
}

TEST_F(Straightening, failuresChangeNothing) {
    const qint64 id = importHorizon("offline.png", 0);
    // The original is removed after the import has made its previews, so the error below shows
    // that a turn is not made from a preview instead.
    ASSERT_TRUE(QFile::remove(photos + "/offline.png"));
    try {
        setRotation(*library, id, 5);
        FAIL() << "turned an offline original";
    } catch (const StraightenError& error) {
        EXPECT_EQ(error.kind(), StraightenError::Case::noOriginal);
        EXPECT_STREQ(error.what(), "the original file is offline");
    }
    EXPECT_EQ(rotation(catalog, id), 0);
}

TEST_F(Straightening, regeneratedPreviewsOfATurnedPhotographStayTurned) {
    const qint64 id = importHorizon("regenerate.png", 3);
    setRotation(*library, id, -3);
    // The count would be 1 for an unturned rebuild too, so the angle is measured after it.
    EXPECT_EQ(regeneratePreviews(*library, {id}).rebuilt, 1);
    EXPECT_NEAR(horizonTilt(derivative(id, "preview")), 0, 0.1);
    EXPECT_DOUBLE_EQ(rotation(catalog, id), -3);
}
