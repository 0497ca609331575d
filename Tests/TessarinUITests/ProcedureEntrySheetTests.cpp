#include "ModelFixture.h"
#include "TessarinCatalog/CollectionManagement/ProcedureEntries.h"
#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinCore/CollectionManagement/Procedures.h"
#include "TessarinUI/Collections/ProcedureEntrySheet.h"
#include "TessarinUI/Kit/GrowingTextEdit.h"
#include "TessarinUI/Kit/MenuText.h"
#include "TessarinUI/Kit/PanelField.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Menus/CardMenu.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TestClock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTextDocument>

using namespace tessarin;

namespace {

class ProcedureEntrySheetTest : public ModelTest {
protected:
    std::vector<qint64> ids;
    void SetUp() override {
        ids = {addObject("a.jpg"), addObject("b.jpg"), addObject("c.jpg")};
        makeModel();
        model->part<SortModel>().reload();
        ASSERT_TRUE(model->part<SortModel>().reloaded());
    }
    LightboxClose closing() {
        return {[this] { model->part<WindowState>().closeSheets(); }};
    }
};

TEST_F(ProcedureEntrySheetTest, RecordsOneEntryForManyObjectsOnceItsFieldsAreSound) {
    const test::TestClock clock(test::noonOn(2031, 2, 28));
    const ProcedureForm form{"intake", ids, std::nullopt};
    model->part<WindowState>().setProcedureForm(form);
    ProcedureEntrySheet sheet(*model, form, ViewEnv{}, closing());
    EXPECT_EQ(sheet.title(), "Intake");
    EXPECT_TRUE(sheet.subtitle().endsWith(" One entry for all 3 objects."));
    EXPECT_EQ(sheet.values().at("date"), "2031-02-28") << "a new entry starts on today";
    EXPECT_EQ(sheet.saveButton()->text(), "Record");

    const qint64 tick = model->part<EditModel>().edit().recordTick;
    sheet.setValue("from", "   ");
    sheet.save();
    ASSERT_TRUE(sheet.problem());
    EXPECT_EQ(*sheet.problem(), "Received from is needed");
    EXPECT_TRUE(model->part<WindowState>().procedureForm()) << "a refused save keeps the sheet open";

    sheet.setValue("date", "2026-2-3");
    sheet.setValue("from", "Lund University");
    sheet.save();
    ASSERT_TRUE(sheet.problem());
    EXPECT_EQ(*sheet.problem(), "Date received must be a date, yyyy-mm-dd");

    sheet.setValue("date", "2026-02-03");
    sheet.setValue("reason", "Study");
    QLineEdit* field = sheet.findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    QKeyEvent returnKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(field, &returnKey); // Return from a field records
    EXPECT_FALSE(sheet.problem());
    EXPECT_FALSE(model->part<WindowState>().procedureForm()) << "a sound save closes the sheet";
    EXPECT_EQ(model->part<NoticeModel>().notice(), "Intake: recorded for 3 objects");
    EXPECT_GT(model->part<EditModel>().edit().recordTick, tick);
    for (qint64 id : ids) {
        const auto entries = procedureEntries(catalog(), id, QString("intake"));
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries.front().date, "2026-02-03");
        EXPECT_EQ(entries.front().values.at("from"), "Lund University");
        EXPECT_EQ(entries.front().objectCount, 3);
    }

    // Editing loads what was stored and rewrites it; one object gives no notice.
    const qint64 entry = procedureEntries(catalog(), ids[0]).front().id;
    model->part<NoticeModel>().setNotice(std::nullopt);
    const ProcedureForm edit{"intake", {ids[0]}, entry};
    ProcedureEntrySheet editing(*model, edit, ViewEnv{}, closing());
    EXPECT_EQ(editing.title(), QString::fromUtf8("Intake — edit"));
    EXPECT_EQ(editing.subtitle(), Procedures::procedure("intake")->summary);
    EXPECT_EQ(editing.saveButton()->text(), "Save");
    EXPECT_EQ(editing.values().at("reason"), "Study");
    editing.setValue("receipt", "2026:14");
    editing.save();
    EXPECT_FALSE(editing.problem());
    EXPECT_EQ(procedureEntries(catalog(), ids[2], QString("intake")).front().values.at("receipt"), "2026:14");
    EXPECT_FALSE(model->part<NoticeModel>().notice());

    model->part<WindowState>().setProcedureForm(edit);
    ProcedureEntrySheet escaped(*model, edit, ViewEnv{}, closing());
    escaped.setValue("receipt", "2026:99");
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(escaped.findChild<QLineEdit*>(), &escape);
    EXPECT_FALSE(model->part<WindowState>().procedureForm()) << "Escape cancels";
    EXPECT_EQ(procedureEntries(catalog(), ids[2], QString("intake")).front().values.at("receipt"), "2026:14");
}

// A saved entry is announced like every record write, with the objects whose records it reaches:
// the objects recorded, or every object an edited entry covers, though the sheet was opened from one.
TEST_F(ProcedureEntrySheetTest, ASavedEntryAnnouncesTheObjectsItReaches) {
    std::vector<ChangeSet> written;
    QObject::connect(&model->part<CatalogChanges>(), &CatalogChanges::written, model.get(),
                     [&](const ChangeSet& changes) { written.push_back(changes); });
    const std::map<QString, QString> values{{"from", "Lund University"}, {"date", "2026-02-03"}};
    ASSERT_FALSE(
        saveProcedureEntry(*model, ProcedureForm{"intake", {ids[0], ids[1]}, std::nullopt}, values, {}));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].ids, (std::vector<qint64>{ids[0], ids[1]}));
    EXPECT_EQ(written[0].what, Changes(Change::record));

    const qint64 entry = procedureEntries(catalog(), ids[0]).front().id;
    std::map<QString, QString> edited = values;
    edited["receipt"] = "2026:14";
    ASSERT_FALSE(saveProcedureEntry(*model, ProcedureForm{"intake", {ids[1]}, entry}, edited, {}));
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1].ids, (std::vector<qint64>{ids[0], ids[1]})) << "the entry covers both objects";
    EXPECT_EQ(written[1].what, Changes(Change::record));

    // A refused save writes nothing and announces nothing.
    std::map<QString, QString> refused = values;
    refused["from"] = "   ";
    EXPECT_TRUE(saveProcedureEntry(*model, ProcedureForm{"intake", {ids[2]}, std::nullopt}, refused, {}));
    EXPECT_EQ(written.size(), 2u);
}

TEST_F(ProcedureEntrySheetTest, StoragePlacesKeepOneItemPerLevel) {
    const ProcedureForm form{"location", {ids[0]}, std::nullopt};
    ProcedureEntrySheet sheet(*model, form, ViewEnv{}, closing());
    sheet.setPlace("to", 0, "Store A");
    EXPECT_EQ(sheet.places().at("to"), (std::vector<QString>{"Store A", "", ""}))
        << "every level in use has its item, the unfilled ones empty";
    sheet.setPlace("to", 2, "Box 7");
    EXPECT_EQ(sheet.places().at("to"), (std::vector<QString>{"Store A", "", "Box 7"}));
    sheet.save();
    EXPECT_FALSE(sheet.problem()) << sheet.problem().value_or("").toStdString();
    const auto entries = procedureEntries(catalog(), ids[0], QString("location"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.front().places.at("to").front(), "Store A");
}

TEST_F(ProcedureEntrySheetTest, EveryTextFieldWearsThePanelFieldLook) {
    const ProcedureForm form{"location", {ids[0]}, std::nullopt};
    const ViewEnv env;
    ProcedureEntrySheet sheet(*model, form, env, closing());
    const QList<QLineEdit*> fields = sheet.findChildren<QLineEdit*>();
    ASSERT_GE(fields.size(), 4) << "the date and one field per storage level";
    for (const QLineEdit* field : fields)
        EXPECT_EQ(field->styleSheet(), panelFieldStyle(env.colors()))
            << field->placeholderText().toStdString();
    const GrowingTextEdit* notes = sheet.findChild<GrowingTextEdit*>("longText:notes");
    ASSERT_NE(notes, nullptr);
    EXPECT_FALSE(notes->styleSheet().isEmpty());
    const QMargins edge = notes->contentsMargins();
    EXPECT_GE(notes->height() - edge.top() - edge.bottom(),
              2 * QFontMetrics(notes->font()).lineSpacing() + 2 * int(notes->document()->documentMargin()))
        << "two whole lines inside the edge and padding";
}

TEST(GrowingTextEdits, GrowFromTwoToFiveLines) {
    GrowingTextEdit box(QString(), 2, 5);
    box.resize(300, box.height());
    const int twoLines = box.height();
    EXPECT_EQ(box.shownLines(), 2);
    box.setPlainText("one\ntwo\nthree");
    EXPECT_EQ(box.shownLines(), 3);
    EXPECT_GT(box.height(), twoLines);
    const int threeLines = box.height();
    box.setPlainText("1\n2\n3\n4\n5\n6\n7\n8");
    EXPECT_EQ(box.shownLines(), 5) << "beyond five lines it scrolls";
    EXPECT_GT(box.height(), threeLines);
}

TEST(ProcedureEntryHints, FollowTheFieldKey) {
    using Case = ProcedureField::Kind::Case;
    struct Row {
        QString key;
        Case kind;
        QString hint;
    };
    const std::vector<Row> rows{
        {"from", Case::text, QString::fromUtf8("Person or institution…")},
        {"lender", Case::text, QString::fromUtf8("Person or institution…")},
        {"by", Case::text, QString::fromUtf8("Name…")},
        {"policy", Case::text, "e.g. 2026:14"},
        {"purpose", Case::text, "e.g. Sandby borg exhibition"},
        {"funding", Case::text, QString::fromUtf8("…")},
        {"from", Case::longText, QString::fromUtf8("…")},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ProcedureEntrySheet::placeholder({row.key, "L", ProcedureField::Kind::of(row.kind), false}),
                  row.hint)
            << row.key.toStdString();
}

TEST_F(ProcedureEntrySheetTest, TheCardMenuOffersTheProceduresThatTakeTheSelection) {
    model->part<SortModel>().setSelection({ids[0], ids[1]});
    std::unique_ptr<QMenu> menu(
        CardMenu::build(*model, model->part<SortModel>().cardIndex().at(ids[0]), nullptr));
    QMenu* record = nullptr;
    for (QAction* action : menu->actions())
        if (action->menu() && shownText(action->text()) == "Record for 2 Objects")
            record = action->menu();
    ASSERT_NE(record, nullptr);
    ASSERT_FALSE(record->actions().isEmpty());
    record->actions().front()->trigger();
    ASSERT_TRUE(model->part<WindowState>().procedureForm());
    EXPECT_EQ(model->part<WindowState>().procedureForm()->objectIDs.size(), 2u);
    EXPECT_TRUE(model->part<WindowState>().isLightboxOpen());
}

} // namespace
