#include "CatalogTestSupport.h"

#include "TessarinCatalog/Canvas/CanvasDrawing.h"
#include "TessarinCatalog/Canvas/CanvasLayout.h"
#include "TessarinCatalog/Canvas/CanvasPDF.h"
#include "TessarinCatalog/Canvas/CanvasPiece.h"
#include "TessarinCatalog/Canvas/CanvasStore.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessarin;

namespace {

class CanvasDrawingTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::shared_ptr<TessarinLibrary> library;

    void SetUp() override {
        library = TessarinLibrary::open(dir.filePath("lib"), true);
        QDir(library->root()).mkpath("pictures");
    }

    // A piece drawn from a plain picture of one colour.
    CanvasPiece piece(const QString& name, QColor color, double x, double y, double w, double h,
                      double r = 0) const {
        CanvasPiece piece;
        piece.imagePath = "pictures/" + name + ".png";
        if (color.isValid()) {
            QImage image(40, 20, QImage::Format_RGB32);
            image.fill(color);
            EXPECT_TRUE(image.save(library->root() + "/" + piece.imagePath));
        }
        piece.x = x;
        piece.y = y;
        piece.wMm = w;
        piece.hMm = h;
        piece.r = r;
        return piece;
    }

    QImage preview(const std::vector<CanvasPiece>& pieces) const {
        const auto jpeg = canvasPreviewJPEG(*library, pieces);
        return jpeg ? QImage::fromData(*jpeg, "JPEG") : QImage();
    }

    std::optional<QString> previewPath(qint64 canvas) const {
        return library->catalog().writer().read([&](Connection& db) -> std::optional<QString> {
            const SqlValue value = db.fetchValue("SELECT preview_path FROM boards WHERE id = ?", {canvas});
            return value.isNull() ? std::nullopt : std::optional(value.toText());
        });
    }
};

bool near(QColor actual, QColor expected) {
    return std::abs(actual.red() - expected.red()) < 24 && std::abs(actual.green() - expected.green()) < 24 &&
           std::abs(actual.blue() - expected.blue()) < 24;
}

} // namespace

TEST_F(CanvasDrawingTest, ThePreviewHoldsThePiecesWithAMargin) {
    const QImage upright = preview({piece("a", Qt::red, 0, 0, 100, 50)});
    EXPECT_EQ(upright.size(), QSize(440, 236));
    // Margin 4 mm at 440/108 pixels per millimetre: about 16 pixels of white round the piece.
    EXPECT_TRUE(near(upright.pixelColor(220, 118), Qt::red));
    EXPECT_TRUE(near(upright.pixelColor(5, 118), Qt::white));
    EXPECT_TRUE(near(upright.pixelColor(220, 5), Qt::white));

    const QImage turned = preview({piece("a", Qt::red, 0, 0, 100, 50, 90)});
    EXPECT_EQ(turned.size(), QSize(236, 440));
    EXPECT_TRUE(near(turned.pixelColor(118, 60), Qt::red));
}

TEST_F(CanvasDrawingTest, AMissingPictureLeavesAWhiteGap) {
    const QImage image =
        preview({piece("a", Qt::blue, 0, 0, 40, 40), piece("missing", QColor(), 60, 0, 40, 40)});
    ASSERT_FALSE(image.isNull());
    const double scale = image.width() / 108.0;
    EXPECT_TRUE(near(image.pixelColor(int((4 + 20) * scale), image.height() / 2), Qt::blue));
    EXPECT_TRUE(near(image.pixelColor(int((4 + 80) * scale), image.height() / 2), Qt::white));
}

TEST_F(CanvasDrawingTest, SavesThePreviewAndRecordsItsPath) {
    const qint64 first = createCanvas(library->catalog(), "one", {});
    const qint64 canvas = createCanvas(library->catalog(), "seven", {});
    saveCanvasPreview(*library, canvas, {piece("a", Qt::red, 0, 0, 0, 50)});
    EXPECT_FALSE(previewPath(canvas));

    saveCanvasPreview(*library, canvas, {piece("a", Qt::red, 0, 0, 100, 50)});
    const QString expected = QString("derivatives/board_%1_preview.jpg").arg(canvas);
    EXPECT_EQ(previewPath(canvas), expected);
    EXPECT_FALSE(previewPath(first));
    EXPECT_EQ(QImage(library->root() + "/" + expected).size(), QSize(440, 236));
}

// A cut-out is the object alone: over a grey ground its own colour shows, not its colour darkened
// by the grey, and around it lies the ground itself, not the photograph's light board nor its dark
// edge. The PDF, read back, shows the same.
class CanvasCutouts : public CanvasDrawingTest {
protected:
    void SetUp() override {
        CanvasDrawingTest::SetUp();
        const qint64 object = library->catalog().writer().write([&](Connection& db) {
            db.execute("INSERT INTO objects (uid, sha256, original_path, filename) VALUES ('oval', '00ff', "
                       "'/o.jpg', 'oval.jpg')");
            return db.lastInsertRowId();
        });
        // A light board with a dark strip along its left edge, as a board's edge shows in a shot.
        QImage photograph(400, 300, QImage::Format_RGB32);
        photograph.fill(QColor(236, 234, 230));
        {
            QPainter painter(&photograph);
            painter.fillRect(0, 0, 40, 300, QColor(40, 38, 36));
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(200, 120, 60));
            painter.drawEllipse(QRectF(110, 70, 180, 140));
        }
        ASSERT_TRUE(photograph.save(library->root() + "/pictures/oval.png"));
        library->catalog().writer().write([&](Connection& db) {
            db.execute(
                "INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'preview', 'pictures/oval.png')",
                {object});
        });
        oval.objectID = object;
        oval.imagePath = "pictures/oval.png";
        oval.wMm = 40;
        oval.hMm = 30;
    }
    CanvasPiece oval;
    const QColor grey = QColor::fromRgbF(0.4613, 0.4613, 0.4613);
};

TEST_F(CanvasCutouts, TheObjectAloneLiesOnTheGround) {
    const auto drawn = [&](bool cutouts) {
        QImage page(160, 120, QImage::Format_RGB32);
        page.fill(grey);
        QPainter painter(&page);
        drawPieces(*library, {oval}, painter, 4, QPointF(0, 0),
                   cutouts ? boardSilhouettes(*library, {oval}) : PieceSilhouettes());
        return page;
    };
    const QImage cut = drawn(true), plain = drawn(false);
    EXPECT_TRUE(near(cut.pixelColor(80, 60), QColor(200, 120, 60))) << "the object keeps its colour";
    EXPECT_TRUE(near(plain.pixelColor(80, 60), QColor(92, 55, 28)))
        << "without a cut-out the grey darkens it";
    EXPECT_TRUE(near(cut.pixelColor(20, 60), grey)) << "the board beside the object is not drawn";
    EXPECT_TRUE(near(cut.pixelColor(6, 60), grey)) << "nor the board's dark edge";
    EXPECT_LT(plain.pixelColor(6, 60).red(), 30) << "which the whole photograph brings";
}

// The silhouette lies a little within the object's edge, so that no fringe of the board comes with
// it; cut out, the object still spans its own width and height, as a plate at true scale must.
TEST_F(CanvasCutouts, TheObjectKeepsItsTrueSize) {
    QImage page(400, 300, QImage::Format_RGB32);
    page.fill(grey);
    {
        QPainter painter(&page);
        // At the photograph's own 10 pixels per millimetre: the oval spans 180 × 140 pixels.
        drawPieces(*library, {oval}, painter, 10, QPointF(0, 0), boardSilhouettes(*library, {oval}));
    }
    const auto object = [&](int x, int y) { return !near(page.pixelColor(x, y), grey); };
    int across = 0, down = 0;
    for (int x = 0; x < page.width(); ++x)
        across += object(x, 140);
    for (int y = 0; y < page.height(); ++y)
        down += object(200, y);
    EXPECT_NEAR(across, 180, 2);
    EXPECT_NEAR(down, 140, 2);
}

// A silhouette found on another thing in the photograph (here the board's dark edge) would cut the
// object away: the piece is drawn whole instead, the grey over it, and is never left out.
TEST_F(CanvasCutouts, ASilhouetteBesideTheObjectLeavesItWhole) {
    oval.objectBox = QRectF(11, 7, 18, 14);
    QImage elsewhere(400, 300, QImage::Format_ARGB32_Premultiplied);
    elsewhere.fill(Qt::transparent);
    QPainter(&elsewhere).fillRect(0, 0, 40, 300, Qt::white);
    ASSERT_TRUE(elsewhere.save(library->root() + "/pictures/elsewhere.png"));
    const auto centre = [&](const QString& silhouette) {
        QImage page(160, 120, QImage::Format_RGB32);
        page.fill(grey);
        {
            QPainter painter(&page);
            drawPieces(*library, {oval}, painter, 4, QPointF(0, 0), {{oval.objectID, silhouette}});
        }
        return page.pixelColor(80, 60);
    };
    EXPECT_TRUE(near(centre("pictures/elsewhere.png"), QColor(92, 55, 28))) << "drawn whole";
    const QString own = boardSilhouettes(*library, {oval}).at(oval.objectID);
    EXPECT_TRUE(near(centre(own), QColor(200, 120, 60))) << "cut out by its own silhouette";
}

TEST_F(CanvasCutouts, TheGroundOfThePDFStaysBesideTheObject) {
    CanvasPDFOptions options;
    options.scaleBar = false;
    options.greyLevel = grey.redF();
    const QString pdf = dir.filePath("grey.pdf");
    exportCanvasPDF(*library, {oval}, options, pdf);
    QProcess render;
    render.start("pdftoppm", {"-r", "100", "-png", "-singlefile", pdf, dir.filePath("grey")});
    ASSERT_TRUE(render.waitForFinished(60000));
    const QImage page(dir.filePath("grey.png"));
    ASSERT_FALSE(page.isNull());
    // The 40 mm photograph is centred on the 120 mm page, 10 mm below its top.
    const auto at = [&](double xMm, double yMm) {
        return page.pixelColor(int((xMm + 40) * 100 / 25.4), int((yMm + 10) * 100 / 25.4));
    };
    EXPECT_TRUE(near(at(20, 15), QColor(200, 120, 60))) << "the object";
    for (const double x : {1.5, 5.0, 38.0})
        EXPECT_TRUE(near(at(x, 15), grey)) << "the ground at " << x << " mm, not the photograph's";
    EXPECT_TRUE(near(at(-20, 15), grey)) << "the page's ground";
}

// The plain export is the objects alone over the given background: the page the options export makes
// with everything else off, white beneath.
TEST_F(CanvasCutouts, ThePlainExportIsTheObjectsOverTheirBackground) {
    QImage table(300, 200, QImage::Format_RGB32);
    table.fill(QColor(90, 140, 200));
    QDir(library->root()).mkpath("canvas-backgrounds");
    ASSERT_TRUE(table.save(library->root() + "/canvas-backgrounds/table.png"));
    const CanvasBackground background{"canvas-backgrounds/table.png", -20, -10, 80, 50, false};
    const auto rendered = [&](const QString& name) {
        QProcess render;
        render.start("pdftoppm",
                     {"-r", "50", "-png", "-singlefile", dir.filePath(name + ".pdf"), dir.filePath(name)});
        EXPECT_TRUE(render.waitForFinished(60000));
        return QImage(dir.filePath(name + ".png"));
    };
    exportCanvasPDF(*library, {oval}, background, dir.filePath("plain.pdf"));
    CanvasPDFOptions options;
    options.scaleBar = false;
    options.background = background;
    exportCanvasPDF(*library, {oval}, options, dir.filePath("options.pdf"));
    const QImage plain = rendered("plain"), chosen = rendered("options");
    ASSERT_FALSE(plain.isNull());
    EXPECT_EQ(plain, chosen);
    // The 80 mm background centred on the narrowest page, 120 mm wide, with 10 mm above and below.
    EXPECT_NEAR(plain.width() * 25.4 / 50, 120, 1) << "the narrowest page";
    EXPECT_NEAR(plain.height() * 25.4 / 50, 70, 1);
    EXPECT_TRUE(near(plain.pixelColor(int(5 * 50 / 25.4), int(5 * 50 / 25.4)), Qt::white))
        << "a white ground";
    EXPECT_TRUE(near(plain.pixelColor(int(25 * 50 / 25.4), int(15 * 50 / 25.4)), QColor(90, 140, 200)))
        << "the background";
}

// Objects are packed by their measured boxes while their photographs are far larger, so each lies
// under the photographs of the others: in the PDF each object shows, and no other photograph's
// ground lies beside it.
TEST_F(CanvasDrawingTest, EveryObjectShowsInThePDFThoughTheirPhotographsOverlap) {
    QImage photograph(400, 200, QImage::Format_RGB32);
    photograph.fill(QColor(210, 210, 210));
    QPainter(&photograph).fillRect(180, 80, 40, 40, QColor(30, 30, 30));
    ASSERT_TRUE(photograph.save(library->root() + "/pictures/square.png"));
    // 100 × 50 mm photographs, the dark square 10 mm wide at their middle, the squares 6 mm apart.
    CanvasPiece left = piece("square", QColor(), 0, 0, 100, 50),
                right = piece("square", QColor(), 16, 0, 100, 50);
    left.objectID = 1, right.objectID = 2;
    left.objectBox = right.objectBox = QRectF(45, 20, 10, 10);
    const QString pdf = dir.filePath("plate.pdf");
    CanvasPDFOptions objectsAlone;
    objectsAlone.scaleBar = false;
    exportCanvasPDF(*library, {left, right}, objectsAlone, pdf);

    QProcess render;
    render.start("pdftoppm", {"-r", "100", "-png", "-singlefile", pdf, dir.filePath("plate")});
    ASSERT_TRUE(render.waitForFinished(60000));
    const QImage page(dir.filePath("plate.png"));
    ASSERT_FALSE(page.isNull());
    // The page holds the photographs, 116 mm from (0, 0), 10 mm from its left and top edges.
    const auto grey = [&](double xMm, double yMm) {
        return qGray(page.pixel(int((xMm + 10) * 100 / 25.4), int((yMm + 10) * 100 / 25.4)));
    };
    EXPECT_LT(grey(50, 25), 80) << "the left object is hidden";
    EXPECT_LT(grey(66, 25), 80) << "the right object is hidden";
    // Each object is drawn with 2 mm of its own ground; beyond that, and between them, the page.
    for (const double x : {40.0, 58.0, 78.0})
        EXPECT_GT(grey(x, 25), 245) << "a photograph's ground lies beside the objects at " << x;
    EXPECT_NEAR(page.width() * 25.4 / 100, 136, 0.5) << "the page holds the photographs";
}

// What of a piece's photograph is drawn, on the stage and on paper alike: the measured object with
// 2 mm of its ground, never beyond the photograph; all of it when nothing was measured.
TEST(CanvasPieceBody, TheMeasuredObjectWithALittleOfItsGround) {
    struct Case {
        const char* what;
        std::optional<QRectF> objectBox;
        QRectF shown;
    };
    const std::vector<Case> cases{
        {"nothing measured", std::nullopt, QRectF(0, 0, 100, 50)},
        {"an object in the middle", QRectF(45, 20, 10, 10), QRectF(43, 18, 14, 14)},
        {"an object at the photograph's edge", QRectF(0, 40, 20, 10), QRectF(0, 38, 22, 12)},
    };
    for (const Case& c : cases) {
        CanvasPiece piece;
        piece.wMm = 100;
        piece.hMm = 50;
        piece.objectBox = c.objectBox;
        EXPECT_EQ(piece.shownBody(), c.shown) << c.what;
    }
}
