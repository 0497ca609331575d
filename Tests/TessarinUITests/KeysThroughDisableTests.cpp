// A button held back for a moment by work in the background keeps the keys of a user who had them
// on it, and takes nothing from a user who has moved on.
#include "TessarinUI/Kit/KeysThroughDisable.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace tessarin;

namespace {

struct HeldBackForm : ::testing::Test {
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    QPushButton* run = new QPushButton(QStringLiteral("Export…"), &window);
    QLineEdit* after = new QLineEdit(&window);

    void SetUp() override {
        auto* column = new QVBoxLayout(&window);
        for (QWidget* part :
             {static_cast<QWidget*>(before), static_cast<QWidget*>(run), static_cast<QWidget*>(after)})
            column->addWidget(part);
        run->setFocusPolicy(Qt::StrongFocus);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(test::waitUntil([&] { return window.isActiveWindow(); }, 2000));
    }
    QWidget* focus() const { return QApplication::focusWidget(); }
};

TEST_F(HeldBackForm, TheButtonTakesBackTheKeysItLostWhileHeldBack) {
    run->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(focus(), run);
    setEnabledKeepingKeys(run, false);
    EXPECT_FALSE(run->isEnabled());
    EXPECT_NE(focus(), run) << "a disabled button cannot hold the keys";
    setEnabledKeepingKeys(run, true);
    EXPECT_EQ(focus(), run);
    // Held back again and again, as every check holds it, it keeps them each time.
    for (int round = 0; round < 3; ++round) {
        setEnabledKeepingKeys(run, false);
        setEnabledKeepingKeys(run, true);
    }
    EXPECT_EQ(focus(), run);
    QTest::keyClick(focus(), Qt::Key_Tab);
    EXPECT_EQ(focus(), after) << "the keys go on from the button";
}

TEST_F(HeldBackForm, KeysTheUserMovedOrNeverGaveStayWhereTheyAre) {
    run->setFocus(Qt::TabFocusReason);
    setEnabledKeepingKeys(run, false);
    before->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(focus(), QStringLiteral("Roman"));
    setEnabledKeepingKeys(run, true);
    EXPECT_EQ(focus(), before) << "the user moved on while the button was held back";
    EXPECT_EQ(before->text(), QStringLiteral("Roman"));

    after->setFocus(Qt::MouseFocusReason);
    setEnabledKeepingKeys(run, false);
    setEnabledKeepingKeys(run, true);
    EXPECT_EQ(focus(), after) << "the button never had the keys";
}

} // namespace
