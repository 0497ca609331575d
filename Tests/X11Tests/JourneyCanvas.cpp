// Journey 4: a canvas made from the selection, saved as a PDF at true scale and measured in a
// rendering by pdftoppm; place and object labels saved as PDF and every code read back by zbarimg.
// The objects get their true scale first from their boards, read by the program's own detection as
// the library is made (the same reading Detect board makes), so that the journey stays short.
#include "JourneySteps.h"

#include "Pictures/DayPhotographs.h"
#include "TessarinCatalog/Canvas/CanvasArrangement.h"
#include "TessarinCatalog/Canvas/CanvasStore.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Places/LabelPayloads.h"
#include "TessarinCatalog/Places/PlaceEdits.h"
#include "TessarinCatalog/Places/PlaceMoves.h"
#include "TessarinCatalog/Scale/BoardCalibration.h"
#include "TessarinUI/Menus/CardMenu.h"
#include "TessarinUI/Menus/LabelPrinting.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"
#include "TessarinUI/Model/Collections/CollectionActions.h"
#include "TessarinUI/Model/ModelTypes.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Sidebar/PlaceRow.h"
#include "TessarinUI/Sort/SortGrid.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSet>
#include <cmath>
#include <future>

namespace tessarin::x11 {
namespace {

// The resolution the PDFs are rendered at, and its pixels per millimetre.
constexpr int dpi = 300;
constexpr double pxPerMm = dpi / 25.4;

const QStringList places = {QStringLiteral("Store"), QStringLiteral("Shelf 3"), QStringLiteral("Box 12")};

// The keys that walk an open menu to the row at the end of `path` (titles as shown): Down to each
// row the keyboard can reach, Right into a submenu (whose first row is then current), Return on the
// last. Empty when the path is not in the menu.
QString keysTo(const QMenu& menu, const QStringList& path, bool submenu = false) {
    int steps = submenu ? 0 : 1;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator() || !action->isVisible() || !action->isEnabled())
            continue;
        if (QString(action->text()).remove('&') == path.front()) {
            QStringList keys;
            for (int i = 0; i < steps; ++i)
                keys << "Down";
            if (path.size() == 1)
                return (keys << "Return").join(' ');
            if (!action->menu())
                return {};
            const QString rest = keysTo(*action->menu(), path.mid(1), true);
            return rest.isEmpty() ? QString() : (keys << "Right" << rest).join(' ');
        }
        ++steps;
    }
    return {};
}

// The grey level that splits the picture's histogram best into two classes (Otsu's).
int splitLevel(const QImage& gray) {
    std::array<double, 256> histogram{};
    for (int y = 0; y < gray.height(); ++y)
        for (int x = 0; x < gray.width(); ++x)
            ++histogram[gray.constScanLine(y)[x]];
    const double total = double(gray.width()) * gray.height();
    double sumAll = 0;
    for (int i = 0; i < 256; ++i)
        sumAll += i * histogram[i];
    double below = 0, sumBelow = 0, best = -1;
    int level = 128;
    for (int t = 0; t < 256; ++t) {
        below += histogram[t];
        sumBelow += t * histogram[t];
        if (below == 0 || below == total)
            continue;
        const double meanBelow = sumBelow / below, meanAbove = (sumAll - sumBelow) / (total - below);
        const double between = below * (total - below) * (meanBelow - meanAbove) * (meanBelow - meanAbove);
        if (between > best)
            best = between, level = t;
    }
    return level;
}

// The pixels of the object in a rendering of it on its ground: of the two classes of colourfulness
// split at `splitLevel`, the one the edges show less, grown from its pixel nearest the centre. The
// ground and the shadow on it are of one colourfulness, however dark the shadow.
std::vector<QPoint> objectPixels(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width(), h = rgb.height();
    QImage gray(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            gray.scanLine(y)[x] = uchar(QColor(rgb.pixel(x, y)).hsvSaturation());
    const int level = splitLevel(gray);
    const auto light = [&](int x, int y) { return gray.constScanLine(y)[x] > level; };
    int lightEdge = 0, edge = 0;
    for (int x = 0; x < w; ++x, edge += 2)
        lightEdge += light(x, 0) + light(x, h - 1);
    for (int y = 0; y < h; ++y, edge += 2)
        lightEdge += light(0, y) + light(w - 1, y);
    const bool objectLight = lightEdge * 2 < edge;
    QPoint seed(w / 2, h / 2);
    double nearest = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (light(x, y) == objectLight && (nearest < 0 || std::hypot(x - w / 2.0, y - h / 2.0) < nearest))
                nearest = std::hypot(x - w / 2.0, y - h / 2.0), seed = {x, y};
    std::vector<char> seen(size_t(w) * h, 0);
    std::vector<QPoint> stack{seed}, region;
    seen[size_t(seed.y()) * w + seed.x()] = 1;
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        region.push_back(p);
        for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint q = p + d;
            if (q.x() < 0 || q.y() < 0 || q.x() >= w || q.y() >= h || seen[size_t(q.y()) * w + q.x()] ||
                light(q.x(), q.y()) != objectLight)
                continue;
            seen[size_t(q.y()) * w + q.x()] = 1;
            stack.push_back(q);
        }
    }
    return region;
}

// The long and the short side of the smallest rectangle round the pixels, in pixels.
struct Extent {
    double length = 0, breadth = 0;
};

Extent smallestRectangle(const std::vector<QPoint>& pixels) {
    Extent smallest;
    double smallestArea = -1;
    for (int tenth = 0; tenth < 900; ++tenth) {
        const double angle = tenth * M_PI / 1800;
        const double c = std::cos(angle), s = std::sin(angle);
        double u0 = 1e18, u1 = -1e18, v0 = 1e18, v1 = -1e18;
        for (const QPoint& p : pixels) {
            const double u = p.x() * c + p.y() * s, v = -p.x() * s + p.y() * c;
            u0 = std::min(u0, u), u1 = std::max(u1, u), v0 = std::min(v0, v), v1 = std::max(v1, v);
        }
        // From pixel centres: half a pixel more at each end.
        const double a = u1 - u0 + 1, b = v1 - v0 + 1;
        if (smallestArea < 0 || a * b < smallestArea)
            smallestArea = a * b, smallest = {std::max(a, b), std::min(a, b)};
    }
    return smallest;
}

// The payloads of every code zbarimg reads in the PDF's pages, rendered at `dpi`.
QStringList codesIn(const QString& pdf) {
    const QString prefix = QFileInfo(pdf).absolutePath() + "/" + QFileInfo(pdf).completeBaseName();
    run("pdftoppm", {"-r", QString::number(dpi), "-gray", "-png", pdf, prefix}, 60000);
    QStringList pages;
    for (const QFileInfo& page :
         QDir(QFileInfo(pdf).absolutePath())
             .entryInfoList({QFileInfo(pdf).completeBaseName() + "-*.png"}, QDir::Files, QDir::Name))
        pages << page.absoluteFilePath();
    if (pages.isEmpty())
        return {};
    QStringList codes =
        run("zbarimg", QStringList{"-q", "--raw"} + pages, 60000).split('\n', Qt::SkipEmptyParts);
    codes.sort();
    return codes;
}

class JourneyCanvas : public Journey {
protected:
    QString outputs;

    AppModel& mirror() { return app->layout().model(); }

    // Opens the card's menu and walks it to the row, as the unseen window's same menu lies.
    void chooseFromCardMenu(int card, const QStringList& path) {
        Layout& layout = app->layout();
        const ObjectCard shown = mirror().part<SortModel>().grid().cards.at(size_t(card));
        const std::unique_ptr<QMenu> menu(CardMenu::build(mirror(), shown, nullptr));
        const QString keys = keysTo(*menu, path);
        ASSERT_FALSE(keys.isEmpty()) << "no " << path.join(" › ").toStdString() << " in the card menu";
        const int alone = app->visibleWindows();
        app->click(layout.card(card), 3);
        ASSERT_TRUE(eventually([&] { return app->visibleWindows() > alone; }, patience)) << "no card menu";
        app->key(keys);
    }

    // Answers the save panel, open over the window, with this path; waits until the file is whole.
    void saveAs(const QString& path, const QString& screen, int alone) {
        ASSERT_TRUE(eventually([&] { return app->visibleWindows() > alone; }, patience)) << "no save panel";
        app->key("ctrl+a");
        app->type(path);
        app->saveScreen(screen);
        for (int tries = 0; tries < 3 && app->visibleWindows() > alone; ++tries) {
            app->key("Return");
            eventually([&] { return app->visibleWindows() == alone; }, 3000);
        }
        ASSERT_EQ(app->visibleWindows(), alone) << "the save panel stayed open";
        qint64 size = -1;
        ASSERT_TRUE(eventually(
            [&] {
                const qint64 now = QFileInfo(path).size();
                const bool whole = now > 0 && now == size && run("pdfinfo", {path}).contains("Pages:");
                size = now;
                return whole;
            },
            patience))
            << "no PDF was written at " << path.toStdString();
    }

    // Clicks the button with this text in the sheet the unseen window shows too, which then closes
    // there as it does in the real one.
    void press(const QString& text) {
        const QPoint at = app->layout().button(text);
        ASSERT_FALSE(at.isNull()) << "no button " << text.toStdString();
        app->click(at);
        mirror().part<WindowState>().setLightbox(std::nullopt);
    }
};

TEST_F(JourneyCanvas, ACanvasOfTheSelectionPrintsAtTrueScaleAndEveryLabelReadsBack) {
    const auto& day = test::Day::photographs();
    QStringList taken;
    for (const test::Day::Taken& each : day)
        taken << each.path;
    auto made = std::make_unique<TestLibrary>(taken, [](TessarinLibrary& library) {
        const std::vector<SqlValue> objects = library.catalog().writer().read([](Connection& db) {
            return db.fetchColumn(QStringLiteral("SELECT id FROM objects ORDER BY id"));
        });
        // Each board on a thread of its own, as readings of several photographs run in the program.
        std::vector<std::future<void>> readings;
        for (const SqlValue& id : objects)
            readings.push_back(std::async(
                std::launch::async, [&library, id = id.toInt()] { detectBoard(library, id, std::nullopt); }));
        for (std::future<void>& reading : readings)
            reading.get();
        std::optional<qint64> under;
        for (const QString& name : places)
            under = addPlace(library.catalog(), name, under);
    });
    const std::vector<qint64> ids = made->objects();
    ASSERT_EQ(ids.size(), day.size());
    for (const qint64 id : ids)
        ASSERT_EQ(
            made->value("SELECT is_metric_valid FROM calibrations WHERE object_id = ? ORDER BY id DESC", {id})
                .toInt(),
            1)
            << "the board of object " << id << " gave no true scale";
    ASSERT_NO_FATAL_FAILURE(begin(std::move(made)));
    app->moveAndResize(QRect(0, 0, 1280, 800));
    ASSERT_TRUE(eventually([&] { return app->geometry().size() == QSize(1280, 800); }, patience));
    outputs = QStringLiteral(TESSARIN_TEST_OUTPUT_DIR) + "/canvas-journey";
    QDir(outputs).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(outputs));
    app->saveScreen("canvas-00-sort");

    // Every object selected in Sort, then File › New Canvas… (Ctrl+Shift+N) and a name.
    app->click(app->layout().card(0));
    app->key("ctrl+a");
    selectEverythingInView(mirror());
    ASSERT_TRUE(eventually([&] { return mirror().part<SortModel>().grid().selection.size() == ids.size(); }));
    app->saveScreen("canvas-01-selected");
    app->key("ctrl+shift+n");
    app->saveScreen("canvas-02-name");
    app->type("Finds of 14 June");
    const QImage prompt = app->screenshot();
    app->key("Return");
    qint64 canvasId = 0;
    ASSERT_TRUE(eventually(
        [&] {
            const std::vector<CanvasCard> cards = canvasCards(mirror().library().catalog());
            canvasId = cards.empty() ? 0 : cards.front().id;
            const std::optional<StoredCanvas> stored = canvas(mirror().library().catalog(), canvasId);
            return stored && stored->layout.items.size() == ids.size();
        },
        patience))
        << "no canvas holding every object was made";
    CanvasModel& canvases = mirror().part<CanvasModel>();
    canvases.openCanvas(canvasId, {});
    // The stage opens once the pictures are read; till then the window shows the question.
    ASSERT_TRUE(eventually([&] { return app->screenshot() != prompt; }, patience));
    // The stage cuts an object out once the program has made its silhouette, and the PDF is cut by
    // the same: every object, measured below, must keep its true size cut out of its ground.
    const auto cutOut = [&] {
        return mirror().library().catalog().writer().read([](Connection& db) {
            return db
                .fetchValue(QStringLiteral("SELECT COUNT(DISTINCT object_id) FROM derivatives WHERE kind = "
                                           "'silhouette'"))
                .toInt();
        }) == int(ids.size());
    };
    ASSERT_TRUE(eventually(cutOut, 3 * patience)) << "the program did not make every object's silhouette";
    // The stage takes the silhouettes when all are made, and draws the objects cut out.
    const QImage uncut = app->screenshot();
    eventually([&] { return app->screenshot() != uncut; }, 3 * patience);
    app->saveScreen("canvas-03-stage");

    // Side by side: no object lies on another.
    const std::vector<CanvasPiece> pieces = canvases.state().pieces;
    ASSERT_EQ(pieces.size(), ids.size());
    for (size_t a = 0; a < pieces.size(); ++a)
        for (size_t b = a + 1; b < pieces.size(); ++b)
            EXPECT_FALSE(bodyExtent({pieces[a]})->intersects(*bodyExtent({pieces[b]})))
                << "the objects " << pieces[a].filename.toStdString() << " and "
                << pieces[b].filename.toStdString() << " lie on each other";

    // The PDF through the stage's button and its sheet, saved with the sheet's first choices.
    int alone = app->visibleWindows();
    QPoint pdfButton;
    eventually([&] { return !(pdfButton = app->layout().named("canvas-pdf")).isNull(); });
    ASSERT_FALSE(pdfButton.isNull()) << "no PDF button on the stage";
    app->click(pdfButton);
    canvases.exportCanvasPDF();
    app->saveScreen("canvas-04-pdf-sheet");
    ASSERT_NO_FATAL_FAILURE(press(QString::fromUtf8("Save PDF…")));
    const QString canvasPdf = outputs + "/canvas.pdf";
    ASSERT_NO_FATAL_FAILURE(saveAs(canvasPdf, "canvas-05-save-panel", alone));
    app->saveScreen("canvas-06-pdf-saved");

    // The page as the PDF lays it out: the pieces' frames centred across, 10 mm below the title band.
    const QRectF content = *extent(pieces);
    const double pageWidth = std::max(content.width() + 20, 120.0);
    const QPointF origin(content.left() - (pageWidth - content.width()) / 2, content.top() - (12 + 10));
    // Each object, rendered at a known resolution, measured against its true size.
    for (const CanvasPiece& piece : pieces) {
        const auto found = std::find(ids.begin(), ids.end(), piece.objectID);
        const test::Day::Taken& truth = day[size_t(found - ids.begin())];
        SCOPED_TRACE(truth.shot.name.toStdString());
        const QRectF body = bodyExtent({piece})->translated(-origin);
        const QRectF around =
            body.adjusted(-body.width() / 4, -body.height() / 4, body.width() / 4, body.height() / 4);
        const QString crop = outputs + "/canvas-" + truth.shot.name;
        run("pdftoppm",
            {"-r", QString::number(dpi), "-x", QString::number(qRound(around.left() * pxPerMm)), "-y",
             QString::number(qRound(around.top() * pxPerMm)), "-W",
             QString::number(qRound(around.width() * pxPerMm)), "-H",
             QString::number(qRound(around.height() * pxPerMm)), "-png", "-singlefile", canvasPdf, crop},
            60000);
        const QImage rendered(crop + ".png");
        ASSERT_FALSE(rendered.isNull()) << "pdftoppm rendered nothing";
        const Extent measured = smallestRectangle(objectPixels(rendered));
        EXPECT_NEAR(measured.length / pxPerMm, truth.lengthMm, truth.lengthMm * 0.01);
        // Round the object's box lies the page, not the ground it was photographed on.
        const QRectF box((body.left() - around.left()) * pxPerMm, (body.top() - around.top()) * pxPerMm,
                         body.width() * pxPerMm, body.height() * pxPerMm);
        const QRectF inner = box.adjusted(-pxPerMm, -pxPerMm, pxPerMm, pxPerMm);
        const QRect outer =
            box.adjusted(-3 * pxPerMm, -3 * pxPerMm, 3 * pxPerMm, 3 * pxPerMm).toAlignedRect();
        int ring = 0, page = 0;
        for (int y = std::max(0, outer.top()); y <= std::min(rendered.height() - 1, outer.bottom()); ++y)
            for (int x = std::max(0, outer.left()); x <= std::min(rendered.width() - 1, outer.right()); ++x)
                if (!inner.contains(x + 0.5, y + 0.5)) {
                    ++ring;
                    page += qGray(rendered.pixel(x, y)) > 230;
                }
        EXPECT_GT(double(page) / ring, 0.97) << "the ground round the object came with its cut-out";
        // The nail's breadth is the height of its head, a bar 3.5 mm wide whose two ends the object
        // finding takes about half a millimetre long; its length holds it to its true scale.
        if (truth.shot.kind != test::Synthetic::Kind::nail) {
            EXPECT_NEAR(measured.breadth / pxPerMm, truth.breadthMm, truth.breadthMm * 0.01);
        }
    }

    // Object labels for the selection from a card's menu, saved as PDF.
    const QString lib = libraryUID(mirror().library().catalog());
    QStringList expectedObjects;
    for (const qint64 id : ids)
        expectedObjects << objectLabelPrefix + ":" + lib + ":" +
                               library->value("SELECT uid FROM objects WHERE id = ?", {id}).toText();
    expectedObjects.sort();
    // Back to every object in Sort (View › All Objects, G), all of them selected again. A key pressed
    // while the closing save panel still holds the focus goes nowhere: G again until the step changes.
    const QImage onCanvas = app->screenshot();
    bool left = false;
    for (int tries = 0; tries < 3 && !left; ++tries) {
        app->key("g");
        left = eventually([&] { return app->screenshot() != onCanvas; }, 5000);
    }
    ASSERT_TRUE(left) << "G did not leave the canvas";
    mirror().part<WindowState>().setStep(Step::sort);
    openFolder(mirror(), std::nullopt);
    // The sort step's view is made anew on the next turn of the unseen window's loop.
    ASSERT_TRUE(eventually([] {
        const QWidgetList all = QApplication::allWidgets();
        return std::any_of(all.begin(), all.end(), [](const QWidget* each) {
            return dynamic_cast<const SortGrid*>(each) && each->isVisible();
        });
    }));
    app->click(app->layout().card(0));
    app->key("ctrl+a");
    selectEverythingInView(mirror());
    app->saveScreen("canvas-07-sort-again");
    alone = app->visibleWindows();
    ASSERT_NO_FATAL_FAILURE(chooseFromCardMenu(0, {QStringLiteral("Print %1 Labels…").arg(ids.size())}));
    LabelPrinting::printObjectLabels(mirror(), selectionInGridOrder(mirror()));
    app->saveScreen("canvas-08-object-labels");
    ASSERT_NO_FATAL_FAILURE(press(QString::fromUtf8("Save PDF…")));
    const QString objectLabels = outputs + "/object-labels.pdf";
    ASSERT_NO_FATAL_FAILURE(saveAs(objectLabels, "canvas-09-object-labels-save", alone));
    EXPECT_EQ(codesIn(objectLabels), expectedObjects);

    // Place labels for the store and everything inside it, from its row in the sidebar.
    const qint64 store = library->value("SELECT id FROM places WHERE name = ?", {places.front()}).toInt();
    QStringList expectedPlaces;
    for (const QString& name : places)
        expectedPlaces << placeLabelPrefix + ":" + lib + ":" +
                              library->value("SELECT uid FROM places WHERE name = ?", {name}).toText();
    expectedPlaces.sort();
    const QString rowName = QStringLiteral("place-%1").arg(store);
    const QPoint row = app->layout().named(rowName);
    ASSERT_FALSE(row.isNull()) << "the store is not in the sidebar";
    PlaceRow* mirrored = nullptr;
    for (QWidget* each : QApplication::allWidgets())
        if (each->objectName() == rowName && each->isVisible())
            mirrored = dynamic_cast<PlaceRow*>(each);
    ASSERT_TRUE(mirrored);
    const std::unique_ptr<QMenu> placeMenu(mirrored->makeMenu(nullptr));
    const QString keys = keysTo(*placeMenu, {QString::fromUtf8("Print Labels for Everything Inside…")});
    ASSERT_FALSE(keys.isEmpty());
    app->click(row, 3);
    ASSERT_TRUE(eventually([&] { return app->visibleWindows() > alone; }, patience)) << "no place menu";
    app->key(keys);
    LabelPrinting::printLabels(mirror(), store, true);
    app->saveScreen("canvas-10-place-labels");
    ASSERT_NO_FATAL_FAILURE(press(QString::fromUtf8("Save PDF…")));
    const QString placeLabels = outputs + "/place-labels.pdf";
    ASSERT_NO_FATAL_FAILURE(saveAs(placeLabels, "canvas-11-place-labels-save", alone));
    EXPECT_EQ(codesIn(placeLabels), expectedPlaces);
    app->saveScreen("canvas-12-done");
}

} // namespace
} // namespace tessarin::x11
