/*
 * Tests the section of an object's record that lists its collection management procedures and
 * their entries. Entries are written to the catalogue, the section is built for one object, and
 * its widgets are found by object name, such as "procedure.condition" for a block or "entry." and
 * an id for a row. Buttons that add or edit open a form in the window's state, while removing
 * writes to the catalogue directly.
 */
#include "ModelFixture.h"

#include "TessarinCatalog/CollectionManagement/CollectionSettings.h"
#include "TessarinCatalog/CollectionManagement/ProcedureEntries.h"
#include "TessarinCore/CollectionManagement/Procedures.h"
#include "TessarinUI/Kit/MenuText.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/RecordTab/CollectionManagementSection.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

using namespace tessarin;

namespace {

class CollectionManagementSectionTest : public ModelTest {
protected:
    qint64 a = 0, b = 0;

    void SetUp() override {
        a = addObject("a.jpg");
        b = addObject("b.jpg");
        // Only location is in use, so a block for condition can appear only because the object has
        // entries of it.
        setEnabledProcedures(catalog(), {QStringLiteral("location")});
        makeModel();
    }

    // The search goes through all levels of child widgets, so a label counts wherever it sits
    // under the widget.
    static QStringList texts(const QWidget* widget) {
        QStringList all;
        for (const QLabel* label : widget->findChildren<QLabel*>())
            all << label->text();
        return all;
    }
};

} // namespace

// The procedures in use come first, then any other the object has entries of, all in the standard
// order; a procedure the library no longer uses stays visible where it was recorded.
TEST_F(CollectionManagementSectionTest, ShowsTheProceduresInUseAndThoseWithEntries) {
    ProcedureEntry condition;
    condition.procedure = QStringLiteral("condition");
    ProcedureEntry unknown;
    unknown.procedure = QStringLiteral("noSuchProcedure");
    const auto location = *Procedures::procedure(QStringLiteral("location"));
    // Two entries go in, but the unknown id has no procedure to show and drops out. Location comes
    // from those in use and condition from its entry, which makes two.
    const auto shown = CollectionManagementSection::shown({location}, {condition, unknown});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].id, "location");
    EXPECT_EQ(shown[1].id, "condition");
}

TEST_F(CollectionManagementSectionTest, EntriesAreAddedEditedThroughTheSheetAndRemovedForOneObject) {
    // One entry for both objects, so that removing it for one can be told apart from deleting it.
    const qint64 shared = addProcedureEntry(catalog(), QStringLiteral("condition"), {a, b},
                                            {{{QStringLiteral("date"), QStringLiteral("2024-05-01")},
                                              {QStringLiteral("condition"), QStringLiteral("Fair")}},
                                             {}},
                                            QStringLiteral("2024-05-01"));
    CollectionManagementSection section(*model, a, ViewEnv{});
    EXPECT_TRUE(texts(&section).contains("Condition")) << "the present state";
    EXPECT_TRUE(texts(&section).contains(QString::fromUtf8("Fair · 2024-05-01")));

    auto* block = section.findChild<QWidget*>(QStringLiteral("procedure.condition"));
    ASSERT_TRUE(block);
    block->findChild<QToolButton*>(QStringLiteral("add"))->click();
    // Adding writes nothing yet: the click only asks for a form, and the assertion comes before
    // the optional is dereferenced. The missing entry id in that form means a new entry; the edit
    // command below passes the existing id instead.
    ASSERT_TRUE(model->part<WindowState>().procedureForm());
    EXPECT_EQ(*model->part<WindowState>().procedureForm(),
              (ProcedureForm{QStringLiteral("condition"), {a}, std::nullopt}));

    // The rows of the entries are there only while the block is open, so it has to be opened
    // before the row is looked up.
    section.setOpen(QStringLiteral("condition"), true);
    auto* row = section.findChild<QWidget*>(QStringLiteral("entry.%1").arg(shared));
    ASSERT_TRUE(row);
    // The object itself is not counted: the entry has two objects, so there is one other.
    EXPECT_TRUE(texts(row).contains("with 1 other object"));
    EXPECT_TRUE(texts(row).contains("Fair")) << "the entry's values, its date apart";
    QMenu* menu = row->findChild<QToolButton*>(QStringLiteral("more"))->menu();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[1]->text(), "&Remove for This Object");
    menu->actions()[0]->trigger();
    EXPECT_EQ(*model->part<WindowState>().procedureForm(),
              (ProcedureForm{QStringLiteral("condition"), {a}, shared}));

    // Takes only this object off the shared entry, so the catalogue has none left for it and still
    // one for the other.
    menu->actions()[1]->trigger();
    EXPECT_TRUE(procedureEntries(catalog(), a).empty());
    ASSERT_EQ(procedureEntries(catalog(), b).size(), 1u) << "the entry stays for the other object";
}

// The header counts the object's entries and folds on a click; removing the last entry takes the
// count away.
TEST_F(CollectionManagementSectionTest, TheHeaderCountsEntriesAndFoldsOnAClick) {
    auto add = [&](const char* date) {
        return addProcedureEntry(
            catalog(), QStringLiteral("condition"), {a},
            {{{QStringLiteral("date"), QString(date)}, {QStringLiteral("condition"), "Good"}}, {}},
            QString(date));
    };
    const qint64 first = add("2024-01-01");
    const qint64 second = add("2024-02-01");
    CollectionManagementSection section(*model, a, ViewEnv{});
    // A redrawn section's old content goes once the event loop is free.
    auto settle = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); };
    auto count = [&]() -> QString {
        auto* block = section.findChild<QWidget*>(QStringLiteral("procedure.condition"));
        auto* number = block ? block->findChild<QLabel*>(QStringLiteral("count")) : nullptr;
        return number ? number->text() : QStringLiteral("<none>");
    };
    EXPECT_EQ(count(), "2");
    auto fold = [&] {
        auto* block = section.findChild<QWidget*>(QStringLiteral("procedure.condition"));
        return block ? block->findChild<QAbstractButton*>(QStringLiteral("fold")) : nullptr;
    };
    ASSERT_TRUE(fold());
    // The block starts folded, so the first click brings the entry rows and the second takes them
    // away. settle() runs after each, or findChild() could still meet the old widgets that await
    // deletion.
    fold()->click();
    settle();
    EXPECT_TRUE(section.findChild<QWidget*>(QStringLiteral("entry.%1").arg(first)));
    fold()->click();
    settle();
    EXPECT_FALSE(section.findChild<QWidget*>(QStringLiteral("entry.%1").arg(first))) << "folded again";

    removeProcedureEntry(*model, first, a);
    // The section is redrawn by hand after the removal, and settle() then clears the old count
    // label so that the lookup finds the new one.
    section.refresh();
    settle();
    EXPECT_EQ(count(), "1");
    removeProcedureEntry(*model, second, a);
    section.refresh();
    settle();
    // Condition is not in use here, so without entries nothing keeps its block in the section.
    EXPECT_EQ(count(), "<none>");
}
