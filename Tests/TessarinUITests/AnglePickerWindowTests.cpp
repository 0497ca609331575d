// The angle picker on the Object tab of the shown window, hovered and clicked where a user does.
#include "ShownWindowTestSupport.h"
#include "TestPaths.h"

#include "TessarinCore/Angles/ViewSides.h"
#include "TessarinUI/Edit/EditView.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/Edit/EditTab.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/ObjectTab/AnglePicker.h"
#include "TessarinUI/ObjectTab/AnglesView.h"
#include "TessarinUI/ObjectTab/ObjectTab.h"
#include "TessarinUI/Shared/Thumbnail.h"

#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QScrollArea>
#include <QWindow>
#include <optional>

using namespace tessarin;

namespace {

class AnglePickerWindowTest : public test::ShownWindowTest {
protected:
    void SetUp() override {
        test::ShownWindowTest::SetUp();
        ASSERT_TRUE(test::closeGreeting(*window));
        // The second sherd already shows the back: its spot is taken.
        model().library().catalog().writer().write([&](Connection& db) {
            db.execute(QStringLiteral("UPDATE objects SET view_of = ?, view_angle = 'back' WHERE id = ?"),
                       {ids[0], ids[1]});
        });
        model().part<SortState>().openOn(ids[0], EditTab::object);
        ASSERT_TRUE(test::waitUntil([&] {
            const auto* edit = dynamic_cast<EditView*>(content().stepView());
            const auto* heading =
                edit && edit->panel() ? edit->panel()->findChild<QLabel*>("tabTitle") : nullptr;
            return heading && heading->text() == title(EditTab::object) && heading->isVisible();
        }));
        test::settle(80);
        for (QWidget* each : window->findChildren<QWidget*>())
            if (auto* found = dynamic_cast<AnglePicker*>(each); found && each->isVisible())
                picker = found;
        ASSERT_NE(picker, nullptr);
        plan = picker->layout()->itemAt(1)->widget();
        for (QWidget* up = plan->parentWidget(); up; up = up->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
                scroll->ensureWidgetVisible(plan, 0, 0);
                break;
            }
        test::settle();
    }
    void TearDown() override {
        pointAt(QPoint(2, 2));
        test::ShownWindowTest::TearDown();
    }

    const AnglePicker::Hotspot& spot(const QString& angle) const {
        for (const AnglePicker::Hotspot& each : picker->spots())
            if (each.angle == angle)
                return each;
        ADD_FAILURE() << "no spot " << angle.toStdString();
        return picker->spots().front();
    }
    // A point of the plan in the window's coordinates.
    QPoint inWindow(const AnglePicker::Hotspot& hotspot) const {
        return plan->mapTo(window.get(), picker->spotRect(hotspot).center().toPoint());
    }
    void pointAt(QPoint at) {
        QTest::mouseMove(window->windowHandle(), at);
        test::settle();
    }
    QString sideOf(qint64 id) {
        return model().library().catalog().writer().read([&](Connection& db) {
            return db.fetchValue(QStringLiteral("SELECT view_angle FROM objects WHERE id = ?"), {id})
                .toText();
        });
    }

    AnglePicker* picker = nullptr;
    QWidget* plan = nullptr;
};

} // namespace

// Resting on a spot shows its own tooltip: the label, and what the spot means for this group.
TEST_F(AnglePickerWindowTest, RestingOnASpotShowsItsTooltip) {
    ASSERT_FALSE(picker->diagonals());
    TooltipWindow& tooltips = TooltipWindow::shared();
    struct Case {
        QString angle, shown;
    } cases[] = {
        {"front", QString::fromUtf8("Front — ") + ViewSides::side(QStringLiteral("front"))->meaning},
        {"back", QString::fromUtf8("Back — ") + ViewSides::side(QStringLiteral("back"))->meaning +
                     QString::fromUtf8(" — already sherd-2.jpg. Click to move it here.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle.toStdString());
        pointAt(inWindow(spot(c.angle)));
        ASSERT_TRUE(
            test::waitUntil([&] { return tooltips.isShown(); }, TooltipWindow::delayMilliseconds + 2000));
        EXPECT_EQ(tooltips.shownText(), c.shown);
    }
    ASSERT_TRUE(tooltips.panel()->grab().save(test::outputDir("screens") + "/angle-picker-tooltip.png"));
    // Between the spots the plan has nothing to say.
    pointAt(plan->mapTo(window.get(), QPoint(4, plan->height() - 4)));
    EXPECT_FALSE(tooltips.isShown());

    // A click hides the tooltip and forgets it; the next spot rested on shows its own again.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow(spot("top")));
    ASSERT_TRUE(test::waitUntil([&] { return sideOf(ids[0]) == QStringLiteral("top"); }));
    EXPECT_FALSE(tooltips.isShown());
    pointAt(inWindow(spot("right")));
    ASSERT_TRUE(test::waitUntil([&] { return tooltips.isShown(); }, TooltipWindow::delayMilliseconds + 2000));
    EXPECT_EQ(tooltips.shownText(),
              QString::fromUtf8("Right — ") + ViewSides::side(QStringLiteral("right"))->meaning);
}

// Only the left button picks a side; a right or middle click on a spot leaves it as it was.
TEST_F(AnglePickerWindowTest, OnlyALeftClickPicksASide) {
    QWindow* shown = window->windowHandle();
    const QPoint front = inWindow(spot("front"));
    pointAt(front);
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mouseClick(shown, button, Qt::NoModifier, front);
        test::settle();
        EXPECT_EQ(sideOf(ids[0]), QString()) << button;
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
    }
    QTest::mouseClick(shown, Qt::LeftButton, Qt::NoModifier, front);
    ASSERT_TRUE(test::waitUntil([&] { return sideOf(ids[0]) == QStringLiteral("front"); }));
}

// A side is picked by a press and a release on the same spot; a press dragged off, or onto another
// spot, picks nothing.
TEST_F(AnglePickerWindowTest, APickIsAPressAndAReleaseOnTheSameSpot) {
    QWindow* shown = window->windowHandle();
    const QPoint between = plan->mapTo(window.get(), QPoint(4, plan->height() - 4));
    struct Case {
        const char* name;
        QString pressOn;
        std::optional<QString> releaseOn; // none: between the spots
        QString picked;
    } cases[] = {
        {"dragged off the plan's spots", "front", std::nullopt, QString()},
        {"dragged onto another spot", "front", QStringLiteral("top"), QString()},
        {"pressed between, released on a spot", QString(), QStringLiteral("top"), QString()},
        {"pressed and released on the spot", "left", QStringLiteral("left"), QStringLiteral("left")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint from = c.pressOn.isEmpty() ? between : inWindow(spot(c.pressOn));
        const QPoint to = c.releaseOn ? inWindow(spot(*c.releaseOn)) : between;
        pointAt(from);
        QTest::mousePress(shown, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(shown, (from + to) / 2);
        QTest::mouseMove(shown, to);
        QTest::mouseRelease(shown, Qt::LeftButton, Qt::NoModifier, to);
        test::settle(120);
        EXPECT_EQ(sideOf(ids[0]), c.picked);
    }
}

// The square spots are circles: the pointer in a corner of the square, outside the circle, is on no
// spot for a click or a tooltip; just inside the circle it is on the spot.
TEST_F(AnglePickerWindowTest, ARoundSpotIsHitOnlyInsideItsCircle) {
    QWindow* shown = window->windowHandle();
    TooltipWindow& tooltips = TooltipWindow::shared();
    const QRectF front = picker->spotRect(spot("front"));
    const double radius = front.width() / 2;
    ASSERT_GT(radius, 8);
    struct Case {
        double along; // the offset towards the lower right corner, in radii on each axis
        bool onTheSpot;
    } cases[] = {{0.88, false}, {0.6, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.along);
        const QPoint at = plan->mapTo(
            window.get(), (front.center() + QPointF(c.along * radius, c.along * radius)).toPoint());
        pointAt(at);
        test::settle(TooltipWindow::delayMilliseconds + 300);
        EXPECT_EQ(tooltips.isShown(), c.onTheSpot);
        QTest::mouseClick(shown, Qt::LeftButton, Qt::NoModifier, at);
        test::settle(120);
        EXPECT_EQ(sideOf(ids[0]), c.onTheSpot ? QStringLiteral("front") : QString());
        pointAt(QPoint(2, 2));
    }
}

// After a click on a spot its tooltip, whose text the click changed, stays away while the pointer
// moves on over the same spot; it comes again once the pointer has left the spot and come back.
TEST_F(AnglePickerWindowTest, AfterAClickTheTooltipWaitsUntilThePointerHasLeftTheSpot) {
    QWindow* shown = window->windowHandle();
    TooltipWindow& tooltips = TooltipWindow::shared();
    const QPoint right = inWindow(spot("right"));
    pointAt(right);
    QTest::mouseClick(shown, Qt::LeftButton, Qt::NoModifier, right);
    ASSERT_TRUE(test::waitUntil([&] { return sideOf(ids[0]) == QStringLiteral("right"); }));
    test::settle();
    for (const QPoint step : {QPoint(2, 0), QPoint(2, 2), QPoint(0, 3)}) {
        pointAt(right + step);
        test::settle(TooltipWindow::delayMilliseconds / 3);
    }
    test::settle(TooltipWindow::delayMilliseconds + 300);
    EXPECT_FALSE(tooltips.isShown()) << tooltips.shownText().toStdString();

    pointAt(plan->mapTo(window.get(), QPoint(4, plan->height() - 4)));
    pointAt(right);
    ASSERT_TRUE(test::waitUntil([&] { return tooltips.isShown(); }, TooltipWindow::delayMilliseconds + 2000));
    EXPECT_EQ(tooltips.shownText(), QString::fromUtf8("Right — ") +
                                        ViewSides::side(QStringLiteral("right"))->meaning +
                                        QString::fromUtf8(" — this picture"));
}

// The thumbnail of a picture of the group opens it on a double click of the left button only.
TEST_F(AnglePickerWindowTest, OnlyALeftDoubleClickOnAThumbnailOpensThePicture) {
    QWindow* shown = window->windowHandle();
    AnglesView* angles = nullptr;
    for (QWidget* each : window->findChildren<QWidget*>())
        if (auto* found = dynamic_cast<AnglesView*>(each); found && each->isVisible())
            angles = found;
    ASSERT_NE(angles, nullptr);
    Thumbnail* other = nullptr;
    for (Thumbnail* thumb : angles->findChildren<Thumbnail*>())
        if (thumb->isVisible() && Tooltip::textOf(thumb).startsWith(QStringLiteral("sherd-2.jpg")))
            other = thumb;
    ASSERT_NE(other, nullptr);
    for (QWidget* up = other->parentWidget(); up; up = up->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
            scroll->ensureWidgetVisible(other, 0, 0);
            break;
        }
    test::settle();
    const QPoint at = other->mapTo(window.get(), other->rect().center());
    ASSERT_EQ(window->childAt(at), other);
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        pointAt(at);
        QTest::mouseDClick(shown, button, Qt::NoModifier, at);
        test::settle(120);
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
        EXPECT_EQ(model().part<SortModel>().grid().openObject, ids[0]) << button;
    }
    pointAt(at);
    QTest::mouseDClick(shown, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(test::waitUntil([&] { return model().part<SortModel>().grid().openObject == ids[1]; }));
}

// The hero mark and the open picture's own side text take the colours of the theme switched to, on
// the same labels: the dark theme's accent and stone, not the light theme's kept on the dark plate.
TEST_F(AnglePickerWindowTest, TheHeroMarkAndTheOwnSideFollowAThemeSwitch) {
    QLabel* hero = nullptr;
    QLabel* ownSide = nullptr;
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->isVisible() && label->text() == QStringLiteral("hero"))
            hero = label;
        else if (label->isVisible() && label->text() == QStringLiteral("side not set"))
            ownSide = label;
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(ownSide, nullptr);
    for (QWidget* up = hero->parentWidget(); up; up = up->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
            scroll->ensureWidgetVisible(hero, 0, 0);
            break;
        }
    const QPointer<QLabel> heroShown(hero);
    const QPointer<QLabel> sideShown(ownSide);
    // The drawn colour farthest from the ground beside the label's text: the text's own colour.
    const auto textColour = [&](QLabel* label) {
        const QImage drawn =
            window->grab(QRect(label->mapTo(window.get(), QPoint(0, 0)), label->size())).toImage();
        const QColor ground = drawn.pixelColor(0, 0);
        int farthest = -1;
        QColor text;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const QColor c = drawn.pixelColor(x, y);
                const int apart = std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                                  std::abs(c.blue() - ground.blue());
                if (apart > farthest) {
                    farthest = apart;
                    text = c;
                }
            }
        return text;
    };
    const auto near = [](const QColor& drawn, const QColor& wanted) {
        return std::abs(drawn.red() - wanted.red()) <= 12 && std::abs(drawn.green() - wanted.green()) <= 12 &&
               std::abs(drawn.blue() - wanted.blue()) <= 12;
    };
    for (const char* name : {"dark", "light"}) {
        SCOPED_TRACE(name);
        window->setThemeName(name);
        test::settle(80);
        ASSERT_FALSE(heroShown.isNull()) << "the row was made again";
        ASSERT_FALSE(sideShown.isNull());
        const Theme& theme = Theme::named(name);
        const QColor heroInk = textColour(hero);
        const QColor sideInk = textColour(ownSide);
        EXPECT_TRUE(near(heroInk, theme.accent))
            << heroInk.name().toStdString() << " for accent " << theme.accent.name().toStdString();
        EXPECT_TRUE(near(sideInk, theme.stone))
            << sideInk.name().toStdString() << " for stone " << theme.stone.name().toStdString();
        EXPECT_TRUE(window->grab().save(test::outputDir("screens") + "/angles-switched-" + name + ".png"));
    }
}
