/*
 * Draws photographs of finds whose real sizes are known, seeds a library with them, and opens a
 * MainWindow on it to check the at-scale view as it appears on screen. Each measured find goes
 * through photograph(), which yields a picture and a box; SetUp stores these as a preview file and
 * as rows for the derivative, the scale and the box before the Session is created. The tests then
 * switch on clean view, after that the at-scale view, wait for a current packing and its pictures,
 * and look at tile frames, pixels or the toolbar. The position of an object in `ids` is shared
 * knowledge: it matches the order of the finds in SetUp.
 */
#include "TestPaths.h"
#include "WindowTestSupport.h"

#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinUI/Kit/IconToggle.h"
#include "TessarinUI/Measure/AtScaleView.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Sidebar/SidebarModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Sort/SortToolbar.h"
#include "TessarinUI/Sort/SortView.h"
#include "TessarinUI/Sort/ViewControls.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/MainWindow.h"
#include "TessarinUI/Window/Session.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

using namespace tessarin;

namespace {

// Used twice and has to agree with itself: photograph() draws at this scale and SetUp stores it as
// px_per_mm, so a box in pixels divided by it gives back the millimetres of the Find.
constexpr double atScalePxPerMm = 8;

enum class Shape { handle, sherd, loomWeight, blade, coin, whorl, pin, bead, fibula };

// The two sizes are millimetres of the real object. They set the rectangle that the outline is
// fitted to, not the size of the picture, which is larger by its margins.
struct Find {
    QString name;
    double widthMm;
    double heightMm;
    QColor color;
    Shape shape;
};

// Points are given as fractions of `r`, so one shape serves finds of different proportions. An
// outline need not touch every side of `r`, yet photograph() reports `r` itself as the box.
QPainterPath outlineOf(Shape shape, const QRectF& r) {
    QPainterPath path;
    switch (shape) {
    case Shape::handle:
        path.moveTo(r.left(), r.bottom());
        // The control points lie above `r`, but the curve does not follow them there: its crown
        // reaches 0.75 × 1.2 = 0.9 of the height. The inner curve below peaks at 0.75 × 0.65,
        // about 0.49, which leaves the thickness of the handle between them.
        path.cubicTo(r.left() + r.width() * 0.1, r.top() - r.height() * 0.2, r.right() - r.width() * 0.1,
                     r.top() - r.height() * 0.2, r.right(), r.bottom());
        path.lineTo(r.right() - r.width() * 0.14, r.bottom());
        path.cubicTo(r.right() - r.width() * 0.22, r.top() + r.height() * 0.35, r.left() + r.width() * 0.22,
                     r.top() + r.height() * 0.35, r.left() + r.width() * 0.14, r.bottom());
        path.closeSubpath();
        break;
    case Shape::sherd:
        path.moveTo(r.left(), r.top() + r.height() * 0.3);
        path.cubicTo(r.left() + r.width() * 0.3, r.top(), r.right() - r.width() * 0.2, r.top(), r.right(),
                     r.top() + r.height() * 0.22);
        path.lineTo(r.right() - r.width() * 0.08, r.bottom());
        path.lineTo(r.left() + r.width() * 0.35, r.bottom() - r.height() * 0.05);
        path.lineTo(r.left() + r.width() * 0.12, r.bottom() - r.height() * 0.2);
        path.closeSubpath();
        break;
    case Shape::loomWeight:
        path.moveTo(r.left() + r.width() * 0.3, r.top());
        path.lineTo(r.right() - r.width() * 0.3, r.top());
        path.lineTo(r.right(), r.bottom());
        path.lineTo(r.left(), r.bottom());
        path.closeSubpath();
        // A second subpath inside the first makes the hole. Both radii are taken from the width,
        // so it stays round however tall the weight is.
        path.addEllipse(QPointF(r.center().x(), r.top() + r.height() * 0.2), r.width() * 0.08,
                        r.width() * 0.08);
        break;
    case Shape::blade:
        // A quadratic curve goes halfway towards its control point, so the blade fills roughly the
        // middle half of `r`: at mid-length it runs from about 0.24 to 0.74 of the height. The
        // second curve ends where the first began, which closes the outline.
        path.moveTo(r.left(), r.center().y() + r.height() * 0.1);
        path.quadTo(r.center().x(), r.top(), r.right(), r.center().y() - r.height() * 0.15);
        path.quadTo(r.center().x(), r.bottom(), r.left(), r.center().y() + r.height() * 0.1);
        break;
    case Shape::coin:
    case Shape::bead:
        path.addEllipse(r);
        break;
    case Shape::whorl:
        path.addEllipse(r);
        // An inset of 36 % from every side leaves a hole 28 % as wide as the whorl, about 10 mm
        // for one of 36 mm.
        path.addEllipse(
            r.adjusted(r.width() * 0.36, r.height() * 0.36, -r.width() * 0.36, -r.height() * 0.36));
        break;
    case Shape::pin:
        path.moveTo(r.left(), r.center().y());
        path.lineTo(r.right() - r.width() * 0.06, r.top());
        // Angles count counter-clockwise from three o'clock, so 90 with a sweep of -180 runs from
        // the top over the right end to the bottom. arcTo() first draws a short line from the
        // current point to the start of the arc, and closing the path leads back to the tip.
        path.arcTo(QRectF(r.right() - r.width() * 0.1, r.top(), r.width() * 0.1, r.height()), 90, -180);
        path.closeSubpath();
        break;
    case Shape::fibula:
        path.moveTo(r.left(), r.bottom());
        // The bow just reaches the top edge of `r`: at its middle the height is 0.75 × 1.3 + 0.125
        // × 0.2 = 1.0.
        path.cubicTo(r.left() + r.width() * 0.2, r.top() - r.height() * 0.3, r.right() - r.width() * 0.2,
                     r.top() - r.height() * 0.3, r.right(), r.bottom() - r.height() * 0.2);
        path.lineTo(r.right() - r.width() * 0.08, r.bottom());
        path.cubicTo(r.right() - r.width() * 0.3, r.top() + r.height() * 0.3, r.left() + r.width() * 0.3,
                     r.top() + r.height() * 0.3, r.left() + r.width() * 0.1, r.bottom());
        path.closeSubpath();
        break;
    }
    // Odd-even filling keeps the inner subpaths empty. With winding fill the whorl's two ellipses,
    // which run in the same direction, would count as one solid disc.
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

// A photograph of a find on a ground (white unless given) with a soft contact shadow, at 8 pixels a
// millimetre; `box` is where the find lies in it.
QImage photograph(const Find& find, QRect& box, const QColor& ground = Qt::white) {
    // A bead of 14 mm becomes 112 pixels wide, gets a margin of 28 on each side and so a picture
    // of 168 × 168.
    const QSizeF body(find.widthMm * atScalePxPerMm, find.heightMm * atScalePxPerMm);
    const double margin = std::max(body.width(), body.height()) * 0.25;
    QImage picture(QSize(int(body.width() + 2 * margin), int(body.height() + 2 * margin)),
                   QImage::Format_RGB32);
    picture.fill(ground);
    const QRectF r(QPointF(margin, margin), body);
    // toAlignedRect() rounds outwards. For whole millimetres nothing is rounded, since the body
    // takes 8 pixels and the margin 2 pixels for each millimetre of the longer side.
    box = r.toAlignedRect();
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = outlineOf(find.shape, r);
    // Without this the painter's default pen would draw a black line round each copy of the
    // shadow.
    p.setPen(Qt::NoPen);
    // Six faint copies are shifted from (4.8, 6.6) down to (0.8, 1.1) pixels. Where they all
    // overlap the ground darkens by about 15 %, and it fades outwards as fewer copies cover it.
    // The shadow falls outside the box but within the margin, which is 28 pixels even for the
    // smallest find.
    for (int i = 6; i >= 1; --i) {
        p.setBrush(QColor(0, 0, 0, 7));
        p.drawPath(QTransform::fromTranslate(i * 0.8, i * 1.1).map(path));
    }
    QRadialGradient light(r.left() + r.width() * 0.35, r.top() + r.height() * 0.3,
                          std::max(r.width(), r.height()) * 0.9);
    light.setColorAt(0, find.color.lighter(135));
    light.setColorAt(0.6, find.color);
    light.setColorAt(1, find.color.darker(140));
    p.setBrush(light);
    p.setPen(QPen(find.color.darker(170), 1.5));
    p.drawPath(path);
    // A little wear across the surface.
    p.setClipPath(path);
    // The clip is set after the outline has been drawn, as it would otherwise cut off the outer
    // half of that line. It also keeps these strokes out of the holes.
    p.setPen(QPen(QColor(255, 255, 255, 40), 1.2));
    for (int i = 1; i < 5; ++i)
        p.drawLine(QPointF(r.left(), r.top() + r.height() * i / 5.0),
                   QPointF(r.right(), r.top() + r.height() * (i / 5.0 - 0.12)));
    return picture;
}

} // namespace

// Holds sixteen objects: fourteen with a scale and a box, one with neither, and one with a scale
// alone. A failed assertion in SetUp keeps the test body from running, so tests may rely on the
// session and the window being there.
class AtScaleScreen : public ::testing::Test, protected test::WindowFixture {
protected:
    void SetUp() override {
        root = pinnedLibrary();
        // Tests pick objects by their position here: 1 is the first rim sherd, 7 the bead, 9 the
        // roof tile. An entry put in between shifts those indices. The roof tile's 150 mm is the
        // longest side and so decides the common scale.
        const std::vector<Find> finds = {
            {"amphora-handle.jpg", 140, 58, QColor("#B5714A"), Shape::handle},
            {"rim-sherd-14.jpg", 108, 70, QColor("#A3603C"), Shape::sherd},
            {"loom-weight-3.jpg", 60, 82, QColor("#8E7F6A"), Shape::loomWeight},
            {"flint-blade-7.jpg", 96, 26, QColor("#6B6F78"), Shape::blade},
            {"coin-obverse.jpg", 24, 24, QColor("#9C7B3C"), Shape::coin},
            {"spindle-whorl.jpg", 36, 36, QColor("#7A5C44"), Shape::whorl},
            {"bone-pin.jpg", 118, 9, QColor("#D8CBAE"), Shape::pin},
            {"glass-bead.jpg", 14, 14, QColor("#3E6FA8"), Shape::bead},
            {"fibula.jpg", 58, 30, QColor("#6E8460"), Shape::fibula},
            {"roof-tile.jpg", 150, 96, QColor("#A0522D"), Shape::sherd},
            {"figurine-head.jpg", 42, 56, QColor("#C49A6C"), Shape::coin},
            {"bronze-ring.jpg", 22, 22, QColor("#8C7B3C"), Shape::whorl},
            {"rim-sherd-9.jpg", 72, 48, QColor("#9A6A4A"), Shape::sherd},
            {"whetstone.jpg", 88, 22, QColor("#7D7F7A"), Shape::blade},
        };
        QStringList names;
        for (const Find& find : finds)
            names << find.name;
        // These two come last so that ids[i] belongs to finds[i] in the loop below and ids.back()
        // is the object with a scale but no box.
        names << "lamp-nozzle.jpg"
              << "body-sherd-22.jpg";
        ids = test::addObjects(root, names);
        auto library = TessarinLibrary::open(root, false);
        library->catalog().writer().write([&](Connection& db) {
            for (size_t i = 0; i < finds.size(); ++i) {
                QRect box;
                const QImage picture = photograph(finds[i], box, ground);
                const QString path = QString("derivatives/find-%1-preview.png").arg(ids[i]);
                ASSERT_TRUE(picture.save(QDir(root).filePath(path)));
                db.execute("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'preview', ?)",
                           {ids[i], path});
                // The reference length agrees with the scale: 80 pixels for 10 mm.
                db.execute(
                    "INSERT INTO calibrations (object_id, px_per_mm, ref_pixel_length, ref_real_mm) VALUES "
                    "(?, ?, ?, 10)",
                    {ids[i], atScalePxPerMm, atScalePxPerMm * 10});
                // arg() fills the lowest place number first, so the calls go x, y, width, height,
                // picture width, picture height although the keys stand in another order. For the
                // bead this gives h 112, w 112, x 28, y 28 and a picture of 168 × 168.
                db.execute("UPDATE objects SET auto_dims_json = ? WHERE id = ?",
                           {QString(R"({"bbox":{"h":%4,"w":%3,"x":%1,"y":%2},"imgH":%6,"imgW":%5})")
                                .arg(box.x())
                                .arg(box.y())
                                .arg(box.width())
                                .arg(box.height())
                                .arg(picture.width())
                                .arg(picture.height()),
                            ids[i]});
            }
            // The last but one has no scale; the last a scale but no box yet. Their cards show
            // their own photographs.
            const std::vector<Find> unmeasured = {
                {"lamp-nozzle.jpg", 64, 40, QColor("#B08060"), Shape::fibula},
                {"body-sherd-22.jpg", 44, 36, QColor("#A3603C"), Shape::sherd}};
            // The box is thrown away here, which is what leaves the second object without one.
            // `ground` is not passed on, so these two stay on white even in the grey fixture. The
            // thumbnail is named after the object's file and gets no row in derivatives.
            for (const Find& find : unmeasured) {
                QRect box;
                const QImage thumb =
                    photograph(find, box).scaled(320, 320, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                ASSERT_TRUE(thumb.save(QDir(root).filePath("derivatives/" + find.name + "-thumb.png")));
            }
            db.execute(
                "INSERT INTO calibrations (object_id, px_per_mm, ref_pixel_length, ref_real_mm) VALUES "
                "(?, 8, 80, 10)",
                {ids.back()});
            // Gives every object its own fixed creation time, a day earlier for each higher id: id
            // 1 falls on day 29, id 16 on day 14. Ids above 20 would give a day of one digit,
            // which no longer sorts correctly as text.
            db.execute("UPDATE objects SET created_at = '2025-11-' || (30 - id) || ' 10:00:00'");
        });
        session = std::make_unique<Session>(*defaults, environment);
        ASSERT_NE(session->model(), nullptr);
        window = std::make_unique<MainWindow>(*session, *defaults, false);
        window->resize(1440, 800);
        window->show();
        ASSERT_TRUE(model().part<SortModel>().reloaded());
        test::settle(100);
        ASSERT_TRUE(test::closeGreeting(*window));
    }
    AppModel& model() { return *session->model(); }
    // Null while the content shows some other step, hence the assertion on it at the start of
    // tests.
    SortView* sortView() { return dynamic_cast<SortView*>(window->content()->stepView()); }

    // The ground the finds were photographed on.
    QColor ground = Qt::white;
    QString root;
    std::vector<qint64> ids;
    // Members are destroyed in reverse order, so the window goes before the session it was built
    // on. Swapping these two declarations would turn that round.
    std::unique_ptr<Session> session;
    std::unique_ptr<MainWindow> window;
};

TEST_F(AtScaleScreen, FindsOfDifferentSizesShownAtTheirRealSizesWithTheScaleBar) {
    ASSERT_TRUE(sortView());
    // Clean view with the sidebar put away, as one looks at the finds side by side.
    model().part<SidebarModel>().setSidebarShown(false);
    ViewControls* controls = sortView()->toolbar()->viewControls();
    // Clean view has to come first, because the at-scale toggle is offered only there.
    controls->cleanToggle()->click();
    test::settle();
    controls->atScaleToggle()->click();
    ASSERT_TRUE(model().part<SortModel>().reloaded());
    model().part<SortModel>().setTileSize(280);
    model().part<SortModel>().setSelection({ids[1]});
    test::settle(50);
    ASSERT_TRUE(sortView()->showsAtScale());
    AtScaleView* view = sortView()->atScaleView();
    // A packing can be present and yet belong to an earlier width or tile size, so its key is
    // compared with the key of the view as it is now.
    ASSERT_TRUE(test::waitUntil([&] {
        return view->packed() && !view->isPacking() && view->packed()->key == view->currentKey() &&
               view->picturesLoading() == 0;
    }));
    test::settle(200);
    // A count of zero may also mean that loading has not begun. The pause gives it time to start,
    // and the second wait lets it finish before anything is grabbed.
    ASSERT_TRUE(test::waitUntil([&] { return view->picturesLoading() == 0; }));
    test::settle(50);

    // Objects without a size get a frame too, so the count covers all sixteen. Tile widths are
    // rounded to whole points, which is why the ratio checked next, about 10.71, needs a
    // tolerance.
    EXPECT_EQ(view->frames().size(), ids.size());
    // The roof tile is 150 mm long and the bead 14: their tiles keep that proportion, air aside.
    EXPECT_NEAR(view->frames().at(ids[9]).width() / view->frames().at(ids[7]).width(), 150.0 / 14, 0.2);
    EXPECT_TRUE(controls->scaleBar()->isVisible());
    EXPECT_EQ(controls->scaleBar()->bar().label(), "10 cm");

    const QString path = test::outputDir("screens") + "/at-scale.png";
    ASSERT_TRUE(window->grab().save(path));
}

// Photographed on a grey card, as finds often are, so that a picture reaching beyond its tile shows.
class AtScaleOnGrey : public AtScaleScreen {
protected:
    // The constructor runs before SetUp, which draws the photographs. Setting the colour after the
    // base SetUp would come too late.
    AtScaleOnGrey() { ground = QColor(196, 196, 192); }

    // Call it once in a test: it clicks toggles, so a second call would switch the view off again.
    // It returns a value, which rules out the ASSERT macros; a failure here does not stop the
    // test, and callers assert showsAtScale() themselves.
    AtScaleView* showAtScale() {
        ViewControls* controls = sortView()->toolbar()->viewControls();
        controls->cleanToggle()->click();
        test::settle();
        controls->atScaleToggle()->click();
        EXPECT_TRUE(model().part<SortModel>().reloaded());
        model().part<SortModel>().setTileSize(280);
        test::settle(50);
        EXPECT_TRUE(sortView()->showsAtScale());
        AtScaleView* view = sortView()->atScaleView();
        EXPECT_TRUE(test::waitUntil([&] {
            return view->packed() && !view->isPacking() && view->packed()->key == view->currentKey() &&
                   view->picturesLoading() == 0;
        }));
        test::settle(200);
        EXPECT_TRUE(test::waitUntil([&] { return view->picturesLoading() == 0; }));
        test::settle(50);
        return view;
    }
};

TEST_F(AtScaleOnGrey, NoTileLiesOverAnotherAndEachPictureStaysInItsTile) {
    ASSERT_TRUE(sortView());
    model().part<SidebarModel>().setSidebarShown(false);
    AtScaleView* view = showAtScale();
    ASSERT_TRUE(sortView()->showsAtScale());
    ASSERT_EQ(view->frames().size(), ids.size());
    // Comparing ids takes each pair once and never a tile with itself: 120 pairs for sixteen
    // tiles. Frames that merely share an edge do not count as intersecting.
    for (const auto& [id, frame] : view->frames())
        for (const auto& [other, otherFrame] : view->frames())
            if (id < other) {
                EXPECT_FALSE(frame.intersects(otherFrame)) << id << " and " << other;
            }
    // Outside every tile the canvas stays white: no picture reaches over its neighbours.
    const QImage shown = view->viewport()->grab().toImage();
    int covered = 0;
    // Every second pixel in both directions is looked at, a quarter of them, which is enough to
    // find a picture that spills over.
    for (int y = 0; y < shown.height(); y += 2)
        for (int x = 0; x < shown.width(); x += 2) {
            // Frames are in canvas coordinates, so the scroll offset is added to the row; the
            // halves aim at the middle of the pixel. With an offset of 40, row 10 is tested at
            // 50.5.
            const QPointF at(x + 0.5, y + 0.5 + view->scrollOffset());
            bool inTile = false;
            // One point of slack on every side forgives soft edges drawn along a frame.
            for (const auto& [id, frame] : view->frames())
                inTile = inTile || frame.adjusted(-1, -1, 1, 1).contains(at);
            // White has a grey value of 255 and the card about 195, so a limit of 250 catches the
            // card but lets the faintest shading pass.
            if (!inTile && qGray(shown.pixel(x, y)) < 250)
                ++covered;
        }
    EXPECT_EQ(covered, 0) << "pixels outside the tiles painted over";
    const QString path = test::outputDir("screens") + "/at-scale-grey-ground.png";
    ASSERT_TRUE(window->grab().save(path));
}

// Beside the scale bar the collection's name shows whole where the row has room for it, and is
// visibly shortened, not cut, where it has not.
TEST_F(AtScaleOnGrey, TheCollectionsTitleShowsWholeBesideTheScaleBarWhereThereIsRoom) {
    const Catalog& catalog = model().library().catalog();
    const QString name = QStringLiteral("Walk Around the Agora");
    const qint64 walk = createFolder(catalog, name, std::nullopt);
    addToFolder(catalog, walk, ids);
    SortModel& sort = model().part<SortModel>();
    // Starts from the query in use and changes the folder alone, so the other settings of the grid
    // stay as they were.
    CardQuery query = sort.grid().query;
    query.folderID = walk;
    sort.setQuery(query);
    ASSERT_TRUE(sort.reloaded());
    AtScaleView* view = showAtScale();
    ASSERT_TRUE(sortView()->showsAtScale());
    SortToolbar* toolbar = sortView()->toolbar();
    // Searches by the first word because the end of the text may have been replaced. The label is
    // looked up again for each width.
    const auto shownTitle = [&]() -> const QLabel* {
        for (const QLabel* label : toolbar->findChildren<QLabel*>())
            if (label->text().startsWith("Walk"))
                return label;
        return nullptr;
    };
    const struct Case {
        int width;
        bool whole;
    } cases[] = {{1800, true}, {1560, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        window->resize(c.width, 800);
        test::settle(50);
        // The toolbar keeps the full name even while the label shows a shortened one.
        EXPECT_EQ(toolbar->title(), name);
        const QLabel* title = shownTitle();
        ASSERT_NE(title, nullptr);
        EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->contentsRect().width())
            << "nothing of the text shown is cut";
        // U+2026 is the ellipsis character, the visible sign that the name goes on.
        if (c.whole)
            EXPECT_EQ(title->text(), name);
        else
            EXPECT_TRUE(title->text().contains(QChar(0x2026))) << title->text().toStdString();
        for (const auto& [id, frame] : view->frames())
            EXPECT_GE(frame.left(), 0) << id;
    }
    // The last case left the window narrow; the picture is taken at the width where the name is
    // whole.
    window->resize(1800, 800);
    test::settle(50);
    ASSERT_TRUE(window->grab().save(test::outputDir("screens") + "/at-scale-collection.png"));
}
