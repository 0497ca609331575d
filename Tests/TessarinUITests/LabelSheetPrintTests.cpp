// Label sheets printed to PDF: the QR codes read back to their payloads, and the text block's rules.
#include "ReferenceReaders.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/PlaceLabels/PlaceLabels.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>
#include <set>

using namespace tessarin;

namespace {

// Makes label sheets as PDF bytes and reads them back with outside programs, so the checks rest on
// what a reader of the page gets and not on the drawing code's own account. QR codes are rendered
// to images and decoded by two readers, text is extracted with pdftotext, and the document's
// structure is checked with qpdf and pdfinfo. Where text has to be cut, the expected cut is worked
// out from PlaceLabels::textWidth and the width of the column beside the code. Tests that need
// records use a fresh in-memory catalogue, and the others build their labels by hand.
class PrintedLabels : public ::testing::Test {
protected:
    std::unique_ptr<Catalog> catalog = Catalog::inMemory();

    // Three nested places and two objects give five labels in all. Object 1 has no metadata, so
    // its label has only the file's own data to draw on, while object 2 has a value for each line
    // of the text block.
    void SetUp() override {
        catalog->writer().write([](Connection& db) {
            db.execute(
                "INSERT INTO places (id, uid, number, name, parent_id) VALUES (1, 'ROOM', 1, 'Room 1', "
                "NULL), "
                "(2, 'SHELFB', 2, 'Shelf B', 1), (3, 'BOX7', 7, 'Box 7 of the long winter campaign', 2)");
            db.execute("INSERT INTO objects (id, uid, sha256, original_path, filename) VALUES "
                       "(1, 'obj-one', 's1', '/x/IMG_0042.JPG', 'IMG_0042.JPG'), (2, 'obj-two', 's2', "
                       "'/x/b.tif', 'b.tif')");
        });
        setMetadata(*catalog, {{2, "inventory_no", "KM 1234:5"},
                               {2, "object_type", "Brooch"},
                               {2, "material", "Bronze"},
                               {2, "site", "Hill fort"},
                               {2, "context", "Layer 3"},
                               {2, "find_lat", "60.17"},
                               {2, "find_lon", "24.94"}});
    }
};

// The QR codes of every page as two readers see them: zxing and zbarimg.
struct ReadCodes {
    // Multisets, so that a code read twice or a repeated payload read once shows up as a
    // difference; the order of pages and codes does not matter.
    std::multiset<QString> zxing, zbar;
};

ReadCodes readQRCodes(const QByteArray& pdf, const QString& keptAs) {
    // Failures in here are EXPECT and not ASSERT, because a gtest ASSERT returns without a value
    // and so cannot stand in a function that returns one.
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    EXPECT_FALSE(pdftoppm.isEmpty()) << "pdftoppm (poppler-utils) is needed: run scripts/install-deps.sh";
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    EXPECT_FALSE(zbarimg.isEmpty()) << "zbarimg (zbar-tools) is needed: run scripts/install-deps.sh";
    QTemporaryDir dir;
    QFile file(dir.filePath("labels.pdf"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    // Closed before the renderer starts, so that buffered bytes are on disk when the other process
    // opens the file.
    file.close();
    QProcess render;
    // At 400 dots per inch a millimetre is about 15.7 pixels. The last argument is only a prefix:
    // pdftoppm adds the page number and the extension, hence the page*.png pattern below.
    render.start(pdftoppm, {"-r", "400", "-gray", "-png", file.fileName(), dir.filePath("page")});
    EXPECT_TRUE(render.waitForFinished(60000));
    ReadCodes found;
    for (const QString& name : QDir(dir.path()).entryList({"page*.png"}, QDir::Files, QDir::Name)) {
        // One byte per pixel is what the Lum format below expects. The view only points into this
        // image, so the page must stay alive and unchanged until the codes are read.
        const QImage page = QImage(dir.filePath(name)).convertToFormat(QImage::Format_Grayscale8);
        page.save(test::outputDir("labels") + "/" + keptAs + "-" + name);
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::QRCode);
        // The row length is passed on its own because QImage pads each row to a multiple of four
        // bytes: a page 3307 pixels wide takes 3308 bytes a row, and reading it without the
        // padding would skew the picture.
        const ZXing::ImageView view(page.constBits(), page.width(), page.height(), ZXing::ImageFormat::Lum,
                                    int(page.bytesPerLine()));
        for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints))
            found.zxing.insert(QString::fromStdWString(result.text()));
        QProcess zbar;
        // The order of the options counts: every kind of barcode is switched off first, then QR
        // alone is switched on. With --raw the payload comes without the name of its kind in
        // front, so it can be compared as it is.
        zbar.start(zbarimg, {"--quiet", "--raw", "-Sdisable", "-Sqrcode.enable", dir.filePath(name)});
        EXPECT_TRUE(zbar.waitForFinished(60000));
        // Each code comes on a line of its own, so this relies on payloads without line breaks.
        for (const QString& line :
             QString::fromUtf8(zbar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
            found.zbar.insert(line);
    }
    return found;
}

// Runs a poppler tool over the PDF and returns what it printed.
QString popplerOutput(const QString& tool, const QByteArray& pdf, QStringList arguments) {
    const QString program = QStandardPaths::findExecutable(tool);
    EXPECT_FALSE(program.isEmpty()) << tool.toStdString() << " (poppler-utils) is needed";
    QTemporaryDir dir;
    QFile file(dir.filePath("labels.pdf"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();
    QProcess process;
    // The closing "-" makes the tool write to standard output instead of a file. The arguments are
    // taken by value because the file name and the dash are appended to them here.
    process.start(program, arguments << file.fileName() << "-");
    EXPECT_TRUE(process.waitForFinished(60000));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Checks that `cut`, a printed line holding "…", is `text` cut by letters to fill the width w at
// `size`: what is kept fits with the "…", and one more letter of the text (past any spaces) would not.
void expectCutToFill(const QString& text, const QString& cut, bool atStart, bool bold, double size,
                     double w) {
    const QChar ellipsis(0x2026);
    ASSERT_EQ(cut.count(ellipsis), 1) << cut.toStdString();
    EXPECT_TRUE(atStart ? cut.startsWith(ellipsis) : cut.endsWith(ellipsis)) << cut.toStdString();
    // Spaces next to the "…" are dropped as well, so that the rest can be found in the text as it
    // stands.
    const QString kept = QString(cut).remove(ellipsis).trimmed();
    // A text may repeat itself, so the search starts from the side that was kept: the last match
    // for a cut at the start, the first for a cut at the end.
    const qsizetype at = atStart ? text.lastIndexOf(kept) : text.indexOf(kept);
    ASSERT_GE(at, 0) << "cut line not from the text: " << cut.toStdString();
    QString longer;
    // Builds the next longer cut. With "Box 117" cut at its start to "117", the step back passes
    // the space and takes the "x", giving "…x 117"; cut at its end to "Box", it gives "Box 1…". A
    // space alone would not do, since the cut line may have dropped it.
    if (atStart) {
        qsizetype from = at - 1;
        while (from > 0 && text[from] == ' ')
            --from;
        longer = QString(ellipsis) + text.mid(from);
    } else {
        qsizetype to = at + kept.size();
        while (to < text.size() && text[to] == ' ')
            ++to;
        longer = text.mid(at, to + 1 - at) + ellipsis;
    }
    EXPECT_GT(PlaceLabels::textWidth(longer, bold, size), w)
        << "room left beside " << cut.toStdString() << ": " << longer.toStdString() << " fits";
    // The small allowance takes up rounding in the measured widths.
    EXPECT_LE(PlaceLabels::textWidth(atStart ? QString(ellipsis) + kept : kept + ellipsis, bold, size),
              w + 1e-6)
        << cut.toStdString();
}

// The width of the text column beside the QR code, and the unit u.
double textColumnWidth(PlaceLabels::Size size) {
    const PlaceLabels::SizeFacts& f = PlaceLabels::facts(size);
    // The unit is 1 mm on the small label and 29/15, about 1.93 mm, on the others, which makes the
    // code's side 15u come to 15 mm or 29 mm.
    const double u = size == PlaceLabels::Size::small ? 1 : 29.0 / 15;
    const double q = 15 * u;
    // Takes off the margin left of the code, equal to the one above and below it, then the code,
    // then 3u of space. For a small label of about 38 × 21 mm that is 38 - 3 - 15 - 3 = 17 mm; for
    // a large one of about 99 × 38 mm it is 99 - 4.5 - 29 - 5.8 = 59.7 mm.
    return f.width - (f.height - q) / 2 - q - 3 * u;
}

} // namespace

// No blank sheet either: a document whose page tree is empty.
TEST(PlaceLabelSheets, AnEmptyListGivesASoundPdfWithNoPages) {
    const QByteArray pdf = PlaceLabels::pdf({}, {}, {});
    ASSERT_TRUE(pdf.startsWith("%PDF")) << pdf.toStdString();
    // Placed after the first check, so the PDF header is tested even where qpdf is not installed.
    TESSARIN_SKIP_UNLESS_READY(test::missingTool("qpdf"));
    const QString file = test::outputDir("pdf") + QStringLiteral("/labels of nothing.pdf");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(pdf);
    out.close();
    const test::ProgramRun check = test::runProgram("qpdf", {"--check", file});
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString() << check.errors.toStdString();
    EXPECT_EQ(test::runProgram("qpdf", {"--show-npages", file}).output.trimmed(), "0");
}

TEST(PlaceLabelSheets, CoordinatesArePrintedWholeOnOneLine) {
    // A find spot kept with six decimals, the most the find form stores.
    for (const QString& coordinates :
         {QStringLiteral("56.178565, 14.438312"), QStringLiteral("-33.856784, -151.215297")})
        for (const PlaceLabels::Size size : PlaceLabels::allSizes) {
            SCOPED_TRACE((PlaceLabels::facts(size).rawValue + " " + coordinates).toStdString());
            const PlaceLabels::Label label{"TESSARIN-OBJECT:L:O", "KM 1234:5", "Brooch, Bronze",
                                           "Hill fort · Layer 3", coordinates};
            PlaceLabels::Options options;
            options.size = size;
            // All lines are on, so the coordinates have to fit in the fullest text block.
            options.name = options.path = options.coordinates = true;
            options.cutPathAtStart = false;
            const QString text = popplerOutput("pdftotext", PlaceLabels::pdf({label}, options, {}), {"-raw"});
            EXPECT_TRUE(text.contains(coordinates)) << text.toStdString();
            // Looks at the whole label: no other line may have been cut to make room either.
            EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
        }
}

TEST(PlaceLabelSheets, InventoryNumbersShrinkToTheirFloorBeforeTheyAreCut) {
    struct Layout {
        const char* name;
        bool withLines;
    };
    for (const QString& number : {QStringLiteral("KM 40123:17"), QStringLiteral("KM 22014:1234")})
        for (const PlaceLabels::Size size : PlaceLabels::allSizes)
            for (const Layout layout : {Layout{"text block", true}, Layout{"number alone", false}}) {
                SCOPED_TRACE(
                    (PlaceLabels::facts(size).rawValue + " " + layout.name + " " + number).toStdString());
                const PlaceLabels::Label label{"TESSARIN-OBJECT:L:O", number, "Brooch, Bronze",
                                               "Hill fort · Layer 3", ""};
                PlaceLabels::Options options;
                options.size = size;
                options.name = options.path = layout.withLines;
                options.cutPathAtStart = false;
                const QString text =
                    popplerOutput("pdftotext", PlaceLabels::pdf({label}, options, {}), {"-raw"});
                // In the block a number shrinks to 0.62 of its size at most (alone, to 2.2 mm), then
                // it is cut: the medium column is too narrow for these at that floor.
                const double u = size == PlaceLabels::Size::small ? 1 : 29.0 / 15;
                // The number is bold and 3.4u high in the block, so its floor is 0.62 × 3.4 = 2.1
                // mm on the small label and about 4.1 mm on the others. A number that fits the
                // column at that height must come out whole.
                const bool whole =
                    !layout.withLines ||
                    PlaceLabels::textWidth(number, true, 0.62 * 3.4 * u) <= textColumnWidth(size);
                // Pins the computed answer to the known layouts, so a change in fonts or label
                // sizes that shifts which case is cut is noticed here and does not quietly change
                // what the next checks expect.
                EXPECT_EQ(whole, !(layout.withLines && size == PlaceLabels::Size::medium));
                EXPECT_EQ(text.contains(number), whole) << text.toStdString();
                EXPECT_EQ(text.contains(QChar(0x2026)), !whole) << text.toStdString();
            }
}

// A path cut at its start keeps its end, the place's own name, on one line; cut at its end it wraps
// onto two lines and the second is cut.
TEST(PlaceLabelSheets, LongPathsKeepTheirEndOnOneLineOrTakeTwoLines) {
    struct Case {
        const char* name;
        bool cutAtStart;
        int pathLines;
    };
    const QString path = QString::fromUtf8(
        "Main store of the regional archive › Basement storage wing › Room 2.14 › Shelf C3 › Box 117");
    const QChar ellipsis(0x2026);
    const std::vector<Case> cases = {{"cut at its start", true, 1}, {"cut at its end", false, 2}};
    for (const Case& c : cases)
        for (const PlaceLabels::Size size : PlaceLabels::allSizes) {
            SCOPED_TRACE((PlaceLabels::facts(size).rawValue + " " + c.name).toStdString());
            const PlaceLabels::Label label{"TESSARIN-PLACE:L:P", "000117", "Box 117", path, ""};
            PlaceLabels::Options options;
            options.size = size;
            options.name = options.path = true;
            options.cutPathAtStart = c.cutAtStart;
            const QString text = popplerOutput("pdftotext", PlaceLabels::pdf({label}, options, {}), {"-raw"});
            // pdftotext ends a page with a form feed, which would otherwise count as a line.
            QStringList lines;
            for (const QString& line : text.split('\n'))
                if (!line.trimmed().remove(QChar('\f')).isEmpty())
                    lines << line.trimmed();
            // The number and the name take one line each, so the label has three lines when the
            // path is cut at its start and four when it is cut at its end.
            ASSERT_EQ(lines.size(), 2 + c.pathLines) << text.toStdString();
            EXPECT_EQ(lines[0], "000117");
            EXPECT_EQ(lines[1], "Box 117");
            if (c.cutAtStart) {
                EXPECT_TRUE(lines[2].startsWith(ellipsis)) << lines[2].toStdString();
                EXPECT_TRUE(lines[2].endsWith("Shelf C3 › Box 117")) << lines[2].toStdString();
            } else {
                // The first of the two lines is an untouched beginning of the path; only the
                // second may carry the "…".
                EXPECT_TRUE(path.startsWith(lines[2])) << lines[2].toStdString();
                EXPECT_TRUE(lines[3].endsWith(ellipsis)) << lines[3].toStdString();
            }
        }
}

// A name too long for its two lines keeps as many letters as the line holds, not whole words only:
// one letter more would not fit. Place labels keep the name's end, object labels its beginning.
TEST(PlaceLabelSheets, ALongNameIsCutByLettersToFillItsLine) {
    const QString name = QStringLiteral("Box 7 of the long winter campaign at Kalvsviksstranden in the outer "
                                        "archipelago near Hogsbyholmen and the old customs house");
    const QChar ellipsis(0x2026);
    for (const bool cutAtStart : {true, false})
        for (const PlaceLabels::Size size : PlaceLabels::allSizes) {
            const PlaceLabels::SizeFacts& f = PlaceLabels::facts(size);
            SCOPED_TRACE((f.rawValue + (cutAtStart ? " cut at start" : " cut at end")).toStdString());
            // The path is left empty and switched off, so the name has only the number above it.
            const PlaceLabels::Label label{"TESSARIN-PLACE:L:P", "000007", name, "", ""};
            PlaceLabels::Options options;
            options.size = size;
            options.name = true;
            options.path = false;
            options.cutPathAtStart = cutAtStart;
            const QByteArray pdf = PlaceLabels::pdf({label}, options, {});
            const QString text = popplerOutput("pdftotext", pdf, {"-raw"});
            // The code is read as well, since a long name set beside it must not run into it.
            EXPECT_EQ(readQRCodes(pdf, "long-name-" + f.rawValue + (cutAtStart ? "-start" : "-end")).zxing,
                      std::multiset<QString>{label.payload});
            QString cut;
            for (const QString& line : text.split('\n'))
                if (line.contains(ellipsis))
                    cut = line.trimmed();
            ASSERT_FALSE(cut.isEmpty()) << text.toStdString();
            // The number and a name of two lines fit at full size: the name is set at 2.5u.
            const double u = size == PlaceLabels::Size::small ? 1 : 29.0 / 15;
            // The name is not bold and keeps its full height, 2.5 mm on the small label and about
            // 4.8 mm on the others. Measuring at another height would make the next letter seem to
            // fit, or the kept text seem too wide.
            expectCutToFill(name, cut, cutAtStart, false, 2.5 * u, textColumnWidth(size));
        }
}

// A line of its own that is too wide even at its smallest (0.62 of its size in the block, 2.2 mm
// for a number alone) stays one line and is cut by letters to fill it.
TEST(PlaceLabelSheets, OneLineEntriesTooWideStayOneLineCutByLetters) {
    const QString longNumber = QStringLiteral("KM 40123:17 KM 40123:18 KM 40123:19 KM 40123:20 KM 40123:21");
    const QString longPath = QString::fromUtf8("Main store of the regional archive › Basement storage wing › "
                                               "Room 2.14 › Shelf C3 › Box 117 › Tray 4 › Compartment 12");
    const QString longCoordinates = QStringLiteral("-33.856784123456789012345, -151.215297345678901234567");
    struct Case {
        const char* name;
        PlaceLabels::Label label;
        bool withLines;
        bool coordinates;
        bool cutAtStart;
        // The entry expected to be cut, whole and as given in the label; the other entries are
        // short enough to stay as they are.
        QString cutText;
        bool bold;
        double sizeAtU; // the entry's size in the block, in units u; 0 for a number alone
        // Empty entries take no line. The path case has no name, so the number and the path make
        // 2; the coordinates case has number, name and coordinates, so 3; the number alone prints
        // nothing else, not even its name.
        int lines;
    };
    const std::vector<Case> cases = {
        {"number in the block",
         {"TESSARIN-OBJECT:L:O", longNumber, "Brooch", "", ""},
         true,
         false,
         false,
         longNumber,
         true,
         3.4,
         2},
        {"number alone",
         {"TESSARIN-OBJECT:L:O", longNumber, "Brooch", "", ""},
         false,
         false,
         false,
         longNumber,
         true,
         0,
         1},
        {"path kept at its end",
         {"TESSARIN-PLACE:L:P", "000117", "", longPath, ""},
         true,
         false,
         true,
         longPath,
         false,
         1.9,
         2},
        {"coordinates",
         {"TESSARIN-OBJECT:L:O", "KM 1:2", "Brooch", "", longCoordinates},
         true,
         true,
         false,
         longCoordinates,
         false,
         1.9,
         3},
    };
    const QChar ellipsis(0x2026);
    for (const Case& c : cases)
        for (const PlaceLabels::Size size : PlaceLabels::allSizes) {
            const PlaceLabels::SizeFacts& f = PlaceLabels::facts(size);
            SCOPED_TRACE((f.rawValue + " " + c.name).toStdString());
            PlaceLabels::Options options;
            options.size = size;
            options.name = options.path = c.withLines;
            options.coordinates = c.coordinates;
            options.cutPathAtStart = c.cutAtStart;
            const QByteArray pdf = PlaceLabels::pdf({c.label}, options, {});
            const QString text = popplerOutput("pdftotext", pdf, {"-raw"});
            QStringList lines;
            for (const QString& line : text.split('\n'))
                if (!line.trimmed().remove(QChar('\f')).isEmpty())
                    lines << line.trimmed();
            // A long entry that wrapped instead of being cut would raise this count.
            EXPECT_EQ(lines.size(), c.lines) << text.toStdString();
            QString cut;
            for (const QString& line : lines)
                if (line.contains(ellipsis))
                    cut = line;
            ASSERT_FALSE(cut.isEmpty()) << text.toStdString();
            // Needed for both kinds of floor worked out below. A number alone starts at 4.6u and
            // shrinks in proportion to the column, but not below 2.2 mm: if it measured 136 mm at
            // full height against a column of 17 mm, it would shrink to 0.58 mm, so 2.2 mm holds
            // and it is cut.
            const double u = size == PlaceLabels::Size::small ? 1 : 29.0 / 15;
            const double w = textColumnWidth(size);
            // Everything else fits at full size, so the entry is set at its floor.
            const double drawn =
                c.sizeAtU > 0 ? 0.62 * c.sizeAtU * u
                              : std::max(4.6 * u * w / PlaceLabels::textWidth(c.cutText, true, 4.6 * u), 2.2);
            expectCutToFill(c.cutText, cut, c.cutAtStart, c.bold, drawn, w);
        }
    // The code is read once more beside a path that fills its line, this time with the options'
    // own size and cut.
    const PlaceLabels::Label place{"TESSARIN-PLACE:L:P", "000117", "", longPath, ""};
    PlaceLabels::Options options;
    options.name = options.path = true;
    EXPECT_EQ(readQRCodes(PlaceLabels::pdf({place}, options, {}), "one-line-path").zxing,
              std::multiset<QString>{place.payload});
}

// No title, author, producer or dates, neither in the document's information nor in its XMP.
TEST(PlaceLabelSheets, TheDocumentCarriesNoDescriptiveEntries) {
    TESSARIN_SKIP_UNLESS_READY(test::missingPdfReaders());
    PlaceLabels::Options options;
    options.name = options.path = true;
    const QString file = test::outputDir("pdf") + QStringLiteral("/labels without entries.pdf");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(PlaceLabels::pdf({{"TESSARIN-PLACE:L:P", "000001", "Room 1", "Room 1", ""}}, options, {}));
    out.close();
    const test::ProgramRun info = test::runProgram("pdfinfo", {file});
    ASSERT_EQ(info.exitCode, 0) << info.errors.toStdString();
    // Checked first, so that an output without any entries, as from a reader that printed nothing,
    // cannot pass as a document free of them.
    EXPECT_TRUE(info.output.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.output.toStdString();
    for (const char* entry :
         {"Title", "Subject", "Keywords", "Author", "Creator", "Producer", "CreationDate", "ModDate"})
        EXPECT_FALSE(info.output.contains(QRegularExpression(QStringLiteral("(^|\\n)%1:").arg(entry))))
            << info.output.toStdString();
    // The XMP is searched for its own tag names, and the case matters: title and creator are
    // written small there, unlike the entries above.
    const test::ProgramRun meta = test::runProgram("pdfinfo", {"-meta", file});
    for (const char* entry : {"title", "creator", "Producer", "CreatorTool", "CreateDate", "ModifyDate"})
        EXPECT_FALSE(meta.output.contains(QLatin1String(entry))) << meta.output.toStdString();
    // The problems are joined into one string, so a failure prints them instead of a count. The
    // size is A4 in millimetres.
    EXPECT_EQ(test::pdfProblems(file, QSizeF(210, 297)).join(u'\n').toStdString(), "");
}

TEST(PlaceLabelSheets, WrappingFillsGreedilyAndTheLastLineTakesTheRest) {
    // Exactly two of the four-letter words fit; the 0.01 added below keeps rounding from pushing
    // the second one out.
    const double wide = PlaceLabels::textWidth("aaaa bbbb", false, 2.5);
    EXPECT_EQ(PlaceLabels::wrapped("aaaa bbbb cccc dddd", false, 2.5, wide + 0.01, 2),
              (std::vector<QString>{"aaaa bbbb", "cccc dddd"}));
    // The last allowed line takes three words although only two fit. Wrapping itself never
    // shortens, so cutting to the width is left to a later step.
    EXPECT_EQ(PlaceLabels::wrapped("aaaa bbbb cccc dddd eeee", false, 2.5, wide + 0.01, 2),
              (std::vector<QString>{"aaaa bbbb", "cccc dddd eeee"}));
    EXPECT_EQ(PlaceLabels::wrapped("aaaa bbbb cccc", false, 2.5, 0.1, 1),
              (std::vector<QString>{"aaaa bbbb cccc"}));
    // A word wider than the line still gets a line to itself, and the limit of 5 is a ceiling: two
    // words give two lines, with no empty ones added.
    EXPECT_EQ(PlaceLabels::wrapped("aaaa bbbb", false, 2.5, 0.1, 5), (std::vector<QString>{"aaaa", "bbbb"}));
}

TEST(PlaceLabelSheets, AStopBeforeALabelGivesNoPdf) {
    const std::vector<PlaceLabels::Label> labels(
        3, PlaceLabels::Label{"TESSARIN-PLACE:L:P", "000001", "", "", ""});
    int asked = 0;
    // The stop says yes the second time it is asked, with three labels to draw. The result is then
    // empty and not a PDF of the labels drawn so far.
    EXPECT_TRUE(PlaceLabels::pdf(labels, {}, [&asked] { return ++asked == 2; }).isEmpty());
    EXPECT_TRUE(PlaceLabels::pdf(labels, {}, [] { return false; }).startsWith("%PDF"));
}

TEST_F(PrintedLabels, EveryQRCodeReadsBackToItsPayload) {
    struct Case {
        const char* name;
        PlaceLabels::Size size;
        bool withText;
        int startAt;
    };
    const Case cases[] = {{"small-numbers", PlaceLabels::Size::small, false, 62},
                          {"medium-text", PlaceLabels::Size::medium, true, 1},
                          {"large-text", PlaceLabels::Size::large, true, 14}};
    // Place 1 with everything inside gives three labels, and the two objects bring them to five.
    auto labels = placeLabels(*catalog, 1, true);
    for (const auto& label : objectLabels(*catalog, {1, 2}))
        labels.push_back(label);
    std::multiset<QString> payloads;
    for (const auto& label : labels)
        payloads.insert(label.payload);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceLabels::Options options;
        options.size = c.size;
        options.name = options.path = options.coordinates = c.withText;
        // Crop marks are on in each case, so the codes have to be readable with the marks on the
        // sheet.
        options.cropMarks = true;
        options.startAt = c.startAt;
        const QByteArray pdf = PlaceLabels::pdf(labels, options, {});
        ASSERT_TRUE(pdf.startsWith("%PDF"));
        // Five labels from position 62 of 65, or from the last of 14, run onto a second sheet.
        EXPECT_EQ(QString::fromLatin1(pdf).count(QRegularExpression("/Type\\s*/Page[^s]")),
                  c.startAt == 1 ? 1 : 2);
        const ReadCodes read = readQRCodes(pdf, c.name);
        // The readers are compared separately, so a code that only one of them can read fails.
        // Equal multisets mean that each label was read exactly once and nothing else on the sheet
        // was taken for a code.
        EXPECT_EQ(read.zxing, payloads);
        EXPECT_EQ(read.zbar, payloads);
    }
}

// Label sheets in every size as the PDF tools read them: sound, fonts embedded, A4 exactly.
class ReadersLabelSheetPdf : public PrintedLabels {};

TEST_F(ReadersLabelSheetPdf, EverySizeGivesSoundA4Sheets) {
    TESSARIN_SKIP_UNLESS_READY(test::missingPdfReaders());
    auto labels = placeLabels(*catalog, 1, true);
    for (const auto& label : objectLabels(*catalog, {1, 2}))
        labels.push_back(label);
    for (const PlaceLabels::Size size :
         {PlaceLabels::Size::small, PlaceLabels::Size::medium, PlaceLabels::Size::large}) {
        PlaceLabels::Options options;
        options.size = size;
        options.name = options.path = options.coordinates = true;
        options.cropMarks = true;
        // The number of the size goes into the file name, so the sheets of one size do not
        // overwrite those of another and all stay for a look afterwards.
        const QString file = test::outputDir("pdf") + QStringLiteral("/labels %1.pdf").arg(int(size));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(PlaceLabels::pdf(labels, options, {}));
        // Closed first, because the readers open the file by its name and need all of it on disk.
        out.close();
        EXPECT_EQ(test::pdfProblems(file, QSizeF(210, 297)).join(u'\n').toStdString(), "") << int(size);
    }
}
