// Contact sheets written to PDF, read back by poppler: pages, headings, captions and page numbers.
#include "ModelFixture.h"
#include "ReferenceReaders.h"
#include "TestPaths.h"

#include "TessarinCatalog/ContactSheet/ContactSheet.h"
#include "TessarinCatalog/ContactSheet/ContactSheetLayout.h"
#include "TessarinCatalog/PlaceLabels/PlaceLabels.h"
#include "TessarinCatalog/Places/PlaceMoves.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace tessarin;

namespace {

// Exports contact sheets from a temporary catalogue to PDF and checks them through what outside
// tools read back, so the tests rest on the written file and not on the layout's own figures. The
// fixture supplies objects with a picture on disk and a helper that runs a poppler program and
// returns its text. Each export test makes its objects first, then exports them, then reads the
// file. A last test needs no catalogue: it checks the shortening of a caption directly, at widths
// measured in the same font.
class ContactSheetPrintTest : public ModelTest {
protected:
    // Only standard output is returned, so pdftotext has to be given "-" as its output file. The
    // checks in here are EXPECTs: a missing program or a run of over a minute fails the test but
    // lets it go on with whatever text there is.
    QString poppler(const QString& tool, QStringList arguments) {
        const QString program = QStandardPaths::findExecutable(tool);
        EXPECT_FALSE(program.isEmpty()) << tool.toStdString() << " (poppler-utils) is needed";
        QProcess process;
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    // An object with a 120 × 80 pixel preview, so that its cell has a picture.
    qint64 pictured(const QString& name) {
        // The id comes first because the picture's file name is built from it, which keeps two
        // objects from sharing one file.
        const qint64 id = addObject(name);
        const QString path = QStringLiteral("derivatives/preview_%1.png").arg(id);
        QDir(library->root()).mkpath("derivatives");
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(QColor(120, 90, 60));
        EXPECT_TRUE(image.save(library->root() + "/" + path));
        // The stored path is relative to the library's root, while the image itself is saved under
        // the full path.
        sql("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'preview', ?)", {id, path});
        return id;
    }
};

} // namespace

TEST_F(ContactSheetPrintTest, PagesHeadingCaptionsAndPageNumbersReadBack) {
    std::vector<qint64> ids;
    // Numbering starts at 1, so a name tells its object's position: sherd_16.jpg is the sixteenth.
    for (int i = 1; i <= 17; ++i)
        ids.push_back(pictured(QStringLiteral("sherd_%1.jpg").arg(i, 2, 10, QLatin1Char('0'))));
    ContactSheetOptions options;
    options.columns = 4;
    options.heading = QStringLiteral("Shelf A · trench 4");
    const QString file = QDir(library->root()).filePath("sheet.pdf");
    EXPECT_EQ(exportContactSheet(*library, ids, options, file, {}), 17);
    QFile::copy(file, test::outputDir("sheets") + "/contact-sheet.pdf");

    // The line break in the pattern ends the number, so 20 pages would not pass for 2.
    EXPECT_TRUE(poppler("pdfinfo", {file}).contains(QRegularExpression("Pages:\\s+2\\n")));
    EXPECT_TRUE(poppler("pdfinfo", {file}).contains(QRegularExpression("Page size:.*\\(A4\\)")));
    // The same number after -f and -l limits the reading to that one page.
    const QString first = poppler("pdftotext", {"-f", "1", "-l", "1", file, "-"});
    const QString second = poppler("pdftotext", {"-f", "2", "-l", "2", file, "-"});
    for (const QString& page : {first, second}) {
        EXPECT_TRUE(page.contains("Shelf A · trench 4")) << "the heading on every page";
        EXPECT_TRUE(page.contains("Contact sheet · not to scale"));
    }
    EXPECT_TRUE(first.contains("sherd_01.jpg"));
    EXPECT_TRUE(first.contains("sherd_16.jpg"));
    // Four columns hold sixteen objects on the first page, in four rows, so the seventeenth is the
    // first to move on.
    EXPECT_FALSE(first.contains("sherd_17.jpg"));
    EXPECT_TRUE(second.contains("sherd_17.jpg")) << "the seventeenth object on a page of its own";
    // pdftotext may close up the spaces of the small page number.
    EXPECT_TRUE(first.contains(QRegularExpression("\\b1 ?/ ?2\\b")));
    // The word boundaries keep a longer number from matching, such as 12/2 for 2/2.
    EXPECT_TRUE(second.contains(QRegularExpression("\\b2 ?/ ?2\\b")));
}

// A contact sheet on A4 as the PDF tools read it: sound, its fonts embedded, A4 to the hundredth of
// a millimetre on every page.
class ReadersContactSheetPdf : public ContactSheetPrintTest {};

TEST_F(ReadersContactSheetPdf, EveryPageIsSoundAndA4) {
    TESSARIN_SKIP_UNLESS_READY(test::missingPdfReaders());
    std::vector<qint64> ids;
    for (int i = 1; i <= 9; ++i)
        ids.push_back(pictured(QStringLiteral("pot_%1.jpg").arg(i)));
    ContactSheetOptions options;
    options.columns = 2;
    options.heading = QStringLiteral("Store 2 · drawer 7");
    const QString file = QDir(library->root()).filePath("read-back.pdf");
    ASSERT_EQ(exportContactSheet(*library, ids, options, file, {}), 9);
    // The problems are joined into one string, so a failure prints them all and an empty string
    // means none were found. The size is in millimetres.
    EXPECT_EQ(test::pdfProblems(file, QSizeF(210, 297)).join(u'\n').toStdString(), "");
}

// The place line is shortened as every caption line is: whole where it fits its column, else cut at
// its end behind "…".
TEST_F(ContactSheetPrintTest, APlaceIsPrintedWholeWhereItFitsAndElseCutAtItsEnd) {
    struct Case {
        const char* name;
        QString room;
        int columns;
        bool whole;
    };
    const std::vector<Case> cases = {
        {"a short place in four columns", "Store 2", 4, true},
        {"a long room name in four columns", "Store room of the eastern wing, upper floor", 4, false},
        {"a short place in eight columns", "Store 2", 8, false},
    };
    const qint64 coin = pictured(QStringLiteral("coin.jpg"));
    const QString ellipsis = QString::fromUtf8("…");
    // Each case takes three ids from its own ten: room 10, shelf 11 and box 12, then 20 to 22,
    // then 30 to 32. The rows therefore never collide, though earlier cases' places stay in the
    // table.
    for (qint64 room = 10; const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new room with its shelf and box for each case; the coin moves into the box.
        sql("INSERT INTO places (id, uid, number, name, parent_id) VALUES (?, ?, ?, ?, NULL), "
            "(?, ?, ?, 'Shelf C4', ?), (?, ?, ?, 'Box 12', ?)",
            {room, QStringLiteral("ROOM%1").arg(room), room, c.room, room + 1,
             QStringLiteral("SHELF%1").arg(room), room + 1, room, room + 2, QStringLiteral("BOX%1").arg(room),
             room + 2, room + 1});
        moveObjects(catalog(), {coin}, room + 2, std::nullopt, std::nullopt, QStringLiteral("2026-01-05"),
                    std::nullopt);
        room += 10;
        ContactSheetOptions options;
        options.columns = c.columns;
        // With these lines off and no heading set, the place is the first line of text in the PDF,
        // which is the line read below.
        options.filename = options.measurements = options.pageNumbers = false;
        options.place = true;
        const QString file = QDir(library->root()).filePath("places.pdf");
        ASSERT_EQ(exportContactSheet(*library, {coin}, options, file, {}), 1);
        const QString printed = poppler("pdftotext", {"-raw", file, "-"}).split('\n').value(0).trimmed();
        const QString full = QString::fromUtf8("%1 · Shelf C4 · Box 12").arg(c.room);
        if (c.whole) {
            EXPECT_EQ(printed, full);
            continue;
        }
        // This must hold before going on, because the next step takes off the last character as
        // the ellipsis.
        ASSERT_TRUE(printed.endsWith(ellipsis)) << printed.toStdString();
        // Trimming drops a space left before the ellipsis when the cut falls between two words.
        const QString kept = printed.chopped(1).trimmed();
        // An empty text is a prefix of any other, so the check below would pass without this one.
        EXPECT_FALSE(kept.isEmpty());
        EXPECT_TRUE(full.startsWith(kept)) << printed.toStdString();
    }
}

// The limits are measured and not written as numbers, so the cases sit exactly on the edge
// whatever the font's widths are.
TEST(SheetCaptionFitting, ATextIsCutAtItsEndUntilItFitsWithItsEllipsis) {
    const QString place = QString::fromUtf8("Room North · Shelf C4 · Box 12");
    const double whole = PlaceLabels::textWidth(place, false, 2.3);
    // The width includes the ellipsis, since that is what has to fit: at exactly this width
    // "Room…" stays, and 0.01 less costs one more letter, giving "Roo…".
    const double room = PlaceLabels::textWidth(QString::fromUtf8("Room…"), false, 2.3);
    const double first = PlaceLabels::textWidth(QString::fromUtf8("R…"), false, 2.3);
    struct Case {
        const char* what;
        double width;
        QString expected;
    };
    const Case cases[] = {
        {"fits: unchanged, no ellipsis", whole, place},
        {"cut to its first word", room, QString::fromUtf8("Room…")},
        {"a hair short of its first word", room - 0.01, QString::fromUtf8("Roo…")},
        {"its first character", first, QString::fromUtf8("R…")},
        {"not even the first character with the ellipsis: empty", first - 0.01, QString()},
    };
    // The size and the false flag must match those given to textWidth above, where they stand in
    // the other order. A null QString equals an empty one, so the last case accepts either.
    for (const Case& c : cases)
        EXPECT_EQ(fitted(place, c.width, 2.3, false), c.expected) << c.what;
}
