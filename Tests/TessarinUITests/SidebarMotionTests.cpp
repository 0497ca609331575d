#include "ShownWindowTestSupport.h"
#include "TestPaths.h"

#include "TessarinUI/Kit/Animation.h"
#include "TessarinUI/Kit/Controls.h"
#include "TessarinUI/Kit/TextDrop.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"
#include "TessarinUI/Model/Sidebar/SidebarModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Panels/InspectorView.h"
#include "TessarinUI/Sidebar/FolderTreeRow.h"
#include "TessarinUI/Sidebar/Sidebar.h"
#include "TessarinUI/Sidebar/SidebarRowDrawing.h"
#include "TessarinUI/Window/SidebarSlide.h"

#include <QDragEnterEvent>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMimeData>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVariantAnimation>

using namespace tessarin;
using namespace tessarin::test;

namespace {

// The sidebar of the shown window, with the window's animations on: folds and the slide run as a
// user sees them.
class SidebarMotion : public ShownWindowTest {
protected:
    void SetUp() override {
        ShownWindowTest::SetUp();
        closeGreeting(*window);
        Animation::setEnabled(true);
    }
    void TearDown() override { Animation::setEnabled(false); }

    // Tab as the window system delivers it: to the widget with the focus.
    void pressTab() {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        QApplication::sendEvent(focus() ? focus() : window.get(), &event);
        settle();
    }

    Sidebar& sidebar() { return *content().sidebar(); }
    SidebarSlide* slide() { return content().findChild<SidebarSlide*>(); }
    // The header row that holds a section's caption, and the padded box around it.
    static QWidget* headerBox(QWidget* caption) { return caption->parentWidget()->parentWidget(); }
    static FoldChevron* chevronOf(QWidget* caption) {
        return static_cast<FoldChevron*>(caption->parentWidget()->layout()->itemAt(0)->widget());
    }
    int yIn(QWidget* widget) { return widget->mapTo(&sidebar(), QPoint(0, 0)).y(); }

    // An animation of `target` that takes the fold's or the slide's 0.18 s, eased at both ends.
    template <typename Animation>
    static bool easesForTheTime(QObject* target, const std::function<bool(Animation*)>& which) {
        for (auto* running : target->findChildren<Animation*>(Qt::FindDirectChildrenOnly))
            if (which(running) && running->duration() == 180 &&
                running->easingCurve().type() == QEasingCurve::InOutQuad)
                return true;
        return false;
    }
    void save(const QString& name) { window->grab().save(outputDir("sidebar") + "/" + name + ".png"); }
};

} // namespace

TEST_F(SidebarMotion, TabSlidesTheSidebarOutPastTheLeadingEdgeAndBackWhileAStepDropsItAtOnce) {
    SidebarSlide* room = slide();
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(room->isVisible());
    EXPECT_EQ(room->width(), 249) << "the sidebar and its divider";
    const int stepLeft = content().stepView()->mapTo(window.get(), QPoint(0, 0)).x();

    pressTab();
    EXPECT_FALSE(model().part<SidebarModel>().sidebar().sidebarShown);
    EXPECT_TRUE(easesForTheTime<QPropertyAnimation>(room, [](QPropertyAnimation* a) {
        return a->propertyName() == "openShare";
    })) << "the slide takes 0.18 s, eased in and out";
    bool between = false;
    EXPECT_TRUE(waitUntil([&] {
        between = between || (room->width() > 0 && room->width() < 249);
        return room->isHidden();
    }));
    EXPECT_TRUE(between) << "the room narrows on the way out";
    EXPECT_EQ(content().stepView()->mapTo(window.get(), QPoint(0, 0)).x(), stepLeft - 249)
        << "the grid takes the room";

    pressTab();
    EXPECT_TRUE(room->isVisible());
    EXPECT_TRUE(waitUntil([&] { return room->openShare() == 1.0; }));
    EXPECT_EQ(room->width(), 249);
    EXPECT_EQ(sidebar().mapTo(room, QPoint(0, 0)).x(), 0) << "back in place at the leading edge";
    save("sort-sidebar-shown-light");

    // Another step without the sidebar drops it at once; coming back brings it at once.
    model().part<WindowState>().setStep(Step::export_);
    settle();
    EXPECT_TRUE(room->isHidden());
    model().part<WindowState>().setStep(Step::sort);
    settle();
    EXPECT_TRUE(room->isVisible());
    EXPECT_EQ(room->width(), 249);
}
