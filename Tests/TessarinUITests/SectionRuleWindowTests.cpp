// The rules under the section headings of the Object and Record tabs, as the shown window draws them:
// each runs past its heading's width by the panel's inset on both sides, out to the panel's edges.
#include "ShownWindowTestSupport.h"
#include "TestPaths.h"

#include "TessarinUI/Edit/EditView.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Model/Edit/EditTab.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Shared/RecordPanel.h"

#include <QLabel>
#include <QScrollArea>

using namespace tessarin;

namespace {

class SectionRuleWindowTest : public test::ShownWindowTest {
protected:
    void SetUp() override {
        test::ShownWindowTest::SetUp();
        ASSERT_TRUE(test::closeGreeting(*window));
    }

    void openTab(EditTab tab) {
        model().part<SortState>().openOn(ids[0], tab);
        ASSERT_TRUE(test::waitUntil([&] {
            const auto* edit = dynamic_cast<EditView*>(content().stepView());
            const auto* heading =
                edit && edit->panel() ? edit->panel()->findChild<QLabel*>("tabTitle") : nullptr;
            return heading && heading->text() == title(tab) && heading->isVisible();
        }));
        test::settle(80);
    }

    // The shown section headings of the panel, plain and folding.
    std::vector<QWidget*> shownSections() const {
        std::vector<QWidget*> found;
        for (QWidget* each : window->findChildren<QWidget*>())
            if ((dynamic_cast<RecordSection*>(each) || dynamic_cast<FoldingRecordSection*>(each)) &&
                each->isVisible())
                found.push_back(each);
        return found;
    }

    // The rule's row in the window: the one-point strip the section holds under its heading.
    static int ruleRow(QWidget* section, QWidget* in) {
        for (QWidget* each : section->findChildren<QWidget*>())
            if (each->height() == 1 && each->width() == section->width())
                return each->mapTo(in, QPoint(0, 0)).y();
        return -1;
    }

    void expectRulesReachThePanelsEdges(const char* tab) {
        const std::vector<QWidget*> sections = shownSections();
        ASSERT_FALSE(sections.empty());
        for (QWidget* section : sections) {
            SCOPED_TRACE(section->findChild<QLabel*>() ? section->findChild<QLabel*>()->text().toStdString()
                                                       : std::string("folding"));
            for (QWidget* up = section->parentWidget(); up; up = up->parentWidget())
                if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
                    scroll->ensureWidgetVisible(section, 0, 0);
                    break;
                }
            test::settle();
            const int y = ruleRow(section, window.get());
            ASSERT_GE(y, 0);
            const int left = section->mapTo(window.get(), QPoint(0, 0)).x();
            const QImage drawn = window->grab().toImage();
            const QRgb line = drawn.pixel(left + section->width() / 2, y);
            const QRgb ground = drawn.pixel(left + section->width() / 2, y + 3);
            ASSERT_NE(line, ground) << "the rule shows on the panel";
            // Out across the inset on both sides, to the panel's first and last columns.
            for (const int x : {left - Theme::panelInset, left - 1, left + section->width(),
                                left + section->width() + Theme::panelInset - 1})
                EXPECT_EQ(QColor(drawn.pixel(x, y)).name().toStdString(), QColor(line).name().toStdString())
                    << "x " << x - left << " from the heading's left";
        }
        EXPECT_TRUE(window->grab().save(test::outputDir("screens") + "/section-rules-" + tab + ".png"));
    }
};

} // namespace

TEST_F(SectionRuleWindowTest, TheObjectTabsHeadingRulesRunOutToThePanelsEdges) {
    openTab(EditTab::object);
    expectRulesReachThePanelsEdges("object");
}

TEST_F(SectionRuleWindowTest, TheRecordTabsHeadingRulesRunOutToThePanelsEdges) {
    openTab(EditTab::record);
    expectRulesReachThePanelsEdges("record");
}
