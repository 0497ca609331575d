/*
 * Gives one object two flat-coloured pictures of different kinds, renders it on a contact sheet
 * and in a place tree, and tells from the pixels which picture was drawn. SetUp needs the object's
 * id first, because each picture is saved below the library root together with a derivatives row
 * that refers to it. Both renderers get the same id, so they choose between the same two files.
 */
#include "ModelFixture.h"
#include "TessarinCatalog/ContactSheet/ContactSheet.h"
#include "TessarinCatalog/PlaceTree/PlaceTree.h"

#include <QDir>
#include <QImage>

namespace tessarin {
namespace {

const QColor previewRed(210, 40, 40);
const QColor calibratedMagenta(150, 30, 200);

// Counts the pixels whose three channels each lie within 12 of the colour, slack for what JPEG
// loss and scaling change: a red of 210 matches from 198 to 222. The two test colours differ by
// 160 in blue, so no pixel counts for both.
int pixelsNear(const QImage& image, const QColor& color) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb pixel = rgb.pixel(x, y);
            count += std::abs(qRed(pixel) - color.red()) <= 12 &&
                     std::abs(qGreen(pixel) - color.green()) <= 12 &&
                     std::abs(qBlue(pixel) - color.blue()) <= 12;
        }
    return count;
}

// An object with a red preview and, as a card, a look or dust healing would leave, a magenta
// developed picture: the pages must show the developed one.
class SheetPicturesDrawn : public ModelTest {
protected:
    qint64 object = 0;

    void addPicture(const char* kind, const QColor& color) {
        const QString stored = QStringLiteral("derivatives/bowl_%1.jpg").arg(QLatin1String(kind));
        QDir(library->root()).mkpath(QStringLiteral("derivatives"));
        QImage picture(600, 300, QImage::Format_RGB32);
        picture.fill(color);
        ASSERT_TRUE(picture.save(library->url(stored), "JPEG", 95));
        sql("INSERT INTO derivatives (object_id, kind, path) VALUES (?, ?, ?)",
            {object, QString::fromLatin1(kind), stored});
    }

    void SetUp() override {
        object = addObject(QStringLiteral("bowl.png"));
        addPicture("preview", previewRed);
        addPicture("calibrated", calibratedMagenta);
    }
};

TEST_F(SheetPicturesDrawn, ContactSheetAndCorrelationTreeShowTheDevelopedPicture) {
    const QImage sheet = contactSheetPreview(*library, {object}, ContactSheetOptions{}, 0, 534);
    ASSERT_FALSE(sheet.isNull());
    EXPECT_GT(pixelsNear(sheet, calibratedMagenta), 500);
    EXPECT_EQ(pixelsNear(sheet, previewRed), 0);

    const QImage tree = PlaceTree::preview(*library, {object}, PlaceTreeOptions{}, 1068);
    ASSERT_FALSE(tree.isNull());
    EXPECT_GT(pixelsNear(tree, calibratedMagenta), 100);
    EXPECT_EQ(pixelsNear(tree, previewRed), 0);
}

} // namespace
} // namespace tessarin
