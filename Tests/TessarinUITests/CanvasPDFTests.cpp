#include "ReferenceReaders.h"
#include "TestPaths.h"

#include "TessarinCatalog/Canvas/CanvasFileError.h"
#include "TessarinCatalog/Canvas/CanvasPDF.h"
#include "TessarinCatalog/Canvas/CanvasPieces.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessarin;

namespace {

constexpr int kCanvasDpi = 150;

class CanvasPDFTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::shared_ptr<TessarinLibrary> library;

    void SetUp() override { library = TessarinLibrary::open(dir.filePath("lib"), true); }

    void sql(const QString& statement, const SqlArgs& args = {}) const {
        library->catalog().writer().write([&](Connection& db) { db.execute(statement, args); });
    }
    // An object whose preview is a dark rectangle of the given size, at 10 pixels per millimetre
    // unless said otherwise.
    qint64 darkObject(const QString& name, double widthMm, double heightMm, int pxPerMm = 10) const {
        const qint64 object = library->catalog().writer().write([&](Connection& db) {
            db.execute(
                "INSERT INTO objects (uid, sha256, original_path, filename) VALUES (?, '00ff', '/o.jpg', ?)",
                {name, name + ".jpg"});
            return db.lastInsertRowId();
        });
        const QString path = QString("derivatives/preview_%1.png").arg(object);
        QDir(library->root()).mkpath("derivatives");
        QImage image(int(widthMm * pxPerMm), int(heightMm * pxPerMm), QImage::Format_RGB32);
        image.fill(QColor(20, 20, 20));
        EXPECT_TRUE(image.save(library->root() + "/" + path));
        sql("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'preview', ?)", {object, path});
        sql("INSERT INTO calibrations (object_id, px_per_mm, ref_pixel_length, ref_real_mm) VALUES (?, ?, "
            "?, 10)",
            {object, pxPerMm, pxPerMm * 10});
        return object;
    }
    std::vector<CanvasPiece> pieces(const std::vector<qint64>& objects) const {
        return canvasPieces(*library, {}, objects).pieces;
    }
    static QString tool(const QString& name) {
        const QString found = QStandardPaths::findExecutable(name);
        EXPECT_FALSE(found.isEmpty())
            << name.toStdString() << " (poppler-utils) is needed: run scripts/install-deps.sh";
        return found;
    }
    QImage render(const QString& pdf) const {
        QProcess run;
        run.start(tool("pdftoppm"),
                  {"-r", QString::number(kCanvasDpi), "-png", "-singlefile", pdf, dir.filePath("page")});
        EXPECT_TRUE(run.waitForFinished(60000));
        return QImage(dir.filePath("page.png")).convertToFormat(QImage::Format_RGB32);
    }
    static QString text(const QString& pdf) {
        QProcess run;
        run.start(tool("pdftotext"), {"-layout", pdf, "-"});
        EXPECT_TRUE(run.waitForFinished(60000));
        return QString::fromUtf8(run.readAllStandardOutput());
    }
};

// The longest run of dark pixels along a row or a column of the page.
int darkRun(const QImage& page, bool alongRow, int at) {
    int best = 0, run = 0;
    const int length = alongRow ? page.width() : page.height();
    for (int i = 0; i < length; ++i) {
        const QRgb pixel = alongRow ? page.pixel(i, at) : page.pixel(at, i);
        run = qGray(pixel) < 80 ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

} // namespace

TEST_F(CanvasPDFTest, APiecePrintsAtTrueSizeOnAPageSizedByTheCanvas) {
    const std::vector<CanvasPiece> one = pieces({darkObject("tile", 80, 60)});
    ASSERT_EQ(one.size(), 1u);
    const QString pdf = test::outputDir("pdf") + "/canvas one piece.pdf";
    exportCanvasPDF(*library, one, CanvasPDFOptions{}, pdf);

    const QImage page = render(pdf);
    ASSERT_FALSE(page.isNull());
    const double pxPerMm = kCanvasDpi / 25.4;
    // 120 × 94 mm: 20 mm beside the piece, 10 above, 10 and the scale bar's 14 below.
    EXPECT_NEAR(page.width() / pxPerMm, 120, 0.5);
    EXPECT_NEAR(page.height() / pxPerMm, 94, 0.5);
    const int middleRow = int((10 + 30) * pxPerMm), middleColumn = int(60 * pxPerMm);
    EXPECT_NEAR(darkRun(page, true, middleRow) / pxPerMm, 80, 80 * 0.005);
    EXPECT_NEAR(darkRun(page, false, middleColumn) / pxPerMm, 60, 60 * 0.005);
    EXPECT_EQ(qGray(page.pixel(5, 5)), 255) << "a white ground by default";

    const QString words = text(pdf);
    EXPECT_TRUE(words.contains("2 cm")) << words.toStdString();
    EXPECT_TRUE(words.contains("True scale when printed at 100 %"));
}

// The page holds the whole photograph a piece is drawn from, not only the object measured on it.
TEST_F(CanvasPDFTest, ThePageHoldsThePiecesFrames) {
    // A 300 × 200 mm photograph whose object, measured, is 150 × 100 mm in its middle.
    const qint64 board = darkObject("board", 300, 200);
    sql("UPDATE objects SET auto_dims_json = ? WHERE id = ?",
        {QStringLiteral(R"({"bbox":{"h":1000,"w":1500,"x":750,"y":500},"imgH":2000,"imgW":3000})"), board});
    const std::vector<CanvasPiece> one = pieces({board});
    ASSERT_EQ(one.size(), 1u);
    const QString pdf = test::outputDir("pdf") + "/canvas measured object.pdf";
    exportCanvasPDF(*library, one, CanvasPDFOptions{}, pdf);
    const QImage page = render(pdf);
    ASSERT_FALSE(page.isNull());
    const double pxPerMm = kCanvasDpi / 25.4;
    // 10 mm beside the photograph on either side; 10 above, 10 and the scale bar's 14 below.
    EXPECT_NEAR(page.width() / pxPerMm, 320, 0.5);
    EXPECT_NEAR(page.height() / pxPerMm, 234, 0.5);
}

// A wide canvas widens the page and lengthens the scale bar; a narrow one keeps the least page.
TEST_F(CanvasPDFTest, TheScaleBarAndThePageFollowTheCanvasWidth) {
    struct Case {
        const char* name;
        double widthMm;
        double pageWidthMm;
        double barMm;
        const char* caption;
    };
    const Case cases[] = {{"wide", 400, 420, 100, "10 cm"}, {"narrow", 10, 120, 5, "5 mm"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CanvasPiece> one = pieces({darkObject(c.name, c.widthMm, 10, 4)});
        ASSERT_EQ(one.size(), 1u);
        const QString pdf = dir.filePath(QString("%1.pdf").arg(c.name));
        exportCanvasPDF(*library, one, CanvasPDFOptions{}, pdf);
        const QImage page = render(pdf);
        const double pxPerMm = kCanvasDpi / 25.4;
        EXPECT_NEAR(page.width() / pxPerMm, c.pageWidthMm, 0.5);
        // The bar runs from 10 mm, 3 mm below the canvas band (10 above the piece, 10 below it).
        EXPECT_NEAR(darkRun(page, true, int((10 + 10 + 10 + 3.6) * pxPerMm)) / pxPerMm, c.barMm, 0.5);
        EXPECT_TRUE(text(pdf).contains(c.caption)) << text(pdf).toStdString();
    }
}

TEST_F(CanvasPDFTest, TitleNamesNumbersIndexAndGreyGroundAreOnThePage) {
    const qint64 a = darkObject("alpha", 30, 20), b = darkObject("beta", 30, 20);
    std::vector<CanvasPiece> two = pieces({a, b});
    ASSERT_EQ(two.size(), 2u);
    two[1].title = QStringLiteral("Rim sherd");
    // No size can be read for an object without an automatic measurement.
    CanvasPDFOptions options;
    options.title = QStringLiteral("Plate 4");
    options.objectNames = true;
    options.numbered = true;
    options.greyLevel = 0.4613;
    options.grid = true;
    const QString pdf = test::outputDir("pdf") + "/canvas plate 4.pdf";
    exportCanvasPDF(*library, two, options, pdf);

    const QString words = text(pdf);
    for (const char* expected : {"Plate 4", "alpha.jpg", "Rim sherd", "no scale", "1", "2"})
        EXPECT_TRUE(words.contains(QString::fromUtf8(expected))) << expected << "\n" << words.toStdString();
    EXPECT_FALSE(words.contains("beta.jpg")) << "a title replaces the file name";
    const QImage page = render(pdf);
    EXPECT_NEAR(qGray(page.pixel(page.width() - 3, page.height() - 3)), 118, 3)
        << "the grey fills the whole page, bands included";
}

TEST_F(CanvasPDFTest, NothingToPrintOrNowhereToWriteIsRefused) {
    const QString target = dir.filePath("empty.pdf");
    try {
        exportCanvasPDF(*library, {}, CanvasPDFOptions{}, target);
        FAIL() << "an empty canvas was written";
    } catch (const CanvasFileError& error) {
        EXPECT_EQ(error.kind(), CanvasFileError::Case::cannotWrite);
    }
    EXPECT_FALSE(QFile::exists(target));
    const std::vector<CanvasPiece> one = pieces({darkObject("tile", 10, 10)});
    EXPECT_THROW(exportCanvasPDF(*library, one, CanvasPDFOptions{}, dir.filePath("no/such/folder/x.pdf")),
                 CanvasFileError);
}

TEST(CanvasPDFNumbers, NumbersAvoidNamesAndEachOtherAndFallBackToTopLeft) {
    const double d = 2.82842712474619;
    const QRectF box(10, 10, 20, 20);
    struct Case {
        const char* what;
        std::vector<QRectF> claimed;
        QPointF expected;
    } cases[] = {
        {"free: top left", {}, {10 - d, 10 - d}},
        {"top left taken: top right", {QRectF(0, 0, 8, 8)}, {30 + d, 10 - d}},
        {"top row taken: bottom left", {QRectF(0, 0, 40, 8)}, {10 - d, 30 + d}},
        {"all but bottom right", {QRectF(0, 0, 40, 8), QRectF(0, 30, 12, 10)}, {30 + d, 30 + d}},
        {"all blocked: top left", {QRectF(0, 0, 40, 8), QRectF(0, 30, 40, 10)}, {10 - d, 10 - d}},
    };
    for (const Case& c : cases) {
        const std::vector<QPointF> placed = placeNumbers({box}, c.claimed);
        ASSERT_EQ(placed.size(), 1u) << c.what;
        EXPECT_NEAR(placed[0].x(), c.expected.x(), 1e-9) << c.what;
        EXPECT_NEAR(placed[0].y(), c.expected.y(), 1e-9) << c.what;
    }
    // Two equal boxes side by side: the second number avoids the first one's circle.
    const std::vector<QPointF> pair = placeNumbers({QRectF(10, 10, 4, 4), QRectF(14, 10, 4, 4)}, {});
    EXPECT_EQ(pair[0], QPointF(10 - d, 10 - d));
    EXPECT_NE(pair[1], QPointF(14 - d, 10 - d));
}

// The canvas PDF as the PDF tools read it: sound, every font embedded, and each page box the page's
// laid-out size (not rounded to whole points), with the piece still 10 mm below the title band.
class ReadersCanvasPdf : public CanvasPDFTest {};

TEST_F(ReadersCanvasPdf, ThePageBoxIsThePageAsLaidOut) {
    TESSARIN_SKIP_UNLESS_READY(test::missingPdfReaders());
    const std::vector<CanvasPiece> one = pieces({darkObject("tile", 80, 60)});
    ASSERT_EQ(one.size(), 1u);
    struct Case {
        const char* name;
        std::optional<QString> title;
        bool names;
        double height;
        double top;
    };
    // 94 mm: 10 above the piece, 10 and the scale bar's 14 below; a title adds 12, names 5.
    const Case cases[] = {{"plain", std::nullopt, false, 94, 10},
                          {"titled", QStringLiteral("Plate 2"), false, 106, 22},
                          {"named", QStringLiteral("Plate 3"), true, 111, 22}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CanvasPDFOptions options;
        options.title = c.title;
        options.objectNames = c.names;
        const QString pdf = test::outputDir("pdf") + "/canvas " + c.name + ".pdf";
        exportCanvasPDF(*library, one, options, pdf);
        EXPECT_EQ(test::pdfProblems(pdf, QSizeF(120, c.height)).join(u'\n').toStdString(), "");
        const QImage page = render(pdf);
        const double pxPerMm = kCanvasDpi / 25.4;
        int firstDark = 0;
        while (firstDark < page.height() && qGray(page.pixel(int(60 * pxPerMm), firstDark)) > 128)
            ++firstDark;
        EXPECT_NEAR(firstDark / pxPerMm, c.top, 0.2) << "the piece keeps its place from the top edge";
    }
}

// Two photographs of 40 pixels to the millimetre (1016 ppi) side by side make a plate larger than
// the page's ground is composed at; each is still drawn at its own resolution.
TEST_F(ReadersCanvasPdf, EachPieceKeepsItsPicturesResolution) {
    TESSARIN_SKIP_UNLESS_READY(test::missingPdfReaders());
    std::vector<CanvasPiece> two =
        pieces({darkObject("left", 100, 75, 40), darkObject("right", 100, 75, 40)});
    ASSERT_EQ(two.size(), 2u);
    two[1].x = two[0].x + 110;
    two[1].y = two[0].y;
    const QString pdf = test::outputDir("pdf") + "/canvas fine pieces.pdf";
    exportCanvasPDF(*library, two, CanvasPDFOptions{}, pdf);
    EXPECT_EQ(test::pdfProblems(pdf, QSizeF(230, 109)).join(u'\n').toStdString(), "");
    const std::vector<double> resolutions = test::pdfPictureResolutions(pdf);
    const auto fine =
        std::count_if(resolutions.begin(), resolutions.end(), [](double ppi) { return ppi > 1016 * 0.98; });
    EXPECT_EQ(fine, 2) << "one picture at the photographs' 1016 ppi for each piece";
}
