/*
 * Drives the sheet that edits a collection's metadata and checks what reaches the catalogue, the
 * notices and the window state. The tests build the view on a folder of three objects, change it
 * through its setters and then save, apply or exchange files. Two sets of fields stay apart
 * throughout: the collection's own, and those of a draft preset that can fill the objects. Closing
 * goes through a callback into the window state, so an empty metaFolder after a save means that
 * the save went through.
 */
#include "ModelFixture.h"
#include "TessarinCatalog/Collections/FieldMaps.h"
#include "TessarinCatalog/Collections/MetadataPresets.h"
#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinUI/Collections/CollectionMetaView.h"
#include "TessarinUI/Kit/MenuText.h"
#include "TessarinUI/Kit/PanelField.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Sidebar/FolderTreeRow.h"
#include "TestPaths.h"

#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

using namespace tessarin;

namespace {

class CollectionMetaTest : public ModelTest {
protected:
    qint64 trench = 0;
    std::vector<qint64> ids;
    void SetUp() override {
        trench = createFolder(catalog(), "Trench 4", std::nullopt);
        ids = {addObject("a.jpg"), addObject("b.jpg"), addObject("c.jpg")};
        addToFolder(catalog(), trench, ids);
        makeModel();
        model->part<SortModel>().reload();
        // A fatal failure in SetUp keeps googletest from running the test body, so no test starts
        // on a model whose list did not load.
        ASSERT_TRUE(model->part<SortModel>().reloaded());
    }
    FolderRef trenchRef() { return {trench, "Trench 4"}; }
    // The callback reads the fixture's model when it is called, not when it is made, so it has to
    // be called while the fixture still has a model.
    LightboxClose closing() {
        return {[this] { model->part<WindowState>().closeSheets(); }};
    }
    // Asks the catalogue, not the view; a field that holds nothing compares equal to QString().
    QString valueOf(const QString& key, qint64 id) { return metadataValue(catalog(), key, {id}).at(id); }
    std::optional<QString> failure() { return model->part<NoticeModel>().failure(); }
};

TEST_F(CollectionMetaTest, SavesTheCollectionsOwnMetadataAndBindsANewPreset) {
    // Marks the sheet as open in the window state. The checks after the refused saves would fail
    // without it, as there would be no metaFolder to keep.
    model->part<WindowState>().setMetaFolder(trenchRef());
    CollectionMetaView sheet(*model, trenchRef(), ViewEnv{}, closing());
    EXPECT_EQ(sheet.pickerCaption(), QString::fromUtf8("None — nothing is stamped"));
    EXPECT_FALSE(sheet.draft());
    sheet.setMeta("title", "Trench 4, 2025 season");
    sheet.setMeta("holder", "");
    sheet.newPreset();
    EXPECT_EQ(sheet.pickerCaption(), "New preset");
    // A new preset starts with the collection's name, here “Trench 4”.
    EXPECT_EQ(sheet.draft()->name, "Trench 4");
    sheet.setDraftField("site", "Sandby borg");

    // Blanks and tabs alone count as no name.
    sheet.setDraftName("  \t");
    sheet.save();
    EXPECT_EQ(failure(), "A preset needs a name");
    EXPECT_TRUE(model->part<WindowState>().metaFolder()) << "a refused save keeps the sheet open";
    // The title was already set in the sheet, so an empty map shows that the name is checked
    // before the collection's own fields are written.
    EXPECT_TRUE(folderMeta(catalog(), trench).empty()) << "nothing else is saved either";

    // Line breaks are no spaces or tabs: the model lets such a name by and the catalogue refuses it.
    sheet.setDraftName("  \n");
    sheet.save();
    ASSERT_TRUE(failure());
    EXPECT_NE(failure(), "A preset needs a name");
    EXPECT_TRUE(model->part<WindowState>().metaFolder());

    sheet.setDraftName("Sandby");
    sheet.save();
    EXPECT_FALSE(model->part<WindowState>().metaFolder());
    EXPECT_EQ(model->part<NoticeModel>().notice(), QString::fromUtf8("Metadata saved for “Trench 4”"));
    // The whole map is compared: the blank “holder” must leave no entry at all, not an entry with
    // an empty value.
    EXPECT_EQ(folderMeta(catalog(), trench), (FieldMap{{"title", "Trench 4, 2025 season"}}));
    const auto bound = presetForFolder(catalog(), trench);
    ASSERT_TRUE(bound);
    EXPECT_EQ(bound->name, "Sandby");
    EXPECT_EQ(bound->fields, (FieldMap{{"site", "Sandby borg"}}));

    // Opened again it shows what was stored; None and Save unbinds but keeps the preset.
    CollectionMetaView again(*model, trenchRef(), ViewEnv{}, closing());
    EXPECT_EQ(again.pickerCaption(), "Sandby");
    EXPECT_EQ(again.meta().at("title"), "Trench 4, 2025 season");
    again.setDraft(std::nullopt);
    again.save();
    EXPECT_FALSE(presetForFolder(catalog(), trench));
    EXPECT_EQ(presets(catalog()).size(), 1u);
}

TEST_F(CollectionMetaTest, ApplyingFillsOnlyBlankFieldsAsOneUndoStep) {
    // One value is there beforehand, which sets the count in the notice: two preset fields on
    // three objects are six places, less this one makes five.
    sql("INSERT INTO metadata (object_id, field, value) VALUES (?, 'site', 'Uppåkra')", {ids[0]});
    CollectionMetaView sheet(*model, trenchRef(), ViewEnv{}, closing());
    sheet.newPreset();
    sheet.setDraftField("site", "Sandby borg");
    sheet.setDraftField("parish", "Segerstad");
    // Applying stores the draft as a preset first, though save() was not called; the id checked
    // next comes from that.
    sheet.applyToObjects();
    ASSERT_TRUE(sheet.draft()->id) << "the draft takes the stored preset's id";
    EXPECT_EQ(model->part<NoticeModel>().notice(),
              QString::fromUtf8("Filled 5 blank fields on 3 objects — Ctrl+Z empties them again"));
    EXPECT_EQ(valueOf("site", ids[0]), QString::fromUtf8("Uppåkra")) << "a held value is never overwritten";
    EXPECT_EQ(valueOf("site", ids[1]), "Sandby borg");
    EXPECT_EQ(sheet.pickerCaption(), "Trench 4");

    // A single undo empties all five filled fields. The value inserted by hand was not part of the
    // step and stays.
    model->part<UndoModel>().undo();
    EXPECT_EQ(valueOf("site", ids[1]), QString());
    EXPECT_EQ(valueOf("parish", ids[2]), QString());
    EXPECT_EQ(valueOf("site", ids[0]), QString::fromUtf8("Uppåkra"));

    // The first call fills the five emptied fields again, the second finds none blank. The notice
    // checked is the second one's.
    sheet.applyToObjects();
    sheet.applyToObjects();
    EXPECT_EQ(model->part<NoticeModel>().notice(),
              QString::fromUtf8("Nothing to fill in — every object here already has these fields"));
    // Three applies leave one preset because the draft kept the id it got from the first.
    EXPECT_EQ(presets(catalog()).size(), 1u) << "later applies update the same preset";
}

TEST_F(CollectionMetaTest, PresetFilesTravelOutAndBackIn) {
    CollectionMetaView sheet(*model, trenchRef(), ViewEnv{}, closing());
    sheet.newPreset();
    sheet.setDraftName("Sandby / 2025");
    sheet.setDraftField("site", "Sandby borg");
    QString proposed;
    const QString path = folder.filePath("out.tessarin-preset.json");
    // Stands in for the file dialog: it is given the proposed file name and returns the path to
    // write. Both locals are captured by reference and must live until the sheet has called it.
    sheet.chooseSavePath = [&](const QString& name) {
        proposed = name;
        return path;
    };
    sheet.saveToFile();
    // The slash becomes an underscore in the file name alone; the name inside the file keeps it,
    // as the notice after reading shows.
    EXPECT_EQ(proposed, "Sandby _ 2025.tessarin-preset.json");
    EXPECT_EQ(model->part<NoticeModel>().notice(), "Template saved");
    // Three slashes give one underscore, so a run of such characters is replaced as a whole.
    EXPECT_EQ(presetFileName("///"), "_.tessarin-preset.json") << "a name of characters a file cannot keep";
    EXPECT_EQ(presetFileName("   "), "preset.tessarin-preset.json") << "nothing left of the name";

    sheet.chooseOpenPath = [&] { return path; };
    // Each reading stores a new preset at once. Saving to a file had stored none in the catalogue,
    // or there would be three below.
    sheet.readFromFile();
    sheet.readFromFile();
    EXPECT_EQ(model->part<NoticeModel>().notice(), QString::fromUtf8("Read “Sandby / 2025”"));
    EXPECT_EQ(presets(catalog()).size(), 2u) << "the same file twice makes two presets";
    ASSERT_TRUE(sheet.draft()->id);
    EXPECT_EQ(sheet.draft()->fields.at("site"), "Sandby borg");

    QFile other(folder.filePath("other.json"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    // Well-formed JSON with a name and fields, so that the foreign kind is what gets it refused.
    other.write(R"({"kind": "something-else", "name": "x", "fields": {}})");
    other.close();
    sheet.chooseOpenPath = [&] { return other.fileName(); };
    sheet.readFromFile();
    EXPECT_EQ(failure(), "That is not a TESSARIN metadata template.");
}

TEST_F(CollectionMetaTest, TheSidebarRowOpensTheSheet) {
    FolderTreeRow row(*model, TreeRow{folders(catalog()).front(), 0, false}, ViewEnv{});
    // Made without a parent, so no other widget deletes the menu; the pointer does.
    std::unique_ptr<QMenu> menu(row.makeMenu(nullptr));
    // Fatal on purpose: the next line triggers the first entry, which must be the right one.
    ASSERT_EQ(shownText(menu->actions().front()->text()), QString::fromUtf8("Edit Metadata…"));
    menu->actions().front()->trigger();
    ASSERT_TRUE(model->part<WindowState>().metaFolder());
    EXPECT_EQ(model->part<WindowState>().metaFolder()->id, trench);
    EXPECT_TRUE(model->part<WindowState>().isLightboxOpen());

    CollectionMetaView sheet(*model, trenchRef(), ViewEnv{}, closing());
    // With a draft the sheet also shows the preset's part, which the picture should include.
    sheet.newPreset();
    ASSERT_TRUE(sheet.grab().save(test::outputDir("screens") + "/collection-metadata.png"));
}

} // namespace

TEST_F(CollectionMetaTest, TheBoxesWearThePanelsFieldLook) {
    CollectionMetaView sheet(*model, trenchRef(), ViewEnv{}, closing());
    sheet.newPreset();
    const Theme& theme = ViewEnv{}.colors();
    const QList<QLineEdit*> lines = sheet.findChildren<QLineEdit*>();
    // The search goes through nested widgets too. The preset's name box needs the draft made
    // above, and further one-line boxes are allowed.
    ASSERT_GE(lines.size(), 5 + 1) << "five one-line collection fields and the preset's name";
    for (const QLineEdit* line : lines)
        EXPECT_EQ(line->styleSheet(), panelFieldStyle(theme));
    const QList<QPlainTextEdit*> editors = sheet.findChildren<QPlainTextEdit*>();
    // An exact count, unlike the one above: a third multi-line editor fails here.
    ASSERT_EQ(editors.size(), 2) << "the description and the internal note";
    for (const QPlainTextEdit* editor : editors) {
        EXPECT_TRUE(editor->styleSheet().contains("border: 1px solid")) << "a thin outline";
        EXPECT_GE(editor->minimumHeight(), 54);
    }
}
