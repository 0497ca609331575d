// The correlation tree in the contact-sheet dialog: its choices, its preview, and the PDF written
// with the window's notice.
#include "ModelFixture.h"
#include "ReferenceReaders.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/PlaceTree/PlaceTree.h"
#include "TessarinCatalog/Places/PlaceMoves.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCatalog/Scale/CropSquares.h"
#include "TessarinCatalog/Scale/ObjectBox.h"
#include "TessarinCore/Picture/CropSquare.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Shared/PlaceTreeChoices.h"
#include "TessarinUI/Sidebar/ContactSheetView.h"
#include "TestPaths.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace tessarin;

namespace {

// Twelve objects: four in a box on a shelf in the store, four on a table, four kept nowhere.
class CorrelationTree : public ModelTest {
protected:
    std::vector<qint64> ids;

    void SetUp() override {
        for (int i = 1; i <= 12; ++i)
            ids.push_back(addObject(QStringLiteral("IMG_%1.jpg").arg(i)));
        sql("INSERT INTO places (id, uid, number, name) VALUES (1, 'store', 1, 'Store'), (2, 'shelf', 2, "
            "'Shelf 4'), (3, 'box', 3, 'Box 17'), (4, 'table', 4, 'Finds table')");
        sql("UPDATE places SET parent_id = 1 WHERE id IN (2, 4)");
        sql("UPDATE places SET parent_id = 2 WHERE id = 3");
        const char* titles[] = {"Amphora rim", "Lamp",  "Spindle whorl", "Loom weight", "Brooch", "Coin",
                                "Bead",        "Knife", "Nail",          "Sherd",       "Pin",    "Ring"};
        for (std::size_t i = 0; i < ids.size(); ++i) {
            setMetadata(catalog(), ids[i], "title", titles[i]);
            setMetadata(catalog(), ids[i], "inventory_no", QStringLiteral("GT 2024:%1").arg(i + 1));
        }
        moveObjects(catalog(), {ids[0], ids[1], ids[2], ids[3]}, 3, QStringLiteral("Ann"), std::nullopt,
                    "2026-01-02", std::nullopt);
        moveObjects(catalog(), {ids[4], ids[5], ids[6], ids[7]}, 4, QStringLiteral("Ann"), std::nullopt,
                    "2026-01-02", std::nullopt);
        makeModel();
    }

    // The tree of the twelve objects under the heading "Finds 2024", written to `name` in the folder.
    QString exportedTree(const QString& name) {
        PlaceTreeOptions options;
        options.heading = QStringLiteral("Finds 2024");
        const QString path = folder.path() + "/" + name;
        PlaceTree::exportPDF(*library, ids, options, path);
        return path;
    }
};

TEST_F(CorrelationTree, TheChoicesStartFromTheirDefaultsAndAreStoredAtOnce) {
    EXPECT_EQ(PlaceTreeChoices::treeOptions(model->defaults(), "Finds"),
              (PlaceTreeOptions{ContactSheetOptions::Paper::a3Landscape, QStringLiteral("Finds"), true}));
    ContactSheetView view(*model, "Finds 2024/25", ids, ViewEnv{}, LightboxClose{});
    EXPECT_FALSE(view.isTree());
    view.setKind(true);
    EXPECT_EQ(model->defaults().text("contactSheet.kind"), QStringLiteral("tree"));
    PlaceTreeChoices* choices = view.treeChoices();
    EXPECT_EQ(choices->paperChoice()->currentText(), "A3, on its side");
    choices->titleBox()->click();
    EXPECT_EQ(view.treeOptions().heading, std::nullopt);
    // The same stored switch heads the contact sheet.
    EXPECT_EQ(view.options().heading, std::nullopt);
    choices->captionsBox()->click();
    EXPECT_FALSE(view.treeOptions().captions);
    choices->paperChoice()->setCurrentIndex(0);
    EXPECT_EQ(model->defaults().text("placeTree.paper"), QStringLiteral("a4Portrait"));
    EXPECT_EQ(view.treeOptions().paper, ContactSheetOptions::Paper::a4Portrait);

    EXPECT_EQ(PlaceTreeChoices::roomNote(120), "");
    EXPECT_EQ(PlaceTreeChoices::roomNote(121),
              "121 objects on one page: A3 on its side gives each the most room.");
}

TEST_F(CorrelationTree, SavingWritesOnePageTellsTheWindowAndCloses) {
    int closed = 0;
    ContactSheetView view(*model, "Finds 2024/25", ids, ViewEnv{}, LightboxClose{[&closed] { ++closed; }});
    view.setKind(true);
    const QString path = folder.path() + "/Finds 2024-25 – places.pdf";
    view.saveTreeTo(path);
    view.cancel(); // a tree being written is not stopped
    ASSERT_TRUE(eventually([&] { return closed == 1; }));
    EXPECT_EQ(model->part<NoticeModel>().notice(), "The correlation tree → Finds 2024-25 – places.pdf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(file.readAll()).count(QRegularExpression("/Type\\s*/Page[^s]")), 1);

    view.saveTreeTo(folder.path() + "/missing/folder/tree.pdf");
    ASSERT_TRUE(eventually([&] { return closed == 2; }));
    EXPECT_TRUE(
        model->part<NoticeModel>().failure().value_or("").startsWith("The correlation tree was not saved: "));
}

TEST_F(CorrelationTree, ThePageIsDrawnFromTheTrunkUp) {
    const PlaceTreeNode tree = PlaceTree::build(catalog(), ids, QStringLiteral("Physical archive"));
    EXPECT_EQ(tree.placeCount(), 4);
    EXPECT_EQ(tree.objectCount(), 12);
    EXPECT_TRUE(PlaceTree::preview(*library, {}, {}, 800).isNull());
    PlaceTreeOptions options;
    options.heading = QStringLiteral("Finds 2024/25");
    const QImage page = PlaceTree::preview(*library, ids, options, 1600);
    ASSERT_EQ(page.size(), QSize(1600, 1131));
    // The trunk under the root, in ink, at the middle of the objects' span.
    const PlaceTreeLayout layout(tree, options);
    const double scale = 1600 / layout.paperW;
    const QColor trunk = page.pixelColor(int(layout.points[0].x * scale), int((layout.paperH - 20) * scale));
    EXPECT_LT(trunk.lightness(), 90);
    ASSERT_TRUE(page.save(test::outputDir("screens") + "/correlation-tree.png"));

    ContactSheetView view(*model, "Finds 2024/25", ids, ViewEnv{}, LightboxClose{});
    view.setKind(true);
    view.resize(view.sizeHint());
    view.show();
    ASSERT_TRUE(eventually([&] {
        const QLabel* preview = nullptr;
        for (QLabel* label : view.findChildren<QLabel*>())
            if (!label->pixmap().isNull())
                preview = label;
        return preview != nullptr;
    }));
    ASSERT_TRUE(view.grab().save(test::outputDir("screens") + "/correlation-tree-dialog.png"));

    // The page on its side is centred in the page's frame, and the caption stands 10 points under the
    // frame.
    const QLabel* shown = nullptr;
    const QLabel* caption = nullptr;
    for (QLabel* label : view.findChildren<QLabel*>()) {
        if (!label->pixmap().isNull())
            shown = label;
        if (label->text().startsWith(QString::fromUtf8("One page · ")))
            caption = label;
    }
    ASSERT_TRUE(shown && caption);
    ASSERT_LT(shown->height(), shown->width());
    const QWidget* frame = shown->parentWidget();
    EXPECT_EQ(shown->geometry().center(), frame->rect().center());
    const int frameBottom = frame->mapTo(&view, QPoint(0, frame->height())).y();
    const int captionTop = caption->mapTo(&view, QPoint(0, 0)).y();
    EXPECT_EQ(captionTop - frameBottom, 10);

    // The buttons follow the taller of the two columns, not the room the contact sheet's longer
    // choices take; those choices make the dialog taller again when the sheet is chosen.
    const QAbstractButton* save = nullptr;
    for (QAbstractButton* button : view.findChildren<QAbstractButton*>())
        if (button->text() == QString::fromUtf8("Save PDF…"))
            save = button;
    ASSERT_TRUE(save);
    int contentBottom = caption->mapTo(&view, QPoint(0, caption->height())).y();
    for (const QWidget* choice : view.treeChoices()->findChildren<QWidget*>())
        if (choice->isVisibleTo(&view))
            contentBottom = std::max(contentBottom, choice->mapTo(&view, QPoint(0, choice->height())).y());
    const int buttonsTop = save->mapTo(&view, QPoint(0, 0)).y();
    EXPECT_GE(buttonsTop, contentBottom);
    EXPECT_LE(buttonsTop - contentBottom, 40);
    const int treeHeight = view.sizeHint().height();
    view.setKind(false);
    EXPECT_GT(view.sizeHint().height(), treeHeight);
}

} // namespace

TEST_F(CorrelationTree, ThePdfReadsBackItsHeadingPlacesAndCaptions) {
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext (poppler-utils) is needed";
    const QString path = exportedTree("tree.pdf");
    QFile::copy(path, test::outputDir("sheets") + "/correlation-tree.pdf");
    QProcess reading;
    reading.start(pdftotext, {"-raw", path, "-"});
    ASSERT_TRUE(reading.waitForFinished(60000));
    // Spaced capitals are read letter by letter and the upward captions with line breaks in them:
    // all are compared without white space.
    const QString text = QString::fromUtf8(reading.readAllStandardOutput());
    QString joined = text;
    joined.remove(QRegularExpression("\\s"));
    for (const char* words : {"FINDS 2024", "A CORRELATION TREE OF WHERE THE OBJECTS ARE KEPT", "STORE",
                              "SHELF 4", "BOX 17", "FINDS TABLE", "NOT PLACED", "TESSARIN"})
        EXPECT_TRUE(joined.contains(QString::fromUtf8(words).remove(u' '))) << words << "\n"
                                                                            << text.toStdString();
    for (const char* expected : {"Thischartshowswhere12objectsarekeptinthephysicalarchive:4places",
                                 "Amphorarim·GT2024:1", "Ring·GT2024:12"})
        EXPECT_TRUE(joined.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

// Spaced capitals: each line read back is as much wider than its letters set close as its letter
// spacing adds between them.
TEST_F(CorrelationTree, TheHeadingsPillsAndFooterAreLetterSpaced) {
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext (poppler-utils) is needed";
    const QString path = exportedTree("spaced.pdf");
    const test::ProgramRun read = test::runProgram(pdftotext, {"-bbox", path, "-"});
    ASSERT_EQ(read.exitCode, 0) << read.errors.toStdString();
    // poppler reads spaced capitals letter by letter: letters of one size on one baseline, closer
    // than their size, make one run, known by its letters without spaces, and its width in mm.
    struct Letter {
        double left, right;
        QString text;
    };
    std::map<std::pair<QString, QString>, std::vector<Letter>> byLine;
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto words = word.globalMatch(read.output); words.hasNext();) {
        const QRegularExpressionMatch found = words.next();
        byLine[{found.captured(2), found.captured(4)}].push_back({found.captured(1).toDouble() * 25.4 / 72,
                                                                  found.captured(3).toDouble() * 25.4 / 72,
                                                                  found.captured(5)});
    }
    std::map<QString, double> widths;
    for (auto& [line, letters] : byLine) {
        std::sort(letters.begin(), letters.end(),
                  [](const Letter& a, const Letter& b) { return a.left < b.left; });
        const double size = (line.second.toDouble() - line.first.toDouble()) * 25.4 / 72;
        size_t first = 0;
        for (size_t i = 1; i <= letters.size(); ++i)
            if (i == letters.size() || letters[i].left - letters[i - 1].right > size) {
                QString text;
                for (size_t k = first; k < i; ++k)
                    text += letters[k].text;
                widths[text] = letters[i - 1].right - letters[first].left;
                first = i;
            }
    }
    struct Case {
        QString text;
        double sizeMm, spacingMm;
    };
    const Case cases[] = {{"FINDS 2024", 8, 0.9},
                          {"A CORRELATION TREE OF WHERE THE OBJECTS ARE KEPT", 2.6, 0.35},
                          {"PHYSICAL ARCHIVE", 3, 0.14 * 3},
                          {"STORE", 2.5, 0.14 * 2.5},
                          {"TESSARIN", 2.2, 0.6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString joined = c.text;
        joined.remove(u' ');
        ASSERT_TRUE(widths.count(joined)) << read.output.toStdString();
        QFont close = PlaceTree::font(PlaceTree::Weight::demiBold);
        close.setPixelSize(100);
        const double closeWidth = QFontMetricsF(close).horizontalAdvance(c.text) * c.sizeMm / 100;
        const double added = widths[joined] - closeWidth;
        const auto gaps = double(c.text.size() - 1);
        // Within a tenth: the PDF's glyph advances are not hinted as the screen's are.
        EXPECT_GT(added, 0.9 * gaps * c.spacingMm - 0.2) << widths[joined] << " mm against " << closeWidth;
        EXPECT_LT(added, 1.1 * (gaps + 1) * c.spacingMm + 0.2)
            << widths[joined] << " mm against " << closeWidth;
    }
}

// The correlation tree's page as the PDF tools read it: sound, fonts embedded, the laid-out size.
class ReadersCorrelationTreePdf : public CorrelationTree {};

TEST_F(ReadersCorrelationTreePdf, ThePageIsSoundAndOfItsLaidOutSize) {
    TESSARIN_SKIP_UNLESS_READY(test::missingPdfReaders());
    PlaceTreeOptions options;
    options.heading = QStringLiteral("Finds 2024");
    const QString path = folder.path() + "/read-back.pdf";
    PlaceTree::exportPDF(*library, ids, options, path);
    const PlaceTreeLayout layout(PlaceTree::build(catalog(), ids, QStringLiteral("Physical archive")),
                                 options);
    EXPECT_EQ(test::pdfProblems(path, QSizeF(layout.paperW, layout.paperH)).join(u'\n').toStdString(), "");
}

// The circle shows the centred square of the picture that shows the object: of its whole photograph
// while it has no crop, whatever box was measured on it; of its true-scale picture, cut to its crop
// square, once it has a scale and a crop.
TEST_F(CorrelationTree, TheCircleShowsTheCentredSquareOfTheObjectsPicture) {
    // A small red coin near the corner of a grey photograph, its box measured.
    const auto photographed = [this](qint64 id) {
        const QString path = QStringLiteral("derivatives/preview_%1.png").arg(id);
        QDir(library->root()).mkpath("derivatives");
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(QColor(128, 128, 128));
        QPainter painter(&image);
        painter.fillRect(QRect(300, 60, 40, 40), QColor(220, 30, 30));
        painter.end();
        EXPECT_TRUE(image.save(library->root() + "/" + path));
        sql("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'preview', ?)", {id, path});
        return image;
    };
    const QImage photograph = photographed(ids[0]);
    photographed(ids[1]);
    ASSERT_TRUE(saveBox(catalog(), ids[0], PixelBox{300, 60, 40, 40}, std::nullopt));
    saveCalibration(catalog(), ids[1], 100, 10, std::nullopt, "segment", true);
    setCrop(catalog(), ids[1], CropSquare{305, 65, 30});
    PlaceTreeOptions options;
    const PlaceTreeLayout layout(PlaceTree::build(catalog(), {ids[0], ids[1]}, "Store"), options);
    const PlaceTree::Pictures pictures = PlaceTree::pictures(*library, layout, 400);
    ASSERT_TRUE(pictures.contains(ids[0]) && pictures.contains(ids[1]));

    const QImage measured = pictures.at(ids[0]);
    measured.save(test::outputDir("trees") + "/measured-coin.png");
    EXPECT_EQ(measured.convertToFormat(QImage::Format_RGB32),
              photograph.copy(50, 0, 300, 300).convertToFormat(QImage::Format_RGB32))
        << "the measured box moved the square";

    const QImage cropped = pictures.at(ids[1]);
    cropped.save(test::outputDir("trees") + "/cropped-coin.png");
    EXPECT_EQ(cropped.width(), cropped.height());
    int red = 0;
    for (int y = 0; y < cropped.height(); ++y)
        for (int x = 0; x < cropped.width(); ++x)
            red += qRed(cropped.pixel(x, y)) > 180 && qGreen(cropped.pixel(x, y)) < 80;
    EXPECT_GT(red, cropped.width() * cropped.height() * 9 / 10) << "the crop square is the coin";
}
