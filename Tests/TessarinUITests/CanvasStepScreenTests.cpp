#include "TestPaths.h"
#include "WindowTestSupport.h"

#include "TessarinCatalog/Canvas/CanvasArrangement.h"
#include "TessarinCatalog/Canvas/CanvasPDF.h"
#include "TessarinCatalog/Canvas/CanvasStore.h"
#include "TessarinCatalog/ObjectFacts/ObjectDetails.h"
#include "TessarinCatalog/ObjectParts/PinnedNotes.h"
#include "TessarinCatalog/ObjectPictures/Silhouette.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureIO.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Canvas/CanvasCaptionPlace.h"
#include "TessarinUI/Canvas/CanvasGalleryView.h"
#include "TessarinUI/Canvas/CanvasGroundControls.h"
#include "TessarinUI/Canvas/CanvasNotesPanel.h"
#include "TessarinUI/Canvas/CanvasPDFSheet.h"
#include "TessarinUI/Canvas/CanvasStage.h"
#include "TessarinUI/Canvas/CanvasStageView.h"
#include "TessarinUI/Canvas/CanvasesStep.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/IconToggle.h"
#include "TessarinUI/Kit/InkSlider.h"
#include "TessarinUI/Kit/MenuHeading.h"
#include "TessarinUI/Kit/MenuText.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Edit/EditStepState.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/ToolbarControls.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/MainWindow.h"
#include "TessarinUI/Window/Session.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainterPath>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <cmath>
#include <optional>

using namespace tessarin;

namespace {

// A find drawn on white at 10 pixels per millimetre, as a developed photograph of it would be.
struct Find {
    QString name;
    double widthMm;
    double heightMm;
    QColor colour;
    int shape; // 0 sherd, 1 ring, 2 blade
};

// The find fills the photograph but for a margin, or lies in `bodyPx` where that is given.
QImage drawFind(const Find& find, std::optional<QRectF> bodyPx = std::nullopt) {
    QImage picture(int(find.widthMm * 10), int(find.heightMm * 10), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body = bodyPx.value_or(QRectF(picture.rect())
                                            .adjusted(picture.width() * 0.08, picture.height() * 0.08,
                                                      -picture.width() * 0.08, -picture.height() * 0.08));
    QPainterPath path;
    if (find.shape == 0) {
        path.moveTo(body.left(), body.top() + body.height() * 0.3);
        path.cubicTo(body.left() + body.width() * 0.3, body.top(), body.right() - body.width() * 0.2,
                     body.top(), body.right(), body.top() + body.height() * 0.25);
        path.lineTo(body.right() - body.width() * 0.1, body.bottom());
        path.lineTo(body.left() + body.width() * 0.15, body.bottom() - body.height() * 0.1);
        path.closeSubpath();
    } else if (find.shape == 1) {
        path.addEllipse(body);
        path.addEllipse(body.adjusted(body.width() * 0.3, body.height() * 0.3, -body.width() * 0.3,
                                      -body.height() * 0.3));
    } else {
        path.moveTo(body.left(), body.center().y());
        path.quadTo(body.center().x(), body.top(), body.right(), body.center().y() - body.height() * 0.1);
        path.quadTo(body.center().x(), body.bottom(), body.left(), body.center().y());
    }
    painter.setPen(QPen(find.colour.darker(150), 6));
    painter.setBrush(find.colour);
    painter.drawPath(path);
    return picture;
}

// Each event a second after the last, as a hand would be: two presses in a row are two clicks,
// never a double click.
void mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           Qt::MouseButton button = Qt::LeftButton, Qt::MouseButtons held = Qt::LeftButton) {
    if (type == QEvent::MouseButtonRelease)
        held &= ~Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, modifiers);
    QTest::lastMouseTimestamp += 1000;
    event.setTimestamp(QTest::lastMouseTimestamp);
    QApplication::sendEvent(widget, &event);
}
void press(QWidget* widget, QPoint at) {
    mouse(widget, QEvent::MouseButtonPress, at);
}
void moveTo(QWidget* widget, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    mouse(widget, QEvent::MouseMove, at, modifiers);
}
void release(QWidget* widget, QPoint at) {
    mouse(widget, QEvent::MouseButtonRelease, at);
}
void click(QWidget* widget, QPoint at) {
    press(widget, at);
    release(widget, at);
}
// A double click through the window system: the widget gets a press, a release, the double click
// and a release.
void doubleClick(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QWidget* window = widget->window();
    QTest::mouseDClick(window->windowHandle(), button, Qt::NoModifier, widget->mapTo(window, at));
    test::settle(20);
}
// The same events for a double click with another button, sent straight to the widget so that no
// context menu takes the pointer in between.
void doubleClickWith(QWidget* widget, QPoint at, Qt::MouseButton button) {
    mouse(widget, QEvent::MouseButtonPress, at, Qt::NoModifier, button, button);
    const ulong time = QTest::lastMouseTimestamp;
    for (const QEvent::Type type :
         {QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button),
                          Qt::NoModifier);
        event.setTimestamp(time);
        QApplication::sendEvent(widget, &event);
    }
}
// Through the application, so the window's key monitor sees the key first, as it would.
void key(QWidget* widget, int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
         const QString& text = {}) {
    QKeyEvent event(QEvent::KeyPress, code, modifiers, text);
    QApplication::sendEvent(widget, &event);
}

template <typename Test> bool eventually(Test test) {
    for (int i = 0; i < 300; ++i) {
        if (test())
            return true;
        test::settle(20);
    }
    return false;
}

// The library's five objects, in the order of `ids`.
const std::vector<Find>& trenchFinds() {
    static const std::vector<Find> finds = {{"rim-sherd-14.jpg", 62, 41, QColor("#B5714A"), 0},
                                            {"loom-weight-3.jpg", 48, 48, QColor("#8E7F6A"), 1},
                                            {"flint-blade-7.jpg", 86, 24, QColor("#6B6F78"), 2},
                                            {"body-sherd-22.jpg", 44, 36, QColor("#A3603C"), 0},
                                            {"spindle-whorl.jpg", 30, 30, QColor("#7A5C44"), 1}};
    return finds;
}

} // namespace

class CanvasStepScreen : public ::testing::Test, protected test::WindowFixture {
protected:
    void SetUp() override {
        root = pinnedLibrary();
        const std::vector<Find>& finds = trenchFinds();
        ids = test::addObjects(root, [&] {
            QStringList names;
            for (const Find& find : finds)
                names << find.name;
            return names;
        }());
        auto library = TessarinLibrary::open(root, false);
        for (size_t i = 0; i < finds.size(); ++i) {
            const QString path = QString("derivatives/find-%1.png").arg(ids[i]);
            ASSERT_TRUE(drawFind(finds[i]).save(QDir(root).filePath(path)));
            library->catalog().writer().write([&](Connection& db) {
                db.execute("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'preview', ?)",
                           {ids[i], path});
                db.execute(
                    "INSERT INTO calibrations (object_id, px_per_mm, ref_pixel_length, ref_real_mm) VALUES "
                    "(?, 10, 100, 10)",
                    {ids[i]});
            });
        }
        session = std::make_unique<Session>(*defaults, environment);
        ASSERT_NE(session->model(), nullptr);
        window = std::make_unique<MainWindow>(*session, *defaults, false);
        window->resize(1280, 800);
        window->show();
        ASSERT_TRUE(model().part<SortModel>().reloaded());
        canvases().notePromptDelay = 0;
        test::settle(100);
        ASSERT_TRUE(test::closeGreeting(*window));
    }
    AppModel& model() { return *session->model(); }
    CanvasModel& canvases() { return model().part<CanvasModel>(); }
    CanvasesStep* step() { return dynamic_cast<CanvasesStep*>(window->content()->stepView()); }
    CanvasStageView* stageView() {
        return step() ? dynamic_cast<CanvasStageView*>(step()->shown()) : nullptr;
    }
    CanvasGalleryView* gallery() {
        return step() ? dynamic_cast<CanvasGalleryView*>(step()->shown()) : nullptr;
    }
    CanvasLayout stored() {
        auto library = TessarinLibrary::open(root, false);
        return canvas(library->catalog(), *canvases().state().openCanvasID)->layout;
    }
    QPoint onStage(QPointF mm) { return stageView()->stage()->viewport().screen(mm).toPoint(); }
    // The stage as it shows once the pictures its frames asked for (the background, the cut-outs)
    // are made: they are made off the window's thread, and a frame draws what is ready.
    QImage readyStage() {
        CanvasStage* stage = stageView()->stage();
        QImage shown = stage->grab().toImage();
        for (int frame = 0; frame < 20 && stage->isPreparingPictures(); ++frame) {
            test::waitUntil([&] { return !stage->isPreparingPictures(); });
            shown = stage->grab().toImage();
        }
        return shown;
    }
    // How many pixels of a caption's dark backing lie within 20 points of a canvas point on the stage.
    int captionBacking(const QImage& shown, QPointF mm) {
        const QPoint at = onStage(mm);
        int dark = 0;
        for (int y = at.y() - 4; y <= at.y() + 4; ++y)
            for (int x = at.x() - 20; x <= at.x() + 20; ++x)
                dark += shown.pixelColor(x, y).lightness() < 60;
        return dark;
    }
    // A new canvas of the first object, shown at 4 points a millimetre with its piece selected.
    void showOneSelectedPiece(const QString& name) {
        canvases().createCanvas(name, {ids[0]});
        canvases().setViewport(CanvasViewport{4, 40, 40});
        canvases().selectCanvasPiece(ids[0]);
        test::settle(50);
        ASSERT_NE(stageView(), nullptr);
        // A piece takes clicks where it is drawn, once its cut-out is made.
        readyStage();
    }

    // A plain table of one colour, 400 × 300 pixels, picked as the open canvas's background; its file.
    QString pickTableBackground(const QColor& colour) {
        QImage table(400, 300, QImage::Format_RGB32);
        table.fill(colour);
        const QString file = folder.filePath("table.png");
        EXPECT_TRUE(table.save(file));
        canvases().chooseBackground = [file] { return std::optional<QString>(file); };
        canvases().pickCanvasBackground();
        return file;
    }

    QString root;
    std::vector<qint64> ids;
    std::unique_ptr<Session> session;
    std::unique_ptr<MainWindow> window;
};

TEST_F(CanvasStepScreen, TheGalleryListsCanvasesAndOpensThem) {
    model().part<WindowState>().setStep(Step::canvases);
    test::settle(50);
    ASSERT_NE(gallery(), nullptr);
    EXPECT_EQ(gallery()->countLabel()->text(), "0 canvases");
    EXPECT_FALSE(gallery()->filterBar()->isVisible());
    EXPECT_TRUE(eventually([&] { return gallery()->emptyText()->isVisible(); }));

    canvases().createCanvas("Trench 4, pottery", {ids[0], ids[3]});
    canvases().showCanvases();
    canvases().createCanvas("Loom weights", {ids[1], ids[4]});
    canvases().setCanvasNote("Weights from the north room", *canvases().state().openCanvasID);
    canvases().setCanvasNoteVisible(true, *canvases().state().openCanvasID);
    canvases().showCanvases();
    canvases().createCanvas("Lithics", {ids[2]});
    canvases().setCanvasRating(5, *canvases().state().openCanvasID);
    canvases().setCanvasFlag(Flag::pick, *canvases().state().openCanvasID);
    canvases().setCanvasColorLabel(ColorLabel::blue, *canvases().state().openCanvasID);
    canvases().showCanvases();
    test::settle(100);
    ASSERT_NE(gallery(), nullptr);
    EXPECT_EQ(gallery()->countLabel()->text(), "3 canvases");
    ASSERT_EQ(gallery()->cards().size(), 3u);
    EXPECT_TRUE(gallery()->cards()[0]->countLine().startsWith("1 object · "));
    // A long note takes three lines at most and says that it goes on.
    CanvasCard noted = gallery()->cards()[0]->card();
    noted.note = QString("Sherds from the north room, layer 4, with the loom weights and the burnt grain ")
                     .repeated(4);
    noted.noteVisible = true;
    const QString shown = CanvasCardView(model(), noted, ViewEnv{}).noteText();
    EXPECT_EQ(shown.count('\n'), 2);
    EXPECT_TRUE(shown.endsWith(QString::fromUtf8("…")));
    // A card is as tall as what it shows: a short note takes one line, not the room of three.
    CanvasCard brief = noted;
    brief.note = QStringLiteral("Weights");
    EXPECT_EQ(CanvasCardView(model(), noted, ViewEnv{}).sizeHint().height() -
                  CanvasCardView(model(), brief, ViewEnv{}).sizeHint().height(),
              2 * QFontMetrics(Fonts::system(11)).lineSpacing());
    // The cards of a row stand equally tall, the one with a note setting the height.
    for (const CanvasCardView* card : gallery()->cards())
        EXPECT_EQ(card->height(), gallery()->cards()[1]->sizeHint().height())
            << card->card().name.toStdString();
    EXPECT_EQ(CanvasGalleryView::columnsFor(497), 1);
    EXPECT_EQ(CanvasGalleryView::columnsFor(498), 2);
    EXPECT_EQ(CanvasGalleryView::columnsFor(100), 1);

    GalleryFilter filter;
    filter.search = "  LOOM ";
    canvases().setFilter(filter);
    test::settle(50);
    ASSERT_EQ(gallery()->cards().size(), 1u);
    filter.search = "nothing like it";
    canvases().setFilter(filter);
    test::settle(50);
    EXPECT_TRUE(gallery()->noMatchText()->isVisible());
    EXPECT_TRUE(gallery()->filterBar()->isVisible());
    canvases().setFilter({});
    test::settle(100);
    for (auto* card : gallery()->cards())
        eventually([&] { return !card->grab().isNull(); });
    test::settle(300);
    window->grab().save(test::outputDir("screens") + "/canvas-gallery.png");

    click(gallery()->cards()[1], gallery()->cards()[1]->rect().center());
    test::settle(50);
    EXPECT_TRUE(canvases().state().openCanvasID);
    EXPECT_NE(stageView(), nullptr);
}

TEST_F(CanvasStepScreen, TheStageShowsPiecesAMeasurementANoteAndTheScaleBar) {
    canvases().createCanvas("Trench 4, finds at true scale", {ids[0], ids[1], ids[2], ids[3], ids[4]});
    canvases().arrangeCanvas(CanvasArrangement::height);
    test::settle(50);
    ASSERT_NE(stageView(), nullptr);
    canvases().setGrid(true);
    canvases().setRulers(true);
    canvases().setLabels(true);
    canvases().setViewport(std::nullopt);
    test::settle(50);
    const std::vector<CanvasPiece> pieces = canvases().state().pieces;
    ASSERT_EQ(pieces.size(), 5u);
    const CanvasPiece blade = *std::find_if(
        pieces.begin(), pieces.end(), [&](const CanvasPiece& piece) { return piece.objectID == ids[2]; });
    canvases().setNotesShown(true);
    canvases().setNotesPanel(false);
    canvases().addCanvasAnnotation(blade.x + blade.wMm * 0.55, blade.y - 5, "Retouch on the left edge",
                                   std::nullopt, false);
    canvases().setMeasuring(true);
    canvases().canvasMeasureClick(QPointF(blade.x + 8, blade.y + blade.hMm / 2));
    canvases().canvasMeasureClick(QPointF(blade.x + blade.wMm - 8, blade.y + blade.hMm / 2));
    canvases().selectCanvasPiece(ids[0]);
    test::settle(200);
    test::settle(200);
    const QString path = test::outputDir("screens") + "/canvas-stage.png";
    ASSERT_TRUE(window->grab().save(path));
}

TEST_F(CanvasStepScreen, GesturesAndKeysChangeTheStoredLayout) {
    canvases().createCanvas("Hands", {ids[0], ids[2]});
    test::settle(50);
    ASSERT_NE(stageView(), nullptr);
    CanvasStage* stage = stageView()->stage();
    canvases().setViewport(CanvasViewport{4, 40, 40});
    test::settle(20);
    const CanvasPiece first = canvases().state().pieces[0];

    // The first press on an object selects it and leaves it where it is; the next one drags it 10 mm
    // to the right and 5 mm down.
    const QPointF grip = first.centre();
    press(stage, onStage(grip));
    moveTo(stage, onStage(grip + QPointF(5, 2)));
    release(stage, onStage(grip + QPointF(5, 2)));
    EXPECT_EQ(canvases().state().selection, first.objectID);
    EXPECT_EQ(stored().items.front().x, first.x) << "the first press does not move it";
    press(stage, onStage(grip));
    moveTo(stage, onStage(grip + QPointF(5, 2)));
    moveTo(stage, onStage(grip + QPointF(10, 5)));
    release(stage, onStage(grip + QPointF(10, 5)));
    test::settle(20);
    EXPECT_EQ(canvases().state().selection, first.objectID);
    const auto storedItem = [&](qint64 objectID) {
        const CanvasLayout layout = stored();
        return *std::find_if(layout.items.begin(), layout.items.end(),
                             [&](const CanvasItem& item) { return item.objectId == objectID; });
    };
    CanvasItem moved = storedItem(first.objectID);
    EXPECT_NEAR(moved.x, first.x + 10, 0.3);
    EXPECT_NEAR(moved.y, first.y + 5, 0.3);

    // Turn it a quarter by its handle, Shift snapping the turn to 15° steps.
    const CanvasPiece now = canvases().state().pieces.back();
    const QPointF handle = CanvasStage::turnHandle(now, 4);
    const QPointF centre = now.centre();
    const double reach = QLineF(centre, handle).length();
    const double startAngle = qRadiansToDegrees(std::atan2(handle.y() - centre.y(), handle.x() - centre.x()));
    const QPointF target = centre + QPointF(std::cos(qDegreesToRadians(startAngle + 90)) * reach,
                                            std::sin(qDegreesToRadians(startAngle + 90)) * reach);
    press(stage, onStage(handle));
    moveTo(stage, onStage(centre + QPointF(reach, 0)), Qt::ShiftModifier);
    moveTo(stage, onStage(target), Qt::ShiftModifier);
    release(stage, onStage(target));
    test::settle(20);
    moved = storedItem(first.objectID);
    EXPECT_NEAR(moved.r.value_or(0), 90, 0.01) << "Shift holds the turn on 15° steps";

    // A double click on the handle sets the piece straight again, as one step.
    const QPointF turnedHandle = CanvasStage::turnHandle(
        *std::find_if(canvases().state().pieces.begin(), canvases().state().pieces.end(),
                      [&](const CanvasPiece& piece) { return piece.objectID == first.objectID; }),
        4);
    doubleClick(stage, onStage(turnedHandle));
    EXPECT_EQ(storedItem(first.objectID).r.value_or(0), 0);
    canvases().undoCanvas();
    EXPECT_NEAR(storedItem(first.objectID).r.value_or(0), 90, 0.01);

    // Measure between two clicks.
    canvases().setMeasuring(true);
    click(stage, onStage({0, 0}));
    click(stage, onStage({30, 40}));
    ASSERT_EQ(canvases().state().measurePoints.size(), 2u);
    EXPECT_NEAR(QLineF(canvases().state().measurePoints[0], canvases().state().measurePoints[1]).length(), 50,
                0.5);
    canvases().setMeasuring(false);

    // Delete takes the selected piece off; Ctrl+Z brings it back.
    canvases().selectCanvasPiece(first.objectID);
    stage->setFocus();
    key(stage, Qt::Key_Delete);
    test::settle(20);
    EXPECT_EQ(stored().items.size(), 1u);
    ASSERT_TRUE(canvases().state().canUndo);
    key(stage, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(canvases().state().pieces.size(), 2u);
    test::settle(20);
    EXPECT_EQ(stored().items.size(), 2u);

    // The PDF sheet starts with the remembered choices and the stage's grid.
    canvases().setGrid(true);
    canvases().exportCanvasPDF();
    test::settle(50);
    auto* sheet = static_cast<CanvasPDFSheet*>(window->findChild<QWidget*>("canvasPDFSheet"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->box("Scale bar")->isChecked());
    EXPECT_TRUE(sheet->box("The canvas's name")->isChecked());
    EXPECT_FALSE(sheet->box("Each object's filename")->isChecked());
    EXPECT_TRUE(sheet->box("Millimetre grid")->isChecked());
    EXPECT_NE(sheet->box("Grey ground, at the canvas's level (46 %)"), nullptr);
    // The longest choice wraps within the sheet instead of running past its edge.
    CheckBox* numbered =
        sheet->box("Numbers on the objects, and an index below with their filenames and sizes");
    ASSERT_NE(numbered, nullptr);
    EXPECT_LE(numbered->geometry().right(), sheet->width() - 20);
    EXPECT_GE(numbered->height(), numbered->heightForWidth(numbered->width()));
    EXPECT_GT(numbered->height(), 30) << "two lines";
    sheet->box("Each object's filename")->click();
    EXPECT_TRUE(defaults->value("canvasPDF.objectNames").toBool()) << "remembered at once";
    EXPECT_EQ(sheet->options().title, QString("Hands"));
    EXPECT_FALSE(sheet->options().greyLevel);

    // Escape goes back to the gallery.
    window->content()->closeLightbox();
    test::settle(20);
    stage = stageView()->stage();
    stage->setFocus();
    key(stage, Qt::Key_Escape);
    test::settle(20);
    EXPECT_FALSE(canvases().state().openCanvasID);
    EXPECT_NE(gallery(), nullptr);
}

TEST_F(CanvasStepScreen, PressesFramesAndHandlesFollowTheObjectsNotTheirPhotographs) {
    // Measured: a 12 × 10 mm sherd in the middle of its 62 × 41 mm photograph, and a 30 × 8 mm flint
    // in its 86 × 24 mm one.
    {
        auto library = TessarinLibrary::open(root, false);
        library->catalog().writer().write([&](Connection& db) {
            db.execute("UPDATE objects SET auto_dims_json = ? WHERE id = ?",
                       {QStringLiteral(R"({"bbox":{"h":100,"w":120,"x":250,"y":155},"imgH":410,"imgW":620})"),
                        ids[0]});
            db.execute("UPDATE objects SET auto_dims_json = ? WHERE id = ?",
                       {QStringLiteral(R"({"bbox":{"h":80,"w":300,"x":280,"y":80},"imgH":240,"imgW":860})"),
                        ids[2]});
        });
        // Their photographs show them where they were measured.
        const auto redraw = [&](qint64 id, const Find& find, const QRectF& body) {
            const QString path = QString("derivatives/find-%1-measured.png").arg(id);
            ASSERT_TRUE(drawFind(find, body).save(QDir(root).filePath(path)));
            library->catalog().writer().write([&](Connection& db) {
                db.execute("UPDATE derivatives SET path = ? WHERE object_id = ? AND kind = 'preview'",
                           {path, id});
            });
        };
        redraw(ids[0], trenchFinds()[0], QRectF(253, 158, 114, 94));
        redraw(ids[2], trenchFinds()[2], QRectF(283, 83, 294, 74));
    }
    canvases().createCanvas("Close together", {ids[0], ids[2]});
    test::settle(50);
    ASSERT_NE(stageView(), nullptr);
    CanvasStage* stage = stageView()->stage();
    // The flint's photograph lies over the sherd; the objects themselves stand apart.
    canvases().beginCanvasEdit();
    canvases().placeCanvasPiece(ids[0], 0, 0);
    canvases().placeCanvasPiece(ids[2], 20, 8);
    canvases().endCanvasEdit();
    canvases().setViewport(CanvasViewport{4, 40, 40});
    test::settle(20);
    const auto piece = [&](qint64 id) {
        return *std::find_if(canvases().state().pieces.begin(), canvases().state().pieces.end(),
                             [&](const CanvasPiece& each) { return each.objectID == id; });
    };
    const CanvasPiece sherd = piece(ids[0]), flint = piece(ids[2]);
    ASSERT_EQ(canvases().state().pieces.back().objectID, ids[2]) << "the flint lies on top";
    EXPECT_EQ(sherd.box, QRectF(25, 15.5, 12, 10));
    const QPointF onSherd = sherd.box.translated(sherd.x, sherd.y).center();
    ASSERT_TRUE(QRectF(flint.x, flint.y, flint.wMm, flint.hMm).contains(onSherd));

    click(stage, onStage(onSherd));
    test::settle(20);
    EXPECT_EQ(canvases().state().selection, ids[0]) << "the press picked the photograph over the sherd";
    // The second press drags the sherd, and only the sherd.
    press(stage, onStage(onSherd));
    moveTo(stage, onStage(onSherd + QPointF(5, 2)));
    moveTo(stage, onStage(onSherd + QPointF(10, 4)));
    release(stage, onStage(onSherd + QPointF(10, 4)));
    test::settle(20);
    EXPECT_NEAR(piece(ids[0]).x, sherd.x + 10, 0.3);
    EXPECT_EQ(piece(ids[2]).x, flint.x) << "the flint was dragged";

    // On the flint's photograph but off both objects: nothing is there to pick.
    const QPointF offBoth(flint.x + 80, flint.y + 20);
    EXPECT_FALSE(stage->hit(offBoth));
    click(stage, onStage(offBoth));
    test::settle(20);
    EXPECT_NE(canvases().state().selection, ids[2]);

    // The turn handle stands above the sherd's own top-right corner, not its photograph's.
    const CanvasPiece moved = piece(ids[0]);
    const QPointF handle = CanvasStage::turnHandle(moved, 4);
    EXPECT_NEAR(handle.x(), moved.x + 37, 0.01);
    EXPECT_NEAR(handle.y(), moved.y + 15.5 - 34.0 / 4, 0.01);
    canvases().selectCanvasPiece(ids[0]);
    test::settle(50);
    ASSERT_TRUE(window->grab().save(test::outputDir("screens") + "/canvas-object-frames.png"));
}

TEST_F(CanvasStepScreen, TheBackgroundPictureIsMovedAndResizedByHand) {
    canvases().createCanvas("Table", {ids[4]});
    test::settle(50);
    ASSERT_NE(stageView(), nullptr);
    pickTableBackground(QColor("#d8cbb4"));
    canvases().setViewport(CanvasViewport{2, 300, 200});
    test::settle(20);
    CanvasStage* stage = stageView()->stage();
    const QRectF start = canvases().state().background->rect();

    // A press on the picture away from the piece moves the whole picture.
    const QPointF grip = start.topLeft() + QPointF(4, 4);
    ASSERT_FALSE(stage->hit(grip));
    press(stage, onStage(grip));
    moveTo(stage, onStage(grip + QPointF(10, 0)));
    moveTo(stage, onStage(grip + QPointF(20, 10)));
    release(stage, onStage(grip + QPointF(20, 10)));
    test::settle(20);
    QRectF now = stored().background->rect();
    EXPECT_NEAR(now.left(), start.left() + 20, 0.6);
    EXPECT_NEAR(now.top(), start.top() + 10, 0.6);
    EXPECT_NEAR(now.width(), start.width(), 1e-9);

    // The bottom-right corner resizes it and keeps its proportions.
    press(stage, onStage(now.bottomRight()));
    moveTo(stage, onStage(now.bottomRight() + QPointF(30, 0)));
    release(stage, onStage(now.bottomRight() + QPointF(30, 0)));
    test::settle(20);
    const QRectF resized = stored().background->rect();
    EXPECT_NEAR(resized.width(), now.width() + 30, 0.6);
    EXPECT_NEAR(resized.height() / resized.width(), now.height() / now.width(), 1e-6);
    canvases().undoCanvas();
    EXPECT_NEAR(stored().background->rect().width(), now.width(), 1e-9) << "one drag is one undo step";

    // A locked picture offers no handles and stays put.
    canvases().setCanvasBackgroundLocked(true);
    press(stage, onStage(now.bottomRight()));
    moveTo(stage, onStage(now.bottomRight() + QPointF(30, 0)));
    release(stage, onStage(now.bottomRight() + QPointF(30, 0)));
    EXPECT_NEAR(stored().background->rect().width(), now.width(), 1e-9);
}

TEST_F(CanvasStepScreen, OpacityPanelGreySettingsAndTheBackgroundMenu) {
    canvases().createCanvas("Ground", {ids[4]});
    test::settle(50);
    pickTableBackground(QColor("#c9b89a"));
    test::settle(50);
    ASSERT_NE(stageView(), nullptr);

    QMenu* menu = stageView()->backgroundMenu();
    QStringList titles;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            titles << action->text();
    EXPECT_EQ(titles, (QStringList{QString::fromUtf8("&Replace Background Image…"), "&Lock Background",
                                   "Remove &Background Image"}));
    delete menu;

    // A double press on the picture away from the piece opens the opacity panel there.
    canvases().setViewport(CanvasViewport{2, 300, 200});
    test::settle(20);
    CanvasStage* stage = stageView()->stage();
    const QRectF frame = canvases().state().background->rect();
    const QPointF spot = frame.topLeft() + QPointF(6, 6);
    ASSERT_FALSE(stage->hit(spot));
    doubleClick(stage, onStage(spot));
    ASSERT_TRUE(canvases().state().backgroundOpacityAt);
    CanvasOpacityPanel* panel = stage->opacityPanel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->percentage()->text(), "100 %");
    InkSlider* slider = panel->slider();
    const int y = slider->height() / 2;
    press(slider, QPoint(int(slider->positionOf(0.4)), y));
    moveTo(slider, QPoint(int(slider->positionOf(0.6)), y));
    release(slider, QPoint(int(slider->positionOf(0.6)), y));
    test::settle(20);
    EXPECT_NEAR(stored().background->opacity.value_or(1), 0.6, 0.01);
    canvases().undoCanvas();
    EXPECT_EQ(stored().background->opacity.value_or(1), 1.0) << "one adjustment, one undo step";

    // The lock button on the picture locks it.
    const QPoint lock = stage->lockButton(stage->viewport())->toPoint();
    click(stage, lock);
    EXPECT_TRUE(stored().background->locked);
    EXPECT_FALSE(canvases().state().backgroundOpacityAt) << "a press on the stage closes the panel";

    EXPECT_EQ(CanvasGreySettings::readout(0.4613), QString::fromUtf8("46 % · #767676 · grey card"));
    EXPECT_EQ(CanvasGreySettings::readout(0.3), QString::fromUtf8("30 % · #4D4D4D"));

    // The percentages are set with figures of one width, so they do not jitter as the sliders move.
    const auto evenFigures = [](const QLabel* label) {
        const QFontMetricsF metrics(label->font());
        for (const QChar digit : QStringLiteral("123456789"))
            if (metrics.horizontalAdvance(digit) != metrics.horizontalAdvance(QChar('0')))
                return false;
        return true;
    };
    EXPECT_TRUE(evenFigures(panel->percentage())) << "the opacity";
    canvases().setGrey(true);
    CanvasGreySettings settings(model());
    const QList<QLabel*> labels = settings.findChildren<QLabel*>();
    const auto readout = std::find_if(labels.begin(), labels.end(), [](const QLabel* label) {
        return label->text().contains("grey card");
    });
    ASSERT_NE(readout, labels.end());
    EXPECT_TRUE(evenFigures(*readout)) << "the grey's readout";
}

// Only the left button works the stage: a right or middle double click resets no turn, opens no
// opacity panel and leaves the rulers' zero where it is, and letting go of another button during a
// drag does not end it. A quick second click on the lock is a second click, not a double press.
TEST_F(CanvasStepScreen, OnlyTheLeftButtonDoublePressesAndEndsDrags) {
    canvases().createCanvas("Buttons", {ids[4]});
    test::settle(50);
    pickTableBackground(QColor("#c9b89a"));
    canvases().setViewport(CanvasViewport{2, 300, 200});
    canvases().setRulers(true);
    canvases().setRulerOrigin({10, 10});
    canvases().selectCanvasPiece(ids[4]);
    canvases().turnCanvasPiece(ids[4], 30);
    test::settle(50);
    ASSERT_NE(stageView(), nullptr);
    CanvasStage* stage = stageView()->stage();
    const QPointF spot = canvases().state().background->rect().topLeft() + QPointF(6, 6);
    ASSERT_FALSE(stage->hit(spot));
    const QPoint handle = onStage(CanvasStage::turnHandle(canvases().state().pieces.front(), 2));

    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        SCOPED_TRACE(button == Qt::RightButton ? "right" : "middle");
        doubleClickWith(stage, handle, button);
        EXPECT_EQ(canvases().state().pieces.front().r, 30) << "the turn stays";
        doubleClickWith(stage, onStage(spot), button);
        EXPECT_FALSE(canvases().state().backgroundOpacityAt) << "no opacity panel";
        doubleClickWith(stage, QPoint(10, 10), button);
        EXPECT_EQ(canvases().state().rulerOrigin, QPointF(10, 10)) << "the zero stays";
    }

    // The left button does all three.
    doubleClick(stage, onStage(spot));
    EXPECT_TRUE(canvases().state().backgroundOpacityAt);
    EXPECT_TRUE(stage->opacityPanel()->isVisible());
    click(stage, onStage(spot + QPointF(10, 10)));
    EXPECT_FALSE(canvases().state().backgroundOpacityAt);
    canvases().selectCanvasPiece(ids[4]);
    doubleClick(stage, handle);
    EXPECT_EQ(canvases().state().pieces.front().r, 0);
    doubleClick(stage, QPoint(10, 10));
    EXPECT_EQ(canvases().state().rulerOrigin, QPointF());

    // Two clicks a second apart are two clicks.
    click(stage, onStage(spot));
    click(stage, onStage(spot));
    EXPECT_FALSE(canvases().state().backgroundOpacityAt);

    // A double click on the lock locks and unlocks it and opens nothing.
    const QPoint lock = stage->lockButton(stage->viewport())->toPoint();
    doubleClick(stage, lock);
    EXPECT_FALSE(canvases().state().background->locked);
    EXPECT_FALSE(canvases().state().backgroundOpacityAt);

    // A right click during a left drag of the picture leaves the drag going.
    const QRectF start = canvases().state().background->rect();
    press(stage, onStage(spot));
    moveTo(stage, onStage(spot + QPointF(10, 0)));
    mouse(stage, QEvent::MouseButtonPress, onStage(spot + QPointF(10, 0)), Qt::NoModifier, Qt::RightButton,
          Qt::LeftButton | Qt::RightButton);
    mouse(stage, QEvent::MouseButtonRelease, onStage(spot + QPointF(10, 0)), Qt::NoModifier, Qt::RightButton,
          Qt::LeftButton | Qt::RightButton);
    moveTo(stage, onStage(spot + QPointF(20, 0)));
    release(stage, onStage(spot + QPointF(20, 0)));
    test::settle(20);
    EXPECT_NEAR(stored().background->rect().left(), start.left() + 20, 0.6);
    canvases().undoCanvas();
    EXPECT_NEAR(stored().background->rect().left(), start.left(), 1e-9) << "the drag was one step";
}

// The stage's tooltips are the program's own: the shared plate after its rest, none while tooltips
// are switched off, none while a button is held.
TEST_F(CanvasStepScreen, TheStageTooltipsFollowTheProgramsTooltips) {
    canvases().createCanvas("Help", {ids[4]});
    test::settle(50);
    pickTableBackground(QColor("#c9b89a"));
    canvases().setViewport(CanvasViewport{2, 300, 200});
    canvases().setRulers(true);
    test::settle(50);
    ASSERT_NE(stageView(), nullptr);
    CanvasStage* stage = stageView()->stage();
    TooltipWindow& tooltips = TooltipWindow::shared();
    const auto hover = [&](QPoint at) {
        mouse(stage, QEvent::MouseMove, at, Qt::NoModifier, Qt::NoButton, Qt::NoButton);
    };
    const QPoint lock = stage->lockButton(stage->viewport())->toPoint();
    const QPoint plain = onStage(canvases().state().background->rect().topLeft() + QPointF(6, 6));
    const struct {
        QPoint at;
        QString text;
    } cases[] = {
        {QPoint(10, 10), "Drag onto the canvas to set where 0 begins · double-click to reset"},
        {lock, "Lock the background"},
    };
    for (const auto& [at, text] : cases) {
        SCOPED_TRACE(text.toStdString());
        hover(at);
        EXPECT_FALSE(tooltips.isShown()) << "not before the rest";
        ASSERT_TRUE(eventually([&] { return tooltips.isShown(); }));
        EXPECT_EQ(tooltips.shownText(), text);
        hover(plain);
        EXPECT_FALSE(tooltips.isShown()) << "nothing to say away from the controls";
    }

    mouse(stage, QEvent::MouseMove, QPoint(10, 10), Qt::NoModifier, Qt::NoButton, Qt::LeftButton);
    test::settle(TooltipWindow::delayMilliseconds + 150);
    EXPECT_FALSE(tooltips.isShown()) << "not while a button is held";
    hover(plain);

    UserDefaults::standard().setValue("tooltipsEnabled", false);
    hover(lock);
    test::settle(TooltipWindow::delayMilliseconds + 150);
    EXPECT_FALSE(tooltips.isShown()) << "switched off";
    EXPECT_EQ(tooltips.hoveredCount(), 0u);
    UserDefaults::standard().remove("tooltipsEnabled");
    hover(plain);
}

// The darkest grey a widget shows over white, as on the white popup and toolbar.
int darkest(QWidget* widget) {
    const QImage drawn = widget->grab().toImage();
    QImage image(drawn.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).drawImage(0, 0, drawn);
    int least = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            least = std::min(least, qGray(image.pixel(x, y)));
    return least;
}

// Undo and redo look as pressable as they are: faded while there is nothing to take back or do
// again, full once there is.
TEST_F(CanvasStepScreen, UndoAndRedoFadeWhileTheyCannotAct) {
    canvases().createCanvas("Fade", {ids[0]});
    test::settle(50);
    ASSERT_NE(stageView(), nullptr);
    IconToggle* undo = stageView()->control("undo");
    IconToggle* redo = stageView()->control("redo");
    ASSERT_TRUE(undo->isEnabled()) << "laying the object down can be taken back";
    ASSERT_FALSE(redo->isEnabled());
    const int fullUndo = darkest(undo), fadedRedo = darkest(redo);
    EXPECT_GT(fadedRedo, fullUndo + 40);
    for (int i = 0; i < 5 && undo->isEnabled(); ++i)
        canvases().undoCanvas();
    test::settle(20);
    ASSERT_FALSE(undo->isEnabled());
    ASSERT_TRUE(redo->isEnabled());
    EXPECT_LT(darkest(redo) + 40, fadedRedo) << "redo comes to full strength";
    EXPECT_GT(darkest(undo), fullUndo + 40) << "undo fades";
}

// The grey-ground popup is white in either theme, so its title is black even where the desktop's
// text is light.
TEST_F(CanvasStepScreen, TheGreyGroundTitleIsBlackOnADarkDesktop) {
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
    dark.setColor(QPalette::Text, QColor(235, 235, 235));
    QApplication::setPalette(dark);
    {
        CanvasGreySettings popup(model());
        popup.show();
        test::settle(20);
        auto* title = popup.findChild<QLabel*>("greyGroundTitle");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), "Grey ground");
        EXPECT_LT(darkest(title), 60);
    }
    QApplication::setPalette(before);
}

TEST_F(CanvasStepScreen, TheNotesPanelListsFindsWritesAndDeletesNotes) {
    canvases().createCanvas("Notes", {ids[0]});
    test::settle(50);
    ASSERT_NE(stageView(), nullptr);
    canvases().setNotesShown(true);
    const CanvasPiece piece = canvases().state().pieces[0];
    canvases().addCanvasAnnotation(piece.x - 20, piece.y, "Trench edge", std::nullopt, false);
    canvases().addObjectNote(piece.objectID, 0.5, 0.5, "Soot on the rim", std::nullopt, true);
    test::settle(50);
    CanvasNotesPanel* panel = stageView()->stage()->notesPanel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->header()->text(), "Notes (2)");

    // Written in place: Return stores the new text.
    panel->startWriting(CanvasNotesPanel::NoteKey(0));
    ASSERT_NE(panel->field(), nullptr);
    panel->field()->setText("Trench edge, south");
    key(panel->field(), Qt::Key_Return);
    test::settle(20);
    EXPECT_EQ(stored().annotations->at(0).text, "Trench edge, south");

    // Found: the note comes to the middle of the stage.
    panel->locate(CanvasNotesPanel::NoteKey(0));
    CanvasStage* stage = stageView()->stage();
    const QPointF middle = stage->viewport().screen({piece.x - 20, piece.y});
    EXPECT_NEAR(middle.x(), stage->width() / 2.0, 0.5);
    EXPECT_NEAR(middle.y(), stage->height() / 2.0, 0.5);

    // A note on the object is written to the catalogue; emptied, it is deleted.
    const qint64 noteID = canvases().state().objectNotes.at(0).id;
    panel->write(CanvasNotesPanel::NoteKey(noteID), "Soot on the rim, inside");
    EXPECT_EQ(canvases().state().objectNotes.at(0).text, "Soot on the rim, inside");
    panel->remove(CanvasNotesPanel::NoteKey(noteID));
    ASSERT_NE(panel->deleteQuestion(), nullptr) << "deleting a note on the object asks first";
    panel->deleteQuestion()->reject();
    test::settle(20);
    EXPECT_EQ(canvases().state().objectNotes.size(), 1u);
    panel->write(CanvasNotesPanel::NoteKey(noteID), "   ");
    EXPECT_TRUE(canvases().state().objectNotes.empty());

    panel->remove(CanvasNotesPanel::NoteKey(0));
    EXPECT_TRUE(stored().annotations->empty());
    test::settle(20);
    EXPECT_EQ(panel->hint()->text(), QString::fromUtf8("No notes yet — press + and click the canvas."));
}

TEST_F(CanvasStepScreen, ThePieceMenuOffersCaptionsRemovalAndArrangement) {
    canvases().createCanvas("Menu", {ids[0], ids[1]});
    test::settle(50);
    ASSERT_NE(stageView(), nullptr);
    const auto titles = [](QMenu* menu) {
        QStringList shown;
        for (QAction* action : menu->actions())
            if (isMenuHeading(action))
                shown << "[" + shownText(action->text()) + "]";
            else if (!action->isSeparator())
                shown << shownText(action->text());
        return shown;
    };
    const auto item = [](QMenu* menu, const QString& title) -> QAction* {
        for (QAction* action : menu->actions())
            if (shownText(action->text()) == title)
                return action;
        return nullptr;
    };
    QMenu* bare = stageView()->stage()->pieceMenu();
    EXPECT_EQ(titles(bare), (QStringList{"Sort By", "Clean Up"}));
    EXPECT_EQ(bare->actions()[0]->text(), "&Sort By") << "menus built on opening take letters too";
    delete bare;

    canvases().selectCanvasPiece(ids[0]);
    QMenu* menu = stageView()->stage()->pieceMenu();
    EXPECT_EQ(titles(menu), (QStringList{"[rim-sherd-14.jpg]", "Open In", QString::fromUtf8("Set Title…"),
                                         QString::fromUtf8("Set Note…"), "Show Filename", "Show Custom Title",
                                         "Show Custom Note", "Remove from Canvas", "Sort By", "Clean Up"}));
    EXPECT_FALSE(item(menu, "Show Custom Title")->isEnabled()) << "no custom title yet";
    QAction* filename = item(menu, "Show Filename");
    ASSERT_NE(filename, nullptr);
    EXPECT_FALSE(filename->isChecked());
    filename->trigger();
    delete menu;
    const auto storedItem = [&] {
        const CanvasLayout layout = stored();
        return *std::find_if(layout.items.begin(), layout.items.end(),
                             [&](const CanvasItem& each) { return each.objectId == ids[0]; });
    };
    ASSERT_TRUE(storedItem().show);
    EXPECT_EQ(storedItem().show->filename, true);
    EXPECT_EQ(storedItem().show->title, std::nullopt) << "a choice never made stays unmade";
    EXPECT_EQ(storedItem().show->note, std::nullopt);

    // With a title, its switch is offered; switching it keeps the file name line on.
    canvases().setCanvasCaption(ids[0], QStringLiteral("Rim, decorated"), std::nullopt, std::nullopt);
    canvases().setCanvasCaption(ids[0], std::nullopt, std::nullopt, CanvasItem::Show{true, false, false});
    menu = stageView()->stage()->pieceMenu();
    EXPECT_TRUE(item(menu, "Show Custom Title")->isEnabled());
    item(menu, "Show Custom Title")->trigger();
    delete menu;
    EXPECT_EQ(storedItem().show, (CanvasItem::Show{true, true, false}));

    // A secondary click on another piece still speaks of the selected one.
    CanvasStage* stage = stageView()->stage();
    const CanvasPiece other = canvases().state().pieces[1];
    QContextMenuEvent secondary(QContextMenuEvent::Mouse, onStage(other.centre()),
                                stage->mapToGlobal(onStage(other.centre())));
    QApplication::sendEvent(stage, &secondary);
    test::settle(20);
    EXPECT_EQ(canvases().state().selection, ids[0]);
    for (QMenu* open : stage->findChildren<QMenu*>())
        open->close();
    test::settle(20);

    // Open In › Measure opens the object on the Measure tab of the edit step.
    menu = stageView()->stage()->pieceMenu();
    QMenu* openIn = item(menu, "Open In")->menu();
    ASSERT_NE(openIn, nullptr);
    EXPECT_EQ(titles(openIn), (QStringList{"Measure", "Exposure", "Object", "Record", "Info"}));
    item(openIn, "Info")->trigger();
    delete menu;
    test::settle(20);
    EXPECT_EQ(model().part<WindowState>().step(), Step::edit);
    EXPECT_EQ(model().part<SortModel>().grid().openObject, ids[0]);
    EXPECT_EQ(model().part<EditModel>().edit().editTab, EditTab::info);

    // Chosen while Measure is the edit tab, another tab is reached without passing through Measure,
    // whose opening would look for the object and store the box it finds.
    for (EditTab tab : {EditTab::record, EditTab::exposure, EditTab::object, EditTab::info}) {
        model().part<WindowState>().setStep(Step::canvases);
        model().part<SortModel>().setOpenObject(std::nullopt);
        model().part<EditModel>().setEditTab(EditTab::measure);
        test::settle(20);
        bool searched = false;
        const QMetaObject::Connection watch = QObject::connect(
            &model().part<MeasureModel>(), &MeasureModel::changed, [&searched](MeasureModel::Field field) {
                searched = searched || field == MeasureModel::Field::detecting;
            });
        menu = stageView()->stage()->pieceMenu();
        item(item(menu, "Open In")->menu(), title(tab))->trigger();
        delete menu;
        test::settle(20);
        QObject::disconnect(watch);
        EXPECT_EQ(model().part<SortModel>().grid().openObject, ids[0]) << title(tab).toStdString();
        EXPECT_EQ(model().part<EditModel>().edit().editTab, tab) << title(tab).toStdString();
        EXPECT_FALSE(searched) << title(tab).toStdString() << ": no search for the object was started";
    }
}

// Over a grey ground and the grid each object is cut out along its silhouette: its own colours show,
// while the ground shows round it where the photograph is white.
TEST_F(CanvasStepScreen, PiecesAreCutOutAlongTheirSilhouettes) {
    canvases().createCanvas("Trench 4, cut out on grey", {ids[0], ids[1], ids[2], ids[3], ids[4]});
    canvases().arrangeCanvas(CanvasArrangement::height);
    canvases().prepareSilhouettes(true);
    ASSERT_EQ(canvases().state().silhouettes.size(), 5u) << "every drawn find has its outline";
    canvases().setGrey(true);
    canvases().setGrid(true);
    canvases().setLabels(true);
    canvases().setViewport(std::nullopt);
    canvases().selectCanvasPiece(ids[2]);
    test::settle(200);
    ASSERT_NE(stageView(), nullptr);
    const QImage shown = readyStage();
    const CanvasPiece sherd =
        *std::find_if(canvases().state().pieces.begin(), canvases().state().pieces.end(),
                      [&](const CanvasPiece& piece) { return piece.objectID == ids[0]; });
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 30 && std::abs(a.green() - b.green()) < 30 &&
               std::abs(a.blue() - b.blue()) < 30;
    };
    const QPointF inside = onStage(QPointF(sherd.x + sherd.wMm * 0.5, sherd.y + sherd.hMm * 0.6));
    EXPECT_TRUE(near(shown.pixelColor(inside.toPoint()), QColor("#B5714A")))
        << "the grey does not darken the object";
    const QPointF corner = onStage(QPointF(sherd.x + 1, sherd.y + 1));
    EXPECT_LT(shown.pixelColor(corner.toPoint()).lightness(), 150) << "round the object the grey shows";
    test::settle(100);
    ASSERT_TRUE(window->grab().save(test::outputDir("screens") + "/canvas-silhouettes.png"));
}

// The frame painted when a background picture is picked, or when silhouettes arrive, waits for no
// decode and no cut: it shows the stage without them, and they show once made off the window's
// thread, while other parts of the model publish.
TEST_F(CanvasStepScreen, TheBackgroundAndTheCutOutsShowOnceMadeNotInTheFrameThatAsksForThem) {
    canvases().createCanvas("Made aside", {ids[0]});
    canvases().setViewport(CanvasViewport{2, 300, 200});
    // The new canvas makes its silhouettes in the background; once stored, they are found made when
    // the canvas opens again.
    ASSERT_TRUE(test::waitUntil([&] { return canvases().state().silhouettes.size() == 1; }));
    test::settle(50);
    ASSERT_NE(stageView(), nullptr);
    CanvasStage* stage = stageView()->stage();
    const auto blue = [](QColor c) { return c.blue() - c.red() > 60; };
    const auto ground = [](QColor c) { return std::abs(c.blue() - c.red()) < 12; };

    pickTableBackground(QColor("#2f5fd0"));
    const QPointF table = canvases().state().background->rect().topLeft() + QPointF(3, 3);
    ASSERT_FALSE(stage->hit(table));
    const QColor first = stage->grab().toImage().pixelColor(onStage(table));
    EXPECT_TRUE(ground(first)) << "the first frame waited for the picture's decode: "
                               << first.name().toStdString();
    model().part<CatalogChanges>().announce({{ids[3]}, Change::rating});
    EXPECT_TRUE(test::waitUntil([&] { return blue(stage->grab().toImage().pixelColor(onStage(table))); }))
        << "the picture shows once decoded";

    canvases().removeCanvasBackground(false);
    // Opened again, the canvas has no silhouettes until the background job that opening starts hands
    // them back in a later turn; within this turn they arrive first, made on the spot.
    canvases().openCanvas(*canvases().state().openCanvasID);
    canvases().setViewport(CanvasViewport{2, 300, 200});
    ASSERT_TRUE(canvases().state().silhouettes.empty());
    const CanvasPiece sherd = canvases().state().pieces.front();
    const QPointF inside(sherd.x + sherd.wMm * 0.5, sherd.y + sherd.hMm * 0.6);
    const auto sherdShows = [&] {
        const QColor c = stage->grab().toImage().pixelColor(onStage(inside));
        return std::abs(c.red() - 0xB5) < 30 && std::abs(c.green() - 0x71) < 30 &&
               std::abs(c.blue() - 0x4A) < 30;
    };
    ASSERT_TRUE(sherdShows()) << "the whole photograph shows before it is cut out";
    // On grey the whole photograph darkens the object where its cut-out would not.
    canvases().setGrey(true);
    canvases().prepareSilhouettes(true);
    ASSERT_EQ(canvases().state().silhouettes.size(), 1u);
    const QColor whole = stage->grab().toImage().pixelColor(onStage(inside));
    EXPECT_FALSE(sherdShows()) << "the first frame with the silhouette cut the photograph itself";
    EXPECT_GT(whole.red() - whole.blue(), 20)
        << "the piece is drawn whole while it is cut: " << whole.name().toStdString();
    model().part<CatalogChanges>().announce({{ids[3]}, Change::rating});
    EXPECT_TRUE(test::waitUntil(sherdShows)) << "the cut-out shows once made";
    EXPECT_TRUE(test::waitUntil([&] { return !stage->isPreparingPictures(); }));
}

// A silhouette that lies beside the measured object, on another thing in the photograph, would cut
// the object away, and one that cannot be read cuts nothing out: the stage draws the piece whole
// instead, the grey over it, as the PDF does.
TEST_F(CanvasStepScreen, ASilhouetteThatMissesOrCannotBeReadLeavesThePieceWhole) {
    const std::function<void(const QString&)> strayOutline = [](const QString& file) {
        QImage elsewhere(620, 410, QImage::Format_ARGB32_Premultiplied);
        elsewhere.fill(Qt::transparent);
        QPainter(&elsewhere).fillRect(0, 0, 60, 60, Qt::white);
        ASSERT_TRUE(elsewhere.save(file));
    };
    const std::function<void(const QString&)> unreadable = [](const QString& file) {
        QFile broken(file);
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("not a picture");
    };
    const struct {
        const char* name;
        qint64 object;
        QColor colour;
        std::function<void(const QString&)> spoil;
        bool spoiltOnceTaken;
    } cases[] = {{"a stray outline", ids[0], QColor("#B5714A"), strayOutline, false},
                 {"an unreadable outline", ids[3], QColor("#A3603C"), unreadable, true}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // A stray outline stays as new as the photograph, so it is kept; an unreadable one would
        // be made again, so it is spoilt once the stage has taken it, before the stage draws it.
        {
            auto library = TessarinLibrary::open(root, false);
            library->catalog().writer().write([&](Connection& db) {
                db.execute(
                    "UPDATE objects SET auto_dims_json = ? WHERE id = ?",
                    {QStringLiteral(R"({"bbox":{"h":200,"w":300,"x":160,"y":100},"imgH":410,"imgW":620})"),
                     each.object});
            });
            const std::optional<QString> stored =
                ensureSilhouette(*library, each.object, SilhouetteSource::board);
            ASSERT_TRUE(stored);
            if (!each.spoiltOnceTaken)
                each.spoil(library->url(*stored));
        }
        canvases().createCanvas(QString("Trench 4, ") + each.name, {each.object});
        // The new canvas makes its silhouettes in the background first; one still being written
        // when the outline is spoilt would write it whole again.
        test::waitUntil([&] { return canvases().state().silhouettes.count(each.object) == 1; });
        canvases().prepareSilhouettes(true);
        ASSERT_EQ(canvases().state().silhouettes.size(), 1u);
        if (each.spoiltOnceTaken)
            each.spoil(model().library().url(canvases().state().silhouettes.at(each.object)));
        canvases().setGrey(true);
        canvases().setViewport(std::nullopt);
        test::settle(200);
        ASSERT_NE(stageView(), nullptr);
        const CanvasPiece sherd = canvases().state().pieces.front();
        const QPoint middle = onStage(QPointF(sherd.x + sherd.wMm * 0.5, sherd.y + sherd.hMm * 0.6));
        const QColor shown = readyStage().pixelColor(middle);
        const QColor darkened = QColor::fromRgbF(0.4613 * each.colour.redF(), 0.4613 * each.colour.greenF(),
                                                 0.4613 * each.colour.blueF());
        EXPECT_LT(std::abs(shown.red() - darkened.red()) + std::abs(shown.blue() - darkened.blue()), 40)
            << "the sherd is drawn whole, not left out: " << shown.name().toStdString();
    }
}

// Cut out on the stage, an object keeps its true size, as in the PDF: the silhouette, stored a
// little inside the object, is grown back past the photograph's soft edge.
TEST_F(CanvasStepScreen, ACutOutKeepsTheObjectsTrueSizeOnTheStage) {
    canvases().createCanvas("Trench 4, the blade cut out", {ids[2]});
    canvases().prepareSilhouettes(true);
    ASSERT_EQ(canvases().state().silhouettes.size(), 1u);
    canvases().setGrey(true);
    const CanvasPiece blade = canvases().state().pieces.front();
    // One stage point per photograph pixel: the blade's photograph is drawn at 10 pixels a millimetre.
    canvases().setViewport(CanvasViewport{10, 20 - 10 * blade.x, 20 - 10 * blade.y});
    test::settle(200);
    ASSERT_NE(stageView(), nullptr);
    const QImage shown = readyStage();
    const QImage photograph = drawFind(trenchFinds()[2]);
    // The object's span along the row through its middle, from the outer edge of its dark rim on
    // one side to the other's.
    const auto span = [](const QImage& picture, int y, int from, int to) {
        int first = -1, last = -1;
        for (int x = from; x < to; ++x) {
            if (picture.pixelColor(x, y).lightness() < 90) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        return first < 0 ? 0 : last - first + 1;
    };
    const int row = photograph.height() / 2;
    const int printed = span(photograph, row, 0, photograph.width());
    const QPoint left = onStage(QPointF(blade.x, blade.y + row / 10.0));
    const int onStageSpan = span(shown, left.y(), left.x(), left.x() + photograph.width());
    EXPECT_NEAR(onStageSpan, printed, 2) << "the cut-out is as long as the object in its photograph";
    ASSERT_TRUE(window->grab().save(test::outputDir("screens") + "/canvas-cut-out-true-size.png"));
}

// Every piece of the PDF is cut out by its silhouette. Saved before the stage has its silhouettes,
// the missing ones are made for the PDF off the window's thread, and the object keeps its own colour
// as it does when saved after.
TEST_F(CanvasStepScreen, ThePDFIsCutOutEvenBeforeTheStageHasItsSilhouettes) {
    canvases().createCanvas("Trench 4, printed on grey", {ids[0]});
    const QString target = test::outputDir("pdf") + "/canvas cut out on grey.pdf";
    canvases().choosePDF = [&](const QString&) { return std::optional<QString>(target); };
    CanvasPDFOptions options;
    options.scaleBar = false;
    options.greyLevel = canvases().state().greyLevel;
    const CanvasPiece sherd = canvases().state().pieces.front();
    const QRectF content = *bodyExtent({sherd});
    // The page is 120 mm wide with the object centred across it, 10 mm below its top.
    const QPointF inside(sherd.x + sherd.wMm * 0.5 - content.left() + (120 - content.width()) / 2,
                         sherd.y + sherd.hMm * 0.6 - content.top() + 10);
    const auto printed = [&] {
        QFile::remove(target);
        model().part<NoticeModel>().setNotice(std::nullopt);
        canvases().saveCanvasPDF(options);
        EXPECT_TRUE(test::waitUntil([&] { return model().part<NoticeModel>().notice().has_value(); }));
        QProcess render;
        const QString picture = test::outputDir("pdf") + "/canvas cut out on grey";
        render.start("pdftoppm", {"-r", "100", "-png", "-singlefile", target, picture});
        EXPECT_TRUE(render.waitForFinished(60000));
        const QImage page(picture + ".png");
        EXPECT_FALSE(page.isNull()) << "no PDF was written";
        return page.isNull() ? QColor() : page.pixelColor((inside * 100 / 25.4).toPoint());
    };
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 30 && std::abs(a.green() - b.green()) < 30 &&
               std::abs(a.blue() - b.blue()) < 30;
    };

    ASSERT_TRUE(canvases().state().silhouettes.empty());
    EXPECT_TRUE(near(printed(), QColor("#B5714A"))) << "cut out before the stage has the silhouette";

    canvases().prepareSilhouettes(true);
    ASSERT_EQ(canvases().state().silhouettes.size(), 1u);
    EXPECT_TRUE(near(printed(), QColor("#B5714A"))) << "cut out, the object keeps its colour";
}

// A turned piece is drawn turned about its centre, in every frame after the first: the long flint
// blade stood upright covers the stage above and below its centre, and no longer to its sides.
TEST_F(CanvasStepScreen, ATurnedPieceIsDrawnTurnedAboutItsCentre) {
    canvases().createCanvas("Trench 4, the blade turned", {ids[2]});
    canvases().setViewport(std::nullopt);
    test::settle(100);
    ASSERT_NE(stageView(), nullptr);
    const auto dark = [&](const QImage& shown, QPointF mm) {
        return shown.pixelColor(onStage(mm)).lightness() < 160;
    };
    for (const double turn : {0.0, 90.0, -90.0}) {
        canvases().turnCanvasPiece(ids[2], turn);
        const CanvasPiece blade = canvases().state().pieces.front();
        const QPointF c = blade.centre();
        for (int frame = 0; frame < 2; ++frame) {
            const QImage shown = readyStage();
            const bool upright = turn == 0;
            EXPECT_EQ(dark(shown, c + QPointF(20, 0)), upright) << turn << "° frame " << frame;
            EXPECT_EQ(dark(shown, c - QPointF(20, 0)), upright) << turn << "° frame " << frame;
            EXPECT_EQ(dark(shown, c + QPointF(0, 20)), !upright) << turn << "° frame " << frame;
            EXPECT_EQ(dark(shown, c - QPointF(0, 20)), !upright) << turn << "° frame " << frame;
        }
    }
}

// Let go over the toolbar's trash, a background picture goes; one undo brings it back where it was.
TEST_F(CanvasStepScreen, DroppingTheBackgroundOnTheTrashTakesItAway) {
    canvases().createCanvas("Trash", {ids[4]});
    test::settle(50);
    pickTableBackground(QColor("#d8cbb4"));
    canvases().setViewport(CanvasViewport{1, 300, 200});
    test::settle(50);
    ASSERT_NE(stageView(), nullptr);
    CanvasStage* stage = stageView()->stage();
    IconToggle* trash = stageView()->control("delete");
    const QRectF start = canvases().state().background->rect();
    // A spot on the picture away from the piece and from the picture's handles.
    QPointF grip = start.topLeft() + QPointF(12, 12);
    while (stage->hit(grip) && grip.y() < start.bottom() - 12)
        grip += QPointF(0, 6);
    ASSERT_FALSE(stage->hit(grip));
    const QPoint overTrash = stage->mapFromGlobal(trash->mapToGlobal(trash->rect().center()));
    const QPoint besideTrash = stage->mapFromGlobal(trash->mapToGlobal(QPoint(trash->width() + 5, 0)));

    press(stage, onStage(grip));
    moveTo(stage, onStage(grip + QPointF(10, 0)));
    moveTo(stage, besideTrash);
    EXPECT_TRUE(stage->overTrash()) << "within 6 points of the button counts";
    moveTo(stage, overTrash);
    EXPECT_TRUE(trash->isOn());
    release(stage, overTrash);
    test::settle(20);
    EXPECT_FALSE(canvases().state().background);
    EXPECT_FALSE(stored().background);
    EXPECT_FALSE(trash->isOn());
    canvases().undoCanvas();
    ASSERT_TRUE(stored().background);
    EXPECT_EQ(stored().background->rect(), start) << "the move and the removal are one step";

    // Dragged away from the trash again before letting go, the picture stays.
    press(stage, onStage(grip));
    moveTo(stage, overTrash);
    moveTo(stage, onStage(grip + QPointF(30, 20)));
    EXPECT_FALSE(stage->overTrash());
    release(stage, onStage(grip + QPointF(30, 20)));
    EXPECT_TRUE(stored().background);
}

// The wheel over the stage pans it and starts from the fitted view; not while a sheet lies over it.
// Keys: Ctrl+Z and Shift+Ctrl+Z step through the canvas's history, Delete without a selection does
// nothing, Z alone fits the canvas again.
TEST_F(CanvasStepScreen, TheWheelAndTheKeysOfTheStage) {
    canvases().createCanvas("Wheel", {ids[0], ids[1]});
    test::settle(50);
    ASSERT_NE(stageView(), nullptr);
    CanvasStage* stage = stageView()->stage();
    canvases().setViewport(std::nullopt);
    const CanvasViewport fitted = stage->viewport();
    const auto wheel = [&](QPoint pixels, QPoint angle, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(200, 150), stage->mapToGlobal(QPointF(200, 150)), pixels, angle,
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(stage, &event);
        return event.isAccepted();
    };
    EXPECT_TRUE(wheel(QPoint(0, 40), QPoint(0, 40), Qt::NoModifier));
    ASSERT_TRUE(canvases().state().viewport);
    EXPECT_EQ(*canvases().state().viewport, (CanvasViewport{fitted.scale, fitted.x, fitted.y + 40}));
    EXPECT_TRUE(wheel(QPoint(), QPoint(0, 120), Qt::ControlModifier));
    EXPECT_NEAR(canvases().state().viewport->scale, fitted.scale * std::exp(0.15), 1e-9)
        << "a notch of the wheel counts 15 points";

    model().part<WindowState>().setNamePrompt(
        NamePrompts::RenameCanvas{*canvases().state().openCanvasID, "Wheel"});
    const CanvasViewport before = *canvases().state().viewport;
    EXPECT_FALSE(wheel(QPoint(0, 40), QPoint(0, 40), Qt::NoModifier));
    EXPECT_EQ(*canvases().state().viewport, before) << "the sheet takes the wheel";
    window->content()->closeLightbox();
    test::settle(20);

    stage->setFocus();
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(stage, &del);
    EXPECT_TRUE(del.isAccepted());
    EXPECT_EQ(canvases().state().pieces.size(), 2u) << "nothing selected, nothing removed";
    canvases().selectCanvasPiece(ids[1]);
    key(stage, Qt::Key_Backspace, Qt::ShiftModifier);
    EXPECT_EQ(canvases().state().pieces.size(), 1u) << "Delete acts whatever else is held";
    key(stage, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(canvases().state().pieces.size(), 2u);
    key(stage, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(canvases().state().pieces.size(), 1u);
    key(stage, Qt::Key_Z, Qt::NoModifier, "z");
    test::settle(20);
    EXPECT_EQ(stage->viewport(), CanvasViewport::fitting(canvases().fitExtent(), stage->size()));
}

TEST_F(CanvasStepScreen, TheSummaryCountsAndAllCanvasNotesGoAfterAsking) {
    canvases().createCanvas("Summary", {ids[0], ids[1]});
    test::settle(50);
    ASSERT_NE(stageView(), nullptr);
    EXPECT_EQ(stageView()->summary()->text(), "2 objects");
    canvases().setMarginBands(true);
    test::settle(20);
    EXPECT_EQ(stageView()->summary()->text(), QString::fromUtf8("2 objects · 2 without a margin yet"));

    for (const char* text : {"a", "b", "c"})
        canvases().addCanvasAnnotation(0, 0, text, std::nullopt, false);
    canvases().setClearNotesAsk(true);
    test::settle(20);
    ASSERT_NE(stageView()->clearQuestion(), nullptr);
    EXPECT_EQ(stageView()->clearQuestion()->text(), "Delete all 3 canvas notes?");
    stageView()->clearQuestion()->reject();
    test::settle(20);
    EXPECT_EQ(canvases().state().annotations.size(), 3u);
    EXPECT_FALSE(canvases().state().clearNotesAsk);
}

// The placing marker goes 1.2 s after it appeared; a newer one is not cleared by the older one's time.
TEST_F(CanvasStepScreen, ThePlacingMarkerFadesAndGoes) {
    canvases().createCanvas("Marker", {ids[0]});
    test::settle(50);
    ASSERT_NE(stageView(), nullptr);
    canvases().blip(QPointF(10, 10), 1.0);
    const int older = canvases().state().blip->seq;
    test::settle(100);
    canvases().blip(QPointF(20, 20), 0.9);
    canvases().clearBlip(older);
    EXPECT_TRUE(canvases().state().blip) << "the newer marker stays";
    EXPECT_TRUE(eventually([&] { return !canvases().state().blip; }));
}

// A click on a note's pin opens its text; a drag of more than half a millimetre moves it instead.
TEST_F(CanvasStepScreen, ANotePinIsClickedToWriteOrDraggedToMove) {
    canvases().createCanvas("Pins", {ids[0]});
    test::settle(50);
    ASSERT_NE(stageView(), nullptr);
    canvases().setNotesShown(true);
    canvases().setNotesPanel(false);
    canvases().addCanvasAnnotation(-40, -40, "Slip on the rim", std::nullopt, false);
    canvases().setViewport(CanvasViewport{4, 400, 400});
    test::settle(20);
    CanvasStage* stage = stageView()->stage();
    const QPointF pin(-40, -40);
    click(stage, onStage(pin));
    const auto prompt = model().part<WindowState>().namePrompt();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(*prompt, NamePrompt(NamePrompts::CanvasAnnotationEdit{0, "Slip on the rim"}));
    window->content()->closeLightbox();
    test::settle(20);

    press(stage, onStage(pin));
    moveTo(stage, onStage(pin + QPointF(0.1, 0)));
    release(stage, onStage(pin + QPointF(0.1, 0)));
    EXPECT_EQ(stored().annotations->front().x, -40) << "too small a move counts as a click";
    EXPECT_TRUE(model().part<WindowState>().namePrompt());
    window->content()->closeLightbox();
    test::settle(20);
    press(stage, onStage(pin));
    moveTo(stage, onStage(pin + QPointF(5, 3)));
    release(stage, onStage(pin + QPointF(5, 3)));
    test::settle(20);
    EXPECT_NEAR(stored().annotations->front().x, -35, 0.3);
    EXPECT_NEAR(stored().annotations->front().y, -37, 0.3);
    EXPECT_FALSE(model().part<WindowState>().namePrompt()) << "a drag opens nothing";
}

// Of two notes written on an object in the same place, a click opens the one drawn on top: the
// later one.
TEST_F(CanvasStepScreen, OfOverlappingObjectPinsTheTopOneIsClicked) {
    canvases().createCanvas("Overlap", {ids[0]});
    test::settle(50);
    ASSERT_NE(stageView(), nullptr);
    canvases().setNotesShown(true);
    canvases().setNotesPanel(false);
    canvases().addObjectNote(ids[0], 0.5, 0.5, "Beneath", std::nullopt, false);
    canvases().addObjectNote(ids[0], 0.5, 0.5, "On top", std::nullopt, false);
    canvases().setViewport(CanvasViewport{4, 400, 400});
    test::settle(20);
    const std::vector<ObjectNote>& notes = canvases().state().objectNotes;
    ASSERT_EQ(notes.size(), 2u);
    const auto point = canvases().canvasPoint(notes.back());
    ASSERT_TRUE(point);
    ASSERT_EQ(point, canvases().canvasPoint(notes.front()));
    click(stageView()->stage(), onStage(*point));
    const auto prompt = model().part<WindowState>().namePrompt();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(*prompt, NamePrompt(NamePrompts::ObjectNoteEdit{notes.back().id, "On top"}));
}

// A still click on the selected piece is a drag that ends where it began: one undo step, and the
// canvas is saved as it stands.
TEST_F(CanvasStepScreen, AStillClickOnTheSelectedPieceIsOneUndoStepAndSaves) {
    ASSERT_NO_FATAL_FAILURE(showOneSelectedPiece("Still"));
    const CanvasPiece before = canvases().state().pieces.front();
    // Placed by the model without saving: only the click's save puts it on disk.
    canvases().placeCanvasPiece(ids[0], before.x + 3, before.y);
    QWindow* shown = window->windowHandle();
    const QPoint at = stageView()->stage()->mapTo(window.get(), onStage(before.centre() + QPointF(3, 0)));
    QTest::mouseMove(shown, at);
    QTest::mouseClick(shown, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(test::waitUntil([&] {
        const CanvasLayout saved = stored();
        return !saved.items.empty() && std::abs(saved.items.front().x - (before.x + 3)) < 1e-9;
    })) << "and it saved the canvas";
    EXPECT_NEAR(canvases().state().pieces.front().x, before.x + 3, 1e-9) << "the piece stays put";
    // The click's step holds the canvas as it stood; the step before it is the piece's arrival.
    canvases().undoCanvas();
    ASSERT_EQ(canvases().state().pieces.size(), 1u);
    EXPECT_NEAR(canvases().state().pieces.front().x, before.x + 3, 1e-9);
    canvases().undoCanvas();
    EXPECT_TRUE(canvases().state().pieces.empty()) << "one step, not two";
}

// A right click during a left drag opens the piece menu, which takes the release: the piece stays
// where the drag left it, saved, instead of following the bare pointer.
TEST_F(CanvasStepScreen, ADragEndsWhenItsLeftButtonIsNoLongerHeld) {
    ASSERT_NO_FATAL_FAILURE(showOneSelectedPiece("Menu in a drag"));
    CanvasStage* stage = stageView()->stage();
    const CanvasPiece start = canvases().state().pieces.front();
    QWindow* shown = window->windowHandle();
    const auto inWindow = [&](QPointF mm) { return stage->mapTo(window.get(), onStage(mm)); };
    const QPointF grip = start.centre();
    QTest::mouseMove(shown, inWindow(grip));
    QTest::mousePress(shown, Qt::LeftButton, Qt::NoModifier, inWindow(grip));
    QTest::mouseMove(shown, inWindow(grip + QPointF(10, 0)));
    ASSERT_NEAR(canvases().state().pieces.front().x, start.x + 10, 0.3);
    QTest::mousePress(shown, Qt::RightButton, Qt::NoModifier, inWindow(grip + QPointF(10, 0)));
    QTest::mouseRelease(shown, Qt::RightButton, Qt::NoModifier, inWindow(grip + QPointF(10, 0)));
    test::settle(20);
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr) << "the piece menu is open";
    QTest::mouseRelease(shown, Qt::LeftButton, Qt::NoModifier, inWindow(grip + QPointF(10, 0)));
    if (QApplication::activePopupWidget())
        QApplication::activePopupWidget()->close();
    test::settle(20);
    QTest::mouseMove(shown, inWindow(grip + QPointF(40, 20)));
    test::settle(20);
    EXPECT_NEAR(canvases().state().pieces.front().x, start.x + 10, 0.3) << "the piece no longer follows";
    EXPECT_NEAR(canvases().state().pieces.front().y, start.y, 0.3);
    EXPECT_NEAR(stored().items.front().x, start.x + 10, 0.3) << "the drag was saved as it ended";
    canvases().undoCanvas();
    EXPECT_NEAR(canvases().state().pieces.front().x, start.x, 1e-9) << "the drag was one step";
}

// Every picture the background import takes is drawn: a TIFF, which only the program's own
// decoding reads, lies under the piece on the stage and in the PDF.
TEST_F(CanvasStepScreen, ATiffBackgroundShowsOnTheStageAndInThePDF) {
    canvases().createCanvas("Table in TIFF", {ids[4]});
    test::settle(50);
    ASSERT_NE(stageView(), nullptr);
    const QColor tableColour("#2f6f4f");
    QImage table(400, 300, QImage::Format_RGB32);
    table.fill(tableColour);
    const QString drawn = folder.filePath("table.png"), file = folder.filePath("table.tif");
    ASSERT_TRUE(table.save(drawn));
    writePicture(decodedPicture(drawn), file, PictureFileType::tiff);
    canvases().chooseBackground = [file] { return std::optional<QString>(file); };
    canvases().pickCanvasBackground();
    ASSERT_TRUE(canvases().state().background);
    canvases().setViewport(CanvasViewport{1, 300, 200});
    test::settle(50);
    const QRectF frame = canvases().state().background->rect();
    const QPointF spot = frame.topLeft() + QPointF(12, 12);
    ASSERT_FALSE(stageView()->stage()->hit(spot));
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 &&
               std::abs(a.blue() - b.blue()) < 12;
    };
    const QColor onStageColour = readyStage().pixelColor(onStage(spot));
    EXPECT_TRUE(near(onStageColour, tableColour)) << "on the stage: " << onStageColour.name().toStdString();

    const QString target = test::outputDir("pdf") + "/canvas on a tiff table.pdf";
    canvases().choosePDF = [&](const QString&) { return std::optional<QString>(target); };
    CanvasPDFOptions options;
    options.scaleBar = false;
    options.background = canvases().state().background;
    QFile::remove(target);
    model().part<NoticeModel>().setNotice(std::nullopt);
    canvases().saveCanvasPDF(options);
    ASSERT_TRUE(test::waitUntil([&] { return model().part<NoticeModel>().notice().has_value(); }));
    const QString picture = test::outputDir("pdf") + "/canvas on a tiff table";
    QProcess render;
    render.start("pdftoppm", {"-r", "50", "-png", "-singlefile", target, picture});
    ASSERT_TRUE(render.waitForFinished(60000));
    const QImage page(picture + ".png");
    ASSERT_FALSE(page.isNull()) << "no PDF was written";
    // The page fits the picture, which lies under a piece far smaller than it.
    int onTable = 0;
    for (int y = 0; y < page.height(); y += 4)
        for (int x = 0; x < page.width(); x += 4)
            onTable += near(page.pixelColor(x, y), tableColour);
    EXPECT_GT(onTable, page.width() * page.height() / 16 / 8) << "the table lies under the piece";
}

// The stage lets go of the pictures it prepared when the user leaves the canvases; coming back
// prepares them again, and the stage shows what it showed before: the background and the cut-outs.
TEST_F(CanvasStepScreen, ComingBackToTheCanvasShowsItsBackgroundAndCutOutsAgain) {
    canvases().createCanvas("Trench 4, left and back", {ids[0], ids[1], ids[2]});
    canvases().prepareSilhouettes(true);
    ASSERT_EQ(canvases().state().silhouettes.size(), 3u);
    pickTableBackground(QColor("#2f6f4f"));
    ASSERT_TRUE(canvases().state().background);
    canvases().setViewport(std::nullopt);
    test::settle(100);
    ASSERT_NE(stageView(), nullptr);
    const QImage before = readyStage();

    auto& steps = model().part<WindowState>();
    steps.setStep(Step::sort);
    test::settle(100);
    steps.setStep(Step::canvases);
    test::settle(100);
    ASSERT_NE(stageView(), nullptr);
    const QImage after = readyStage();
    ASSERT_EQ(after.size(), before.size());
    int differing = 0;
    for (int y = 0; y < before.height(); y += 2)
        for (int x = 0; x < before.width(); x += 2)
            differing += before.pixel(x, y) != after.pixel(x, y);
    EXPECT_EQ(differing, 0) << "the stage shows the canvas as it did before the user left";
}

// The toolbar, left to right: the plain back button, the title and summary, then undo and redo, a
// divider, the display switches with their own symbols, the background picture, a divider, the
// PDF and the trash; arranging lives in the stage's menu and placing a note in the notes panel.
TEST_F(CanvasStepScreen, TheToolbarHoldsItsItemsInOrderWithDividers) {
    canvases().createCanvas("Trench 4, the toolbar", {ids[0], ids[1]});
    test::settle(100);
    ASSERT_NE(stageView(), nullptr);
    QWidget* bar = stageView()->control("undo")->parentWidget();
    EXPECT_EQ(bar->height(), 44);
    auto* back = bar->findChild<QAbstractButton*>("canvas-back");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->text(), "Canvases");
    EXPECT_EQ(back->geometry().left(), 16) << "inset 16 points";
    const QImage shown = bar->grab().toImage();
    // Plain: no border round the button, only the bar's own colour at its corner.
    EXPECT_EQ(shown.pixelColor(back->geometry().topLeft()), shown.pixelColor(2, 2));
    const std::vector<std::pair<QString, QString>> symbols = {{"undo", "arrow.uturn.backward"},
                                                              {"redo", "arrow.uturn.forward"},
                                                              {"grid", "grid"},
                                                              {"rulers", "ruler"},
                                                              {"grey", "circle.lefthalf.filled"},
                                                              {"labels", "tag"},
                                                              {"bands", "plusminus.circle"},
                                                              {"measure", "ruler.fill"},
                                                              {"notes", "note.text"},
                                                              {"background", "photo.on.rectangle.angled"},
                                                              {"pdf", "doc.richtext"},
                                                              {"delete", "trash"}};
    int lastRight = back->geometry().right();
    for (const auto& [name, symbol] : symbols) {
        SCOPED_TRACE(name.toStdString());
        IconToggle* toggle = stageView()->control(name);
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->symbol(), symbol);
        EXPECT_GT(toggle->geometry().left(), lastRight) << "in order";
        lastRight = toggle->geometry().right();
    }
    EXPECT_EQ(stageView()->control("redo")->geometry().left() -
                  stageView()->control("undo")->geometry().right() - 1,
              8)
        << "8 points between items";
    const QRect grey = stageView()->control("grey")->geometry();
    const auto chevrons = bar->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_TRUE(std::any_of(chevrons.begin(), chevrons.end(), [&](const QPushButton* each) {
        return each->geometry().left() == grey.right() + 1;
    })) << "the grey ground's chevron stands against its toggle, one item";
    EXPECT_EQ(bar->width() - stageView()->control("delete")->geometry().right() - 1, 16);
    // The dividers stand between redo and the grid, and between the background and the PDF.
    std::vector<QRect> dividers;
    for (QWidget* child : bar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisible() && child->width() == 1)
            dividers.push_back(child->geometry());
    ASSERT_EQ(dividers.size(), 2u);
    std::sort(dividers.begin(), dividers.end(), [](QRect a, QRect b) { return a.left() < b.left(); });
    for (const QRect& rule : dividers)
        EXPECT_EQ(rule.height(), 18);
    EXPECT_GT(dividers[0].left(), stageView()->control("redo")->geometry().right());
    EXPECT_LT(dividers[0].right(), stageView()->control("grid")->geometry().left());
    EXPECT_GT(dividers[1].left(), stageView()->control("background")->geometry().right());
    EXPECT_LT(dividers[1].right(), stageView()->control("pdf")->geometry().left());
    for (QAbstractButton* button : bar->findChildren<QAbstractButton*>())
        EXPECT_NE(button->text(), "Arrange") << "arranging is in the stage's menu";
    EXPECT_EQ(stageView()->control("place"), nullptr) << "placing a note is in the notes panel";
    ASSERT_TRUE(bar->grab().save(test::outputDir("screens") + "/canvas-toolbar.png"));

    // The back button leads to the gallery, clicked where a user clicks.
    QWindow* handle = window->windowHandle();
    const QPoint at = back->mapTo(window.get(), back->rect().center());
    QTest::mouseMove(handle, at);
    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, at);
    test::settle(50);
    EXPECT_NE(gallery(), nullptr);
}

// The PDF sheet is used from the keyboard: Return presses Save PDF…, the button drawn as its default,
// as a click on it does.
TEST_F(CanvasStepScreen, ReturnInThePDFSheetSavesThePDF) {
    showOneSelectedPiece("Trench 4, for the report");
    int asked = 0;
    canvases().choosePDF = [&](const QString&) {
        ++asked;
        return std::optional<QString>();
    };
    window->activateWindow();
    ASSERT_TRUE(test::waitUntil([&] { return window->isActiveWindow(); }, 2000));
    canvases().exportCanvasPDF();
    test::settle(50);
    ASSERT_TRUE(window->content()->isLightboxOpen());
    ASSERT_NE(QApplication::focusWidget(), nullptr) << "the sheet has the keys";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    test::settle(50);
    EXPECT_EQ(asked, 1) << "Return asked where the PDF goes";
}

// A cut-out object takes the pointer anywhere on its object's rectangle, not only where it is cut
// out: a press through the window on the ground beside the blade, within its rectangle, selects it
// and a drag from there moves it. Turned a quarter, it is hit where its rectangle stands on screen
// and no longer where the unturned rectangle lay.
TEST_F(CanvasStepScreen, ACutOutObjectTakesThePointerOnItsWholeRectangle) {
    canvases().createCanvas("Trench 4, the blade alone", {ids[2]});
    canvases().prepareSilhouettes(true);
    ASSERT_EQ(canvases().state().silhouettes.size(), 1u);
    canvases().setGrey(true);
    canvases().setViewport(CanvasViewport{4, 40, 40});
    test::settle(100);
    ASSERT_NE(stageView(), nullptr);
    CanvasStage* stage = stageView()->stage();
    const CanvasPiece blade = canvases().state().pieces.front();
    QWindow* shown = window->windowHandle();
    const auto inWindow = [&](QPointF mm) { return stage->mapTo(window.get(), onStage(mm)); };
    // The rectangle's corner: ground, away from the blade drawn in its middle.
    const QRectF rectangle = blade.box.translated(blade.x, blade.y);
    const QPointF beside = rectangle.topLeft() + QPointF(3, 3);
    ASSERT_TRUE(rectangle.contains(beside));

    QTest::mouseClick(shown, Qt::LeftButton, Qt::NoModifier, inWindow(beside));
    test::settle(20);
    EXPECT_EQ(canvases().state().selection, ids[2]) << "a press beside the cut-out missed the blade";

    const CanvasViewport before = stage->viewport();
    QTest::mouseMove(shown, inWindow(beside));
    QTest::mousePress(shown, Qt::LeftButton, Qt::NoModifier, inWindow(beside));
    QTest::mouseMove(shown, inWindow(beside) + QPoint(20, 12));
    QTest::mouseMove(shown, inWindow(beside) + QPoint(40, 24));
    QTest::mouseRelease(shown, Qt::LeftButton, Qt::NoModifier, inWindow(beside) + QPoint(40, 24));
    test::settle(20);
    EXPECT_NEAR(canvases().state().pieces.front().x, blade.x + 10, 0.3) << "the drag moves the blade";
    EXPECT_NEAR(canvases().state().pieces.front().y, blade.y + 6, 0.3);
    EXPECT_EQ(stage->viewport().x, before.x) << "the drag panned the canvas";
    ASSERT_TRUE(window->grab().save(test::outputDir("screens") + "/canvas-press-beside-a-cut-out.png"));

    canvases().turnCanvasPiece(ids[2], 90);
    test::settle(20);
    const CanvasPiece upright = canvases().state().pieces.front();
    const QPointF c = upright.centre();
    const QRectF lying = upright.box.translated(upright.x, upright.y);
    ASSERT_GT(lying.width(), lying.height() + 8) << "the blade's rectangle is long";
    // Near the right end of the unturned rectangle, and where a quarter turn clockwise takes it.
    const QPointF end = QPointF(lying.right() - 2, lying.center().y());
    const QPointF turnedEnd = c + QPointF(-(end - c).y(), (end - c).x());
    ASSERT_FALSE(lying.contains(turnedEnd));
    EXPECT_TRUE(stage->hit(turnedEnd)) << "the turned blade is missed where it stands";
    EXPECT_FALSE(stage->hit(end)) << "the turned blade is hit where it lay";
}

// A blade measured lying aslant, 50 × 6 mm as its Record gives it, in an upright rectangle of about
// 49 × 23 mm: its caption gives the measured size.
TEST_F(CanvasStepScreen, ACaptionGivesTheObjectsMeasuredSize) {
    {
        auto library = TessarinLibrary::open(root, false);
        library->catalog().writer().write([&](Connection& db) {
            db.execute(
                "UPDATE objects SET auto_dims_json = ? WHERE id = ?",
                {QStringLiteral(R"({"bbox":{"h":227.4,"w":490.3,"x":184.8,"y":6.3},"imgH":240,"imgW":860,)"
                                R"("quad":[{"x":205.36,"y":6.31},{"x":675.16,"y":177.31},)"
                                R"({"x":654.64,"y":233.69},{"x":184.84,"y":62.69}]})"),
                 ids[2]});
        });
        const std::optional<ObjectDetails> record = objectDetails(library->catalog(), ids[2]);
        ASSERT_TRUE(record && record->boxWidthMm && record->boxHeightMm);
        EXPECT_NEAR(*record->boxWidthMm, 50, 0.05);
        EXPECT_NEAR(*record->boxHeightMm, 6, 0.05);
    }
    canvases().createCanvas("Trench 4, the blade aslant", {ids[2]});
    canvases().setLabels(true);
    canvases().setViewport(CanvasViewport{4, 40, 40});
    test::settle(50);
    ASSERT_NE(stageView(), nullptr);
    const CanvasPiece blade = canvases().state().pieces.front();
    ASSERT_TRUE(blade.objectBox);
    EXPECT_NEAR(blade.objectBox->width(), 49, 0.1) << "the upright rectangle is far wider than the blade";
    EXPECT_EQ(CanvasStage::sizeLabel(blade, canvases().state()).first, QStringLiteral("50 × 6 mm"));
    ASSERT_TRUE(window->grab().save(test::outputDir("screens") + "/canvas-caption-measured-size.png"));
}

// A piece laid just below another, where the upper one's caption would stand: that caption moves
// above its own object, off the lower piece, and the lower piece's caption stays below it.
TEST_F(CanvasStepScreen, ACaptionStandsOverNoOtherPiece) {
    canvases().createCanvas("Trench 4, close together", {ids[0], ids[1]});
    canvases().beginCanvasEdit();
    canvases().placeCanvasPiece(ids[0], 0, 0);
    canvases().placeCanvasPiece(ids[1], 7, 44);
    canvases().endCanvasEdit();
    canvases().setLabels(true);
    canvases().setViewport(CanvasViewport{4, 40, 100});
    test::settle(100);
    ASSERT_NE(stageView(), nullptr);
    const QImage shown = readyStage();
    const auto backing = [&](QPointF mm) { return captionBacking(shown, mm); };
    // The rim sherd's rectangle is its 62 × 41 mm photograph; 22 points are 5.5 mm here.
    EXPECT_EQ(backing({31, 41 + 5.5}), 0) << "the upper caption lies on the lower piece";
    EXPECT_GT(backing({31, -5.5}), 100) << "the upper caption stands above its object";
    EXPECT_GT(backing({31, 44 + 48 + 5.5}), 100) << "the lower caption stands below its object";
    ASSERT_TRUE(window->grab().save(test::outputDir("screens") + "/canvas-captions-off-other-pieces.png"));
}

// The captions' places follow what the model publishes while the stage stays open: a piece laid
// under a caption sends it above its object, one taken away lets it back below, a pan carries every
// caption along and a zoom places them again at the new scale.
TEST_F(CanvasStepScreen, ACaptionsPlaceFollowsThePiecesAndTheView) {
    canvases().createCanvas("Trench 4, moved about", {ids[0], ids[1]});
    canvases().beginCanvasEdit();
    canvases().placeCanvasPiece(ids[0], 0, 0);
    canvases().placeCanvasPiece(ids[1], 120, 0);
    canvases().endCanvasEdit();
    canvases().setLabels(true);
    canvases().setViewport(CanvasViewport{4, 40, 100});
    test::settle(100);
    ASSERT_NE(stageView(), nullptr);
    const auto backing = [&](QPointF mm) { return captionBacking(readyStage(), mm); };
    // The rim sherd's rectangle is its 62 × 41 mm photograph; its caption stands 22 points off it.
    struct Step {
        const char* what;
        std::optional<QPointF> secondAt;
        CanvasViewport view;
        bool standsBelow;
    } steps[] = {
        {"apart: below", std::nullopt, {4, 40, 100}, true},
        {"a piece laid under it: above", QPointF(7, 44), {4, 40, 100}, false},
        {"panned: still above, carried along", std::nullopt, {4, 140, 160}, false},
        {"the piece taken away again: below", QPointF(120, 0), {4, 140, 160}, true},
        {"zoomed: below at the new scale", std::nullopt, {5, 40, 100}, true},
    };
    for (const Step& step : steps) {
        if (step.secondAt) {
            canvases().beginCanvasEdit();
            canvases().placeCanvasPiece(ids[1], step.secondAt->x(), step.secondAt->y());
            canvases().endCanvasEdit();
        }
        canvases().setViewport(step.view);
        test::settle(50);
        ASSERT_EQ(stageView()->stage()->viewport(), step.view) << step.what;
        const QPointF below(31, 41 + 22 / step.view.scale), above(31, -22 / step.view.scale);
        EXPECT_EQ(backing(step.standsBelow ? above : below), 0) << step.what;
        EXPECT_GT(backing(step.standsBelow ? below : above), 100) << step.what;
    }
    ASSERT_TRUE(window->grab().save(test::outputDir("screens") + "/canvas-captions-follow-the-pieces.png"));
}

TEST(CanvasCaptionPlace, BelowThenAboveThenBesideTheObject) {
    const QRectF object(100, 100, 60, 40);
    const QSizeF size(80, 20);
    const QPointF below(130, 162);
    struct Case {
        const char* what;
        std::function<bool(const QRectF&)> taken;
        QPointF expected;
    } cases[] = {
        {"free below", [](const QRectF&) { return false; }, below},
        {"below taken: above", [](const QRectF& at) { return at.top() > 140; }, {130, 78}},
        {"below and above taken: right", [](const QRectF& at) { return at.left() < 160; }, {208, 120}},
        {"only the left free", [](const QRectF& at) { return at.right() > 100; }, {52, 120}},
        {"all taken: below", [](const QRectF&) { return true; }, below},
    };
    for (const Case& c : cases)
        EXPECT_EQ(captionCentre(below, object, size, c.taken), c.expected) << c.what;
}

// Five pieces packed close and one of them dragged through the others, a frame drawn at each step:
// the captions the stage keeps from frame to frame stand where a placement from nothing (made
// afresh by a zoom there and back) puts them.
TEST_F(CanvasStepScreen, CaptionsKeptThroughADragStandWhereAFreshPlacementPutsThem) {
    canvases().createCanvas("Trench 4, packed", {ids[0], ids[1], ids[2], ids[3], ids[4]});
    const QPointF packed[] = {{0, 0}, {120, 0}, {0, 50}, {70, 45}, {40, 95}};
    canvases().beginCanvasEdit();
    for (size_t i = 0; i < 5; ++i)
        canvases().placeCanvasPiece(ids[i], packed[i].x(), packed[i].y());
    canvases().endCanvasEdit();
    canvases().setLabels(true);
    const CanvasViewport view{4, 40, 40};
    // The pictures are read at the zoomed scale once, so both frames compared draw the same ones.
    canvases().setViewport(CanvasViewport{5, 40, 40});
    test::settle(100);
    canvases().setViewport(view);
    test::settle(100);
    ASSERT_NE(stageView(), nullptr);
    CanvasStage* stage = stageView()->stage();

    canvases().beginCanvasEdit();
    for (int step = 0; step <= 24; ++step) {
        canvases().placeCanvasPiece(ids[1], 120 - 4.0 * step, 3.5 * step);
        stage->grab();
    }
    canvases().endCanvasEdit();
    test::settle(100);
    const QImage kept = readyStage();

    canvases().setViewport(CanvasViewport{5, 40, 40});
    test::settle(100);
    canvases().setViewport(view);
    test::settle(100);
    const QImage fresh = readyStage();
    ASSERT_TRUE(kept.save(test::outputDir("screens") + "/canvas-captions-kept-through-a-drag.png"));
    EXPECT_TRUE(kept == fresh) << "a kept caption stands elsewhere than a fresh placement puts it";
}

// A caption retitled on the open stage is measured again: its long title, which below its object
// would lie on the piece beside it, sends it above, where a stage that measures every caption from
// nothing puts it, and it reads the new title.
TEST_F(CanvasStepScreen, ARetitledCaptionStandsAndReadsAsWhenMeasuredAfresh) {
    canvases().createCanvas("Trench 4, retitled", {ids[0], ids[1]});
    canvases().beginCanvasEdit();
    canvases().placeCanvasPiece(ids[0], 0, 0);
    canvases().placeCanvasPiece(ids[1], 65, 36);
    canvases().endCanvasEdit();
    const CanvasItem::Show titleOnly{false, true, false};
    canvases().setCanvasCaption(ids[0], QString("Rim"), std::nullopt, titleOnly);
    canvases().setViewport(CanvasViewport{4, 120, 100});
    test::settle(100);
    ASSERT_NE(stageView(), nullptr);
    CanvasStage* stage = stageView()->stage();
    const QImage shortTitle = readyStage();

    canvases().setCanvasCaption(ids[0],
                                QString("Rim of a storage jar with a rolled lip and two cordons below"),
                                std::nullopt, titleOnly);
    test::settle(100);
    const QImage kept = readyStage();
    // The size labels shown and hidden again: every caption is then measured and drawn from nothing.
    canvases().setLabels(true);
    test::settle(100);
    stage->grab();
    canvases().setLabels(false);
    test::settle(100);
    const QImage fresh = readyStage();
    ASSERT_TRUE(shortTitle.save(test::outputDir("screens") + "/canvas-caption-short-title.png"));
    ASSERT_TRUE(kept.save(test::outputDir("screens") + "/canvas-caption-retitled.png"));
    EXPECT_FALSE(kept == shortTitle) << "the new title is not shown";
    EXPECT_TRUE(kept == fresh) << "the retitled caption differs from one measured afresh";
}
