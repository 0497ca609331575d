/*
 * Drives the batch metadata sheet without showing it: a case fills rows by index, applies, and
 * reads the catalog directly, so that what was written is checked and not only what the sheet says
 * of itself. The ids held by WindowState stand for the open sheet; a successful apply or Escape
 * clears them, a refused apply leaves them. Since the cases build the sheet themselves, they also
 * set those ids themselves where closing matters.
 */
#include "ModelFixture.h"
#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinUI/Collections/BatchMetadataSheet.h"
#include "TessarinUI/Kit/MenuHeading.h"
#include "TessarinUI/Kit/MenuText.h"
#include "TessarinUI/Menus/CardMenu.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/RecordPanel.h"
#include "TestPaths.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <memory>

using namespace tessarin;

namespace {

class BatchMetadataSheetTest : public ModelTest {
protected:
    std::vector<qint64> ids;
    void SetUp() override {
        // The objects are added before the model is made, and the sort model is reloaded after
        // both, because the card menu case looks a card up by its object id.
        ids = {addObject("a.jpg"), addObject("b.jpg"), addObject("c.jpg")};
        makeModel();
        model->part<SortModel>().reload();
        ASSERT_TRUE(model->part<SortModel>().reloaded());
    }
    // The first offered field of the type, not required, so that an empty value is allowed.
    QString keyOfType(const BatchMetadataSheet& sheet, FieldType type) {
        for (const MetadataField& field : sheet.allFields())
            if (field.type == type && !field.required)
                return field.key;
        // A function that returns a value cannot use ASSERT, so the case is marked as failed and
        // goes on with a null key.
        ADD_FAILURE() << "no field of type " << toString(type).toStdString();
        return {};
    }
    QString valueOf(const QString& key, qint64 id) {
        const auto values = metadataValue(catalog(), key, {id});
        const auto found = values.find(id);
        // An object missing from the result gives a null string, which Qt compares equal to an
        // empty one. Checks against QString() therefore mean "no value", whether it is absent or
        // stored empty.
        return found == values.end() ? QString() : found->second;
    }
};

TEST_F(BatchMetadataSheetTest, WritesEveryRowOnEveryObjectAsOneUndoStepPerField) {
    model->part<WindowState>().setBatchMetadataIDs(ids);
    BatchMetadataSheet sheet(*model, ids, ViewEnv{}, {});
    EXPECT_EQ(sheet.title(), "Edit metadata for 3 objects");
    ASSERT_EQ(sheet.rows().size(), 1u);
    ASSERT_FALSE(sheet.groups().empty());
    EXPECT_EQ(sheet.rows().front().key, sheet.allFields().front().key)
        << "the first row starts on the first field";

    const QString text = keyOfType(sheet, FieldType::text);
    const QString year = keyOfType(sheet, FieldType::year);
    sheet.chooseField(0, text);
    sheet.setValue(0, "Sandby borg");
    sheet.addRow();
    sheet.chooseField(1, year);
    // The text in row 0 is acceptable and only this year is refused, which shows that a single
    // complaint holds back the writes of the other rows too.
    sheet.setValue(1, "0");
    sheet.apply();
    // The sheet is never shown, so no layout has sized it; it takes its size hint before it is
    // drawn into the picture. The picture is taken after the refused apply and so includes the
    // complaint.
    sheet.resize(sheet.sizeHint());
    ASSERT_TRUE(sheet.grab().save(test::outputDir("screens") + "/batch-metadata.png"));
    ASSERT_TRUE(sheet.rows()[1].error);
    EXPECT_TRUE(sheet.rows()[1].error->contains("there is no year 0"))
        << sheet.rows()[1].error->toStdString();
    EXPECT_TRUE(model->part<WindowState>().batchMetadataIDs()) << "a refused apply keeps the sheet open";
    EXPECT_EQ(valueOf(text, ids[0]), QString()) << "nothing is written while a row complains";

    // Only the refused row is corrected. Row 0 must have kept its field and value through the
    // refusal, or "Sandby borg" would not be written now.
    sheet.setValue(1, "-500");
    sheet.apply();
    EXPECT_FALSE(model->part<WindowState>().batchMetadataIDs()) << "the sheet closes";
    for (qint64 id : ids) {
        EXPECT_EQ(valueOf(text, id), "Sandby borg");
        EXPECT_EQ(valueOf(year, id), "-500");
    }
    // Two fields on three objects are six values but only two undo steps, because a step covers
    // one field on all the objects.
    EXPECT_EQ(model->part<NoticeModel>().notice(),
              QString::fromUtf8("2 fields set on 3 objects — Ctrl+Z sets them back, one field at a time"));
    model->part<UndoModel>().undo();
    EXPECT_EQ(valueOf(year, ids[0]), QString()) << "the last field comes back first";
    EXPECT_EQ(valueOf(text, ids[0]), "Sandby borg");
    model->part<UndoModel>().undo();
    EXPECT_EQ(valueOf(text, ids[0]), QString());
}

TEST_F(BatchMetadataSheetTest, TheSameFieldTwiceIsRefusedOnTheSecondRow) {
    BatchMetadataSheet sheet(*model, {ids[0]}, ViewEnv{}, {});
    EXPECT_EQ(sheet.title(), "Edit metadata for 1 object");
    const QString text = keyOfType(sheet, FieldType::text);
    sheet.chooseField(0, text);
    sheet.addRow();
    // Row 0 has the same field and no value. The complaint still belongs to row 1, where the field
    // occurs for the second time.
    sheet.chooseField(1, text);
    sheet.setValue(1, "x");
    model->part<WindowState>().setBatchMetadataIDs(std::vector<qint64>{ids[0]});
    sheet.apply();
    EXPECT_FALSE(sheet.rows()[0].error);
    ASSERT_TRUE(sheet.rows()[1].error);
    EXPECT_TRUE(sheet.rows()[1].error->endsWith(" is already in the list"));
    // With the duplicate gone, row 0 still has its text field chosen, so setting its value is
    // enough for the next apply to write.
    sheet.removeRow(1);
    sheet.setValue(0, "Knossos");
    sheet.apply();
    EXPECT_EQ(valueOf(text, ids[0]), "Knossos");
    EXPECT_EQ(model->part<NoticeModel>().notice(),
              QString::fromUtf8("Set on 1 object — Ctrl+Z sets them back"))
        << "with one row the write's own notice stands";
}

TEST_F(BatchMetadataSheetTest, TheCardMenuOpensItForTheSelectionInGridOrder) {
    model->part<SortModel>().setSelection({ids[0], ids[2]});
    // The menu is built for one card of the selection, but its entry counts the whole selection,
    // hence 2.
    std::unique_ptr<QMenu> menu(
        CardMenu::build(*model, model->part<SortModel>().cardIndex().at(ids[0]), nullptr));
    QAction* edit = nullptr;
    for (QAction* action : menu->actions())
        if (shownText(action->text()) == QString::fromUtf8("Edit Metadata for 2 Objects…"))
            edit = action;
    ASSERT_NE(edit, nullptr);
    edit->trigger();
    ASSERT_TRUE(model->part<WindowState>().batchMetadataIDs());
    EXPECT_EQ(model->part<WindowState>().batchMetadataIDs()->size(), 2u);
    // No object was opened in this case, so the batch ids alone make isLightboxOpen true.
    EXPECT_TRUE(model->part<WindowState>().isLightboxOpen());
    model->part<WindowState>().closeSheets();
    EXPECT_FALSE(model->part<WindowState>().batchMetadataIDs());
}

} // namespace

TEST_F(BatchMetadataSheetTest, TheFieldChooserListsTheGroupsAndSwitchesTheRow) {
    BatchMetadataSheet sheet(*model, ids, ViewEnv{}, {});
    const auto boxes = sheet.findChildren<ChoiceBox*>();
    ASSERT_FALSE(boxes.empty());
    // The first choice box belongs to the first row's field, as the check on the front row after
    // the trigger relies on. The menu has no parent here, so the pointer deletes it.
    std::unique_ptr<QMenu> menu(boxes.front()->buildMenu());
    QStringList sections;
    QAction* last = nullptr;
    // Headings are collected in menu order to be compared with the group titles. The other actions
    // overwrite each other, which leaves the entry of the last field.
    for (QAction* action : menu->actions())
        if (isMenuHeading(action))
            sections << shownText(action->text());
        else
            last = action;
    QStringList titles;
    for (const auto& group : sheet.groups())
        titles << group.title;
    EXPECT_EQ(sections, titles);
    ASSERT_NE(last, nullptr);
    last->trigger();
    EXPECT_EQ(sheet.rows().front().key, sheet.allFields().back().key);
}

TEST_F(BatchMetadataSheetTest, ReturnInAValueFieldAppliesAndEscapeCancels) {
    const auto press = [](QWidget* to, int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        // sendEvent delivers the key before it returns and leaves the event with the caller, so
        // the event can live on the stack and the effect can be checked on the next line.
        QApplication::sendEvent(to, &down);
    };
    model->part<WindowState>().setBatchMetadataIDs(ids);
    {
        BatchMetadataSheet sheet(*model, ids, ViewEnv{}, {});
        const QString text = keyOfType(sheet, FieldType::text);
        sheet.chooseField(0, text);
        QLineEdit* field = sheet.findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        sheet.setValue(0, "Gotland");
        press(field, Qt::Key_Return);
        EXPECT_EQ(valueOf(text, ids[2]), "Gotland") << "the value field passes Return on to the sheet";
        EXPECT_FALSE(model->part<WindowState>().batchMetadataIDs());
    }
    model->part<WindowState>().setBatchMetadataIDs(ids);
    BatchMetadataSheet sheet(*model, ids, ViewEnv{}, {});
    sheet.chooseField(0, keyOfType(sheet, FieldType::text));
    QLineEdit* field = sheet.findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    // The first half left "Gotland" in the catalog, so a value written in spite of Escape would
    // show up as a change.
    sheet.setValue(0, "Öland");
    press(field, Qt::Key_Escape);
    EXPECT_FALSE(model->part<WindowState>().batchMetadataIDs()) << "Escape closes the sheet";
    EXPECT_EQ(valueOf(keyOfType(sheet, FieldType::text), ids[0]), "Gotland") << "and writes nothing";
}
