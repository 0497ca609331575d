// The angle picker on the Object tab of the shown window, hovered and clicked where a user does.
#include "ShownWindowTestSupport.h"
#include "TestPaths.h"

#include "TessarinCore/Angles/ViewSides.h"
#include "TessarinUI/Edit/EditView.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/Edit/EditTab.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/ObjectTab/AnglePicker.h"
#include "TessarinUI/ObjectTab/AnglesView.h"
#include "TessarinUI/ObjectTab/ObjectTab.h"

#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QWindow>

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
