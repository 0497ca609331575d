// What the window says must be about what the user looks at now: a question in the box itself, and
// nothing of one photograph carried over to the next.
#include "ShownWindowTestSupport.h"
#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinUI/Measure/MeasureTab.h"
#include "TessarinUI/Model/Collections/CollectionActions.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>

using namespace tessarin;

namespace {

class StaleStateTest : public test::ShownWindowTest {
protected:
    MeasureTab* measureTab() const {
        for (QWidget* each : window->findChildren<QWidget*>())
            if (auto* tab = dynamic_cast<MeasureTab*>(each); tab && tab->isVisible())
                return tab;
        return nullptr;
    }
};

// The attached box shows no title on this desktop: the question must stand in its text.
TEST_F(StaleStateTest, TheDeleteCollectionQuestionIsInTheBoxItself) {
    const qint64 folder = createFolder(model().library().catalog(), "Walk A", std::nullopt);
    confirmDeleteCollection(model(), folder, "Walk A", window.get());
    test::settle();
    QMessageBox* box = nullptr;
    for (QMessageBox* each : window->findChildren<QMessageBox*>())
        if (each->isVisible())
            box = each;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QString::fromUtf8("Delete “Walk A”?"));
    EXPECT_TRUE(box->informativeText().contains("never removed"));
    box->reject();
}

// Moving to the next photograph in Measure starts it with the usual reference length and a status
// line that no longer speaks of the one before.
TEST_F(StaleStateTest, TheNextPhotographStartsWithoutThePreviousLengthOrMessage) {
    const auto& cards = model().part<SortModel>().grid().cards;
    ASSERT_EQ(cards.size(), 3u);
    model().part<SortModel>().setOpenObject(cards[0].id);
    model().part<WindowState>().setStep(Step::edit);
    model().part<EditModel>().setEditTab(EditTab::measure);
    // The tab shows once the opened photograph's facts have been read.
    ASSERT_TRUE(test::waitUntil([&] { return measureTab() != nullptr; }));
    auto* tab = measureTab();
    QLineEdit* length = tab->referenceField();
    ASSERT_TRUE(length->isVisible());
    EXPECT_EQ(length->text(), "50");
    QTest::mouseClick(length, Qt::LeftButton);
    test::settle();
    ASSERT_EQ(focus(), length);
    key(Qt::Key_A, Qt::ControlModifier);
    type("23");
    EXPECT_EQ(model().part<MeasureModel>().measure().refMm, "23");
    auto* set = tab->findChild<QAbstractButton*>("setScale");
    ASSERT_NE(set, nullptr);
    QTest::mouseClick(set, Qt::LeftButton);
    test::settle();
    const auto& notices = model().part<NoticeModel>();
    ASSERT_TRUE(notices.notice() || notices.failure()) << "Set scale says what it did";

    content().stepView()->setFocus();
    test::settle();
    // The next photograph's tab is a new one; until it shows, the last one may still be found.
    const QPointer<MeasureTab> previous = tab;
    key(Qt::Key_Right);
    ASSERT_EQ(model().part<SortModel>().grid().openObject, cards[1].id);
    ASSERT_TRUE(test::waitUntil([&] {
        MeasureTab* shown = measureTab();
        return shown && shown != previous;
    }));
    test::settle();
    tab = measureTab();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->referenceField()->text(), "50") << "the length typed for the last photograph stays behind";
    EXPECT_FALSE(notices.notice()) << notices.notice().value_or("").toStdString();
    EXPECT_FALSE(notices.failure()) << notices.failure().value_or("").toStdString();

    // Within one photograph, the typed length stays while the user moves between tabs.
    model().part<MeasureModel>().setRefMm("31");
    model().part<EditModel>().setEditTab(EditTab::record);
    model().part<EditModel>().setEditTab(EditTab::measure);
    test::settle();
    EXPECT_EQ(model().part<MeasureModel>().measure().refMm, "31");
}

} // namespace
