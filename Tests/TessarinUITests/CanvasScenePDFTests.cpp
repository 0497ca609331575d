#include "TestPaths.h"

#include "Pictures/SceneGenerator.h"
#include "TessarinCatalog/Canvas/CanvasArrangement.h"
#include "TessarinCatalog/Canvas/CanvasPDF.h"
#include "TessarinCatalog/Canvas/CanvasPieces.h"
#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Scale/BoardCalibration.h"
#include "TessarinCatalog/Scale/ObjectFinding.h"
#include "TessarinCore/Geometry/Geometry.h"

#include <QDir>
#include <QImage>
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

// Where a canvas point lands on the PDF's page, in millimetres, for pieces whose bodies span
// `content` and a page without a title.
QPointF onPage(QPointF canvasMm, const QRectF& content) {
    const double width = std::max(content.width() + 20, 120.0);
    return canvasMm - QPointF(content.left() - (width - content.width()) / 2, content.top() - 10);
}

} // namespace

// A coin laid in the crook of a pin that crosses the plate aslant: the coin's number stands beside
// the coin, on nothing of the pin, and the pin's beside the pin.
TEST_F(CanvasScenePDF, EachNumberStandsByItsOwnObjectAndOnNoOther) {
    // Up to the right on the picture, whichever way the plane's turn runs.
    Scenes::Scene pinScene = onBoard(32, Synthetic::Kind::nail, 56, 4, 45);
    const Synthetic::Photograph look = Synthetic::take(pinScene.shot);
    const Point middle = Geometry::applyHomography(look.toPicture, {0, 0});
    const Point tip = Geometry::applyHomography(
        look.toPicture, {20 * std::cos(qDegreesToRadians(45.0)), 20 * std::sin(qDegreesToRadians(45.0))});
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
    const QRectF content = *bodyExtent(pieces);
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
    for (const auto& [text, own] :
         {std::pair{QString("1"), pinOnPage}, std::pair{QString("2"), coinOnPage}}) {
        SCOPED_TRACE(text.toStdString());
        const QPointF centre = numbers.at(text);
        const QRectF near = own.adjusted(-7, -7, 7, 7);
        EXPECT_TRUE(near.contains(centre)) << "the number stands by its own object";
        int under = 0;
        for (double dy = -2.8; dy <= 2.8; dy += 0.2)
            for (double dx = -2.8; dx <= 2.8; dx += 0.2)
                if (dx * dx + dy * dy <= 2.8 * 2.8)
                    under += dark(centre + QPointF(dx, dy));
        EXPECT_EQ(under, 0) << "the number's circle lies on another object";
    }
}
