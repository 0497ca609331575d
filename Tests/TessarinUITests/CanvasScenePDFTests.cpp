#include "TestPaths.h"

#include "Pictures/SceneGenerator.h"
#include "TessarinCatalog/Canvas/CanvasArrangement.h"
#include "TessarinCatalog/Canvas/CanvasPDF.h"
#include "TessarinCatalog/Canvas/CanvasPieces.h"
#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Scale/BoardCalibration.h"
#include "TessarinCatalog/Scale/ObjectBox.h"
#include "TessarinCatalog/Scale/ObjectFinding.h"
#include "TessarinCore/Geometry/Geometry.h"

#include <QDir>
#include <QImage>
#include <QLineF>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtMath>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

using namespace tessarin;
using namespace tessarin::test;

namespace {

// One object in the middle of a small board, photographed from above at 10 pixels a millimetre.
Scenes::Scene onBoard(unsigned seed, Synthetic::Kind kind, double lengthMm, double breadthMm,
                      double angleDeg) {
    Scenes::Scene scene;
    scene.seed = seed;
    scene.references = Scenes::References::board;
    Synthetic::Shot& shot = scene.shot;
    shot.name = QStringLiteral("object %1").arg(seed);
    shot.kind = kind;
    shot.lengthMm = lengthMm;
    shot.breadthMm = breadthMm;
    shot.angleDeg = angleDeg;
    shot.board = SheetModel::PMINI;
    shot.boardAtMm = {-50, -75};
    shot.pxPerMm = 10;
    shot.tiltPct = 2;
    shot.width = 3000;
    shot.height = 2000;
    shot.detail = 0.6;
    shot.seed = seed;
    scene.description =
        QStringLiteral("%1 × %2 mm at %3° on a small board").arg(lengthMm).arg(breadthMm).arg(angleDeg);
    return scene;
}

// Photographs of objects on boards put through the Measure step (the board read, the object found)
// and laid on a canvas as the catalogue resolves them; the canvas's PDF read back as the PDF tools
// read it.
class CanvasScenePDF : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::shared_ptr<TessarinLibrary> library = TessarinLibrary::open(dir.filePath("library"), true);

    struct Measured {
        qint64 id = 0;
        AutoDims dims;
    };

    Measured measure(const Scenes::Scene& scene) {
        QDir().mkpath(dir.filePath("photos"));
        const Scenes::Written written = Scenes::write(scene, dir.filePath("photos"));
        const ImportResult imported = importFiles(*library, {written.jpeg}, std::nullopt);
        EXPECT_EQ(imported.importedIDs.size(), 1u);
        Measured measured{imported.importedIDs.empty() ? 0 : imported.importedIDs.front(), {}};
        EXPECT_TRUE(std::holds_alternative<RectifyRecipe>(detectBoard(*library, measured.id, std::nullopt)))
            << scene.description.toStdString();
        const std::optional<AutoDims> dims = detectObject(*library, measured.id, std::nullopt);
        EXPECT_TRUE(dims && dims->lengthMm) << scene.description.toStdString();
        measured.dims = dims.value_or(AutoDims{});
        return measured;
    }
};

constexpr int pageDpi = 300;
constexpr double pagePerMm = pageDpi / 25.4;
const QColor cardGrey = QColor::fromRgbF(0.4613, 0.4613, 0.4613);

QImage rendered(const QString& pdf) {
    QProcess run;
    run.start("pdftoppm", {"-r", QString::number(pageDpi), "-png", "-singlefile", pdf, pdf + ".page"});
    EXPECT_TRUE(run.waitForFinished(120000));
    return QImage(pdf + ".page.png").convertToFormat(QImage::Format_RGB32);
}

QString pdfText(const QString& pdf, const QStringList& how = {"-layout"}) {
    QProcess run;
    run.start("pdftotext", how + QStringList{pdf, "-"});
    EXPECT_TRUE(run.waitForFinished(60000));
    return QString::fromUtf8(run.readAllStandardOutput());
}

// The words of a page with their boxes' middles, in millimetres from the page's top left.
std::vector<std::pair<QString, QPointF>> pdfWords(const QString& pdf) {
    std::vector<std::pair<QString, QPointF>> words;
    const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    const QString text = pdfText(pdf, {"-bbox"});
    for (auto match = word.globalMatch(text); match.hasNext();) {
        const auto m = match.next();
        const double toMm = 25.4 / 72;
        words.push_back(
            {m.captured(5), QPointF((m.captured(1).toDouble() + m.captured(3).toDouble()) / 2 * toMm,
                                    (m.captured(2).toDouble() + m.captured(4).toDouble()) / 2 * toMm)});
    }
    return words;
}

// The pixels of a rendered page that differ from its ground, and their spread along their longest
// direction, in millimetres.
struct Drawn {
    std::vector<QPoint> pixels;
    double lengthMm = 0;
};

Drawn drawnOn(const QImage& page, QColor ground, const QRect& within) {
    Drawn drawn;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                    std::abs(c.blue() - ground.blue()) >
                45)
                drawn.pixels.push_back({x, y});
        }
    if (drawn.pixels.size() < 2)
        return drawn;
    double mx = 0, my = 0;
    for (const QPoint& p : drawn.pixels)
        mx += p.x(), my += p.y();
    mx /= double(drawn.pixels.size()), my /= double(drawn.pixels.size());
    double xx = 0, yy = 0, xy = 0;
    for (const QPoint& p : drawn.pixels)
        xx += (p.x() - mx) * (p.x() - mx), yy += (p.y() - my) * (p.y() - my),
            xy += (p.x() - mx) * (p.y() - my);
    const double angle = 0.5 * std::atan2(2 * xy, xx - yy);
    double lowest = 1e9, highest = -1e9;
    for (const QPoint& p : drawn.pixels) {
        const double along = (p.x() + 0.5 - mx) * std::cos(angle) + (p.y() + 0.5 - my) * std::sin(angle);
        lowest = std::min(lowest, along), highest = std::max(highest, along);
    }
    drawn.lengthMm = (highest - lowest + 1) / pagePerMm;
    return drawn;
}

// The pieces' plate without a scale bar, on a grey ground of that level or on white, saved as a PDF
// and as its rendering under the name given, and read back as rendered.
QImage plate(const TessarinLibrary& library, const std::vector<CanvasPiece>& pieces,
             std::optional<double> greyLevel, const QString& name) {
    CanvasPDFOptions options;
    options.scaleBar = false;
    options.greyLevel = greyLevel;
    const QString pdf = outputDir("pdf") + "/canvas " + name + ".pdf";
    exportCanvasPDF(library, pieces, options, pdf);
    const QImage page = rendered(pdf);
    page.save(outputDir("canvas") + "/" + name + ".png");
    return page;
}

// Where a canvas point lands on the PDF's page, in millimetres, for pieces whose frames span
// `content` and a page without a title.
QPointF onPage(QPointF canvasMm, const QRectF& content) {
    const double width = std::max(content.width() + 20, 120.0);
    return canvasMm - QPointF(content.left() - (width - content.width()) / 2, content.top() - 10);
}

} // namespace

// A coin laid in the crook of a pin that crosses the plate aslant: each number takes the first free
// corner of its own object's box, the coin's its top left though the pin lies there, since numbers
// keep off names and other numbers, not other objects.
TEST_F(CanvasScenePDF, EachNumberTakesTheFirstCornerFreeOfNamesAndNumbersWhateverObjectLiesThere) {
    // Up to the right on the picture, whichever way the plane's turn runs.
    Scenes::Scene pinScene = onBoard(32, Synthetic::Kind::nail, 56, 4, 45);
    const Homography toPicture = Geometry::invertHomography(Synthetic::toPlaneOf(pinScene.shot));
    const Point middle = Geometry::applyHomography(toPicture, {0, 0});
    const Point tip = Geometry::applyHomography(
        toPicture, {20 * std::cos(qDegreesToRadians(45.0)), 20 * std::sin(qDegreesToRadians(45.0))});
    if ((tip.x - middle.x) * (tip.y - middle.y) > 0)
        pinScene.shot.angleDeg = -45;
    const Measured pin = measure(pinScene), coin = measure(onBoard(33, Synthetic::Kind::coin, 22, 22, 0));
    std::vector<CanvasPiece> pieces = canvasPieces(*library, {}, {pin.id, coin.id}).pieces;
    ASSERT_EQ(pieces.size(), 2u);
    // The coin's box's top-left corner 4 mm down and right of the pin's middle, so that a number at
    // that corner would stand on the pin.
    const QRectF pinBody = *bodyExtent({pieces[0]});
    CanvasPiece& coinPiece = pieces[1];
    const QRectF coinBody = *bodyExtent({coinPiece});
    const QPointF corner = pinBody.center() + QPointF(2.83, 2.83);
    coinPiece.x += corner.x() - coinBody.left();
    coinPiece.y += corner.y() - coinBody.top();
    const QRectF content = *extent(pieces);
    const QRectF coinOnPage(onPage(bodyExtent({coinPiece})->topLeft(), content), coinBody.size());

    CanvasPDFOptions options;
    options.scaleBar = false;
    const QString plain = outputDir("pdf") + "/canvas coin beside pin.pdf";
    exportCanvasPDF(*library, pieces, options, plain);
    const QImage page = rendered(plain);
    ASSERT_FALSE(page.isNull());
    const auto dark = [&](QPointF mm) { return qGray(page.pixel((mm * pagePerMm).toPoint())) < 200; };
    ASSERT_TRUE(dark(onPage(pinBody.center(), content))) << "the pin crosses the coin's corner";

    options.numbered = true;
    const QString numbered = outputDir("pdf") + "/canvas coin beside pin numbered.pdf";
    exportCanvasPDF(*library, pieces, options, numbered);
    rendered(numbered).save(outputDir("canvas") + "/coin beside pin numbered.png");
    // In reading order the pin, whose body's top lies higher, is 1 and the coin 2.
    const double bandBottom = content.height() + 20;
    std::map<QString, QPointF> numbers;
    for (const auto& [text, at] : pdfWords(numbered))
        if (at.y() < bandBottom && (text == "1" || text == "2"))
            numbers.emplace(text, at);
    ASSERT_EQ(numbers.size(), 2u);
    const QRectF pinOnPage(onPage(pinBody.topLeft(), content), pinBody.size());
    const double d = 2.82842712474619;
    for (const auto& [text, own] :
         {std::pair{QString("1"), pinOnPage}, std::pair{QString("2"), coinOnPage}}) {
        SCOPED_TRACE(text.toStdString());
        const QPointF topLeft = own.topLeft() - QPointF(d, d);
        EXPECT_LT(QLineF(numbers.at(text), topLeft).length(), 0.8)
            << "the number stands at its object's top left corner";
    }
    EXPECT_TRUE(dark(coinOnPage.topLeft() - QPointF(d, d))) << "the coin's number stands on the pin";
}

// An iron nail lying aslant, on the grey card ground of a plate: printed at its measured length, with
// no pale rim of the board it lay on round it; its index line gives the length and width measured.
TEST_F(CanvasScenePDF, AnAslantNailPrintsAtItsMeasuredSizeWithoutItsGroundsRim) {
    const Scenes::Scene scene = onBoard(31, Synthetic::Kind::nail, 57.9, 6, 38);
    const Measured nail = measure(scene);
    ASSERT_TRUE(nail.dims.lengthMm && nail.dims.breadthMm);
    const std::vector<CanvasPiece> pieces = canvasPieces(*library, {}, {nail.id}).pieces;
    ASSERT_EQ(pieces.size(), 1u);

    const QImage page = plate(*library, pieces, cardGrey.redF(), "aslant nail on grey");
    ASSERT_FALSE(page.isNull());
    const Drawn drawn = drawnOn(page, cardGrey, page.rect().adjusted(2, 2, -2, -2));
    EXPECT_NEAR(drawn.lengthMm, *nail.dims.lengthMm, 0.01 * *nail.dims.lengthMm)
        << "the nail is printed at its measured length";
    // Round the nail, pixels lighter than the card are the board's paper brought along.
    int pale = 0;
    for (const QPoint& p : drawn.pixels)
        pale += qGray(page.pixel(p)) > qGray(cardGrey.rgb()) + 25;
    EXPECT_LT(pale, int(drawn.pixels.size() / 200)) << pale << " pale pixels of " << drawn.pixels.size();

    CanvasPDFOptions options;
    options.scaleBar = false;
    options.greyLevel = cardGrey.redF();
    options.numbered = true;
    const QString indexed = outputDir("pdf") + "/canvas aslant nail numbered.pdf";
    exportCanvasPDF(*library, pieces, options, indexed);
    const QString measuredSize =
        QString::asprintf("%.1f × %.1f mm", *nail.dims.lengthMm, *nail.dims.breadthMm);
    EXPECT_TRUE(pdfText(indexed).contains(measuredSize)) << measuredSize.toStdString();
}

// A copper coin on black velvet under light falling off across the board, its shadow cast beside it:
// on a grey card and on white paper it prints round at its measured size, with no ring of the
// velvet or of its shadow round it.
TEST_F(CanvasScenePDF, ALitCoinOnVelvetPrintsAtItsSizeWithNoRingOfItsGround) {
    Scenes::Scene scene = onBoard(34, Synthetic::Kind::coin, 24, 24, 0);
    scene.shot.ground = Synthetic::Ground::blackVelvet;
    scene.shot.shadowMm = {2, 1.5};
    scene.shot.shadowBlurMm = 1.5;
    scene.shot.falloff = 0.7;
    const Measured coin = measure(scene);
    ASSERT_TRUE(coin.dims.lengthMm);
    const std::vector<CanvasPiece> pieces = canvasPieces(*library, {}, {coin.id}).pieces;
    ASSERT_EQ(pieces.size(), 1u);

    for (const QColor& ground : {cardGrey, QColor(Qt::white)}) {
        SCOPED_TRACE(ground.name().toStdString());
        const QImage page =
            plate(*library, pieces, ground == Qt::white ? std::nullopt : std::optional<double>(ground.redF()),
                  "lit coin on " + ground.name());
        ASSERT_FALSE(page.isNull());
        const Drawn drawn = drawnOn(page, ground, page.rect().adjusted(2, 2, -2, -2));
        ASSERT_FALSE(drawn.pixels.empty());
        // On the card the coin differs from the ground by about twice what tells a pixel drawn, so
        // its edge is taken where the coin covers about half of it.
        if (ground == cardGrey) {
            EXPECT_NEAR(drawn.lengthMm, *coin.dims.lengthMm, 0.01 * *coin.dims.lengthMm)
                << "the coin is printed at its measured size";
        }
        // Round the coin's edge, nothing of the velvet or the shadow it lay on.
        QPointF centre;
        for (const QPoint& p : drawn.pixels)
            centre += QPointF(p) + QPointF(0.5, 0.5);
        centre /= double(drawn.pixels.size());
        const double edge = *coin.dims.lengthMm / 2 * pagePerMm;
        int ring = 0;
        for (const QPoint& p : drawn.pixels)
            ring += std::hypot(p.x() + 0.5 - centre.x(), p.y() + 0.5 - centre.y()) > edge + 0.3 * pagePerMm;
        EXPECT_LT(ring, int(drawn.pixels.size() / 500)) << ring << " pixels round the coin";
        // Just within its edge the coin keeps the colour it has a little further in, all round: no
        // rim of another colour, no speck of its ground.
        int unlike = 0, worst = 0;
        for (int degree = 0; degree < 360; degree += 3) {
            const QPointF along(std::cos(qDegreesToRadians(double(degree))),
                                std::sin(qDegreesToRadians(double(degree))));
            const QColor rim = page.pixelColor((centre + along * (edge - 0.3 * pagePerMm)).toPoint());
            const QColor in = page.pixelColor((centre + along * (edge - 1.2 * pagePerMm)).toPoint());
            const int apart = std::abs(rim.red() - in.red()) + std::abs(rim.green() - in.green()) +
                              std::abs(rim.blue() - in.blue());
            worst = std::max(worst, apart);
            unlike += apart > 60;
        }
        EXPECT_LE(unlike, 3) << "the coin's rim differs from its face (at worst by " << worst << ")";
    }
}

// The two halves of a broken sherd lying 8 mm apart on the board, measured as one object in a box
// drawn round both: the plate on a grey card shows both halves, each at its place.
TEST_F(CanvasScenePDF, BothHalvesOfASherdMeasuredInOneBoxArePrinted) {
    Scenes::Scene scene = onBoard(35, Synthetic::Kind::sherd, 36, 24, 0);
    scene.shot.centreMm = {0, -14};
    scene.shot.others.push_back({.kind = Synthetic::Kind::sherd,
                                 .lengthMm = 30,
                                 .breadthMm = 20,
                                 .angleDeg = 6,
                                 .centreMm = {3, 16}});
    const Synthetic::Photograph look = Synthetic::take(scene.shot);
    ASSERT_EQ(look.othersMm.size(), 1u);
    const Measured sherds = measure(scene);
    ASSERT_GT(sherds.dims.imgW, 0);
    // Where a point of the plane lies in the measured frame's pixels.
    const double toFrame = sherds.dims.imgW / look.image.width();
    std::vector<Point> both = look.outlineMm;
    both.insert(both.end(), look.othersMm.front().begin(), look.othersMm.front().end());
    QRectF around;
    for (const Point& mm : both) {
        const Point px = Geometry::applyHomography(look.toPicture, mm);
        around |= QRectF(px.x * toFrame, px.y * toFrame, 1, 1);
    }
    const double ground = 3 * 10 * toFrame;
    around.adjust(-ground, -ground, ground, ground);
    ASSERT_TRUE(saveBox(library->catalog(), sherds.id,
                        {around.x(), around.y(), around.width(), around.height()}, std::nullopt));

    const std::vector<CanvasPiece> pieces = canvasPieces(*library, {}, {sherds.id}).pieces;
    ASSERT_EQ(pieces.size(), 1u);
    const QImage page = plate(*library, pieces, cardGrey.redF(), "two halves of a sherd");
    ASSERT_FALSE(page.isNull());
    // Each half's middle, from the plane through the photograph to the piece's frame and the page.
    const CanvasPiece& piece = pieces.front();
    const QRectF content = *extent(pieces);
    for (const std::vector<Point>* half : {&look.outlineMm, &look.othersMm.front()}) {
        Point middle{0, 0};
        for (const Point& mm : *half)
            middle = {middle.x + mm.x / double(half->size()), middle.y + mm.y / double(half->size())};
        const Point px = Geometry::applyHomography(look.toPicture, middle);
        const QPointF inFrame(px.x / look.image.width() * piece.wMm, px.y / look.image.height() * piece.hMm);
        const QPointF at = onPage(QPointF(piece.x, piece.y) + inFrame, content) * pagePerMm;
        int drawn = 0, tried = 0;
        for (int dy = -10; dy <= 10; ++dy)
            for (int dx = -10; dx <= 10; ++dx, ++tried) {
                const QColor c = page.pixelColor(at.toPoint() + QPoint(dx, dy));
                drawn += std::abs(c.red() - cardGrey.red()) + std::abs(c.blue() - cardGrey.blue()) > 40;
            }
        EXPECT_GT(drawn, tried * 9 / 10) << "a half of the sherd is left off the plate";
    }
}
