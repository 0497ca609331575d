/*
 * Checks the wording and identity strings that free functions such as title, note and id derive
 * from a NamePrompt, a value that holds one of several prompt kinds. The tests build their prompts
 * in place and compare plain results, so they share no state and need no order. Between them they
 * tie a prompt's kind to its heading, its button, whether empty text is accepted and whether a pin
 * row shows.
 */
#include "TessarinUI/Model/NamePrompt.h"

#include <gtest/gtest.h>

using namespace tessarin;
using namespace tessarin::NamePrompts;

namespace {

TEST(NamePromptTexts, CountsAndNamesInTitlesAndNotes) {
    // The wording depends on how many ids the prompt holds, not on their values: the single id 4
    // gives "1 object", three ids give "3 objects".
    EXPECT_EQ(note(CullingNote{{4}, ""}, false), "Note for 1 object (empty clears it)");
    EXPECT_EQ(note(CullingNote{{4, 5, 6}, ""}, false), "Note for 3 objects (empty clears it)");
    EXPECT_EQ(title(NewCanvas{{}}, 0), "New canvas");
    // A canvas counts the ids it carries, so it says 2 although the second argument is 0. A
    // collection carries none and takes its count from that argument.
    EXPECT_EQ(title(NewCanvas{{1, 2}}, 0), "New canvas with 2 selected");
    EXPECT_EQ(title(NewCollection{}, 0), "New collection");
    EXPECT_EQ(title(NewCollection{}, 5), "New collection from 5 selected");
    EXPECT_EQ(title(NewSubCollection{3, "Brooches"}, 0),
              QString::fromUtf8("New sub-collection in “Brooches”"));
    EXPECT_EQ(title(NewPlace{}, 0), "New place");
    EXPECT_EQ(title(NewPlace{7, QString("Shelf 2")}, 0), QString::fromUtf8("New place in “Shelf 2”"));
    EXPECT_EQ(title(VocabTerm{1, "material", "materials", "Material"}, 0), "Add to Material");
}

TEST(NamePromptTexts, RenameNoteFollowsTheCheckBox) {
    const NamePrompt rename = RenameObject{12, "IMG_0001"};
    EXPECT_EQ(note(rename, false), "The name in the catalog. The file on disk keeps its own.");
    // Only the opening words are pinned; the rest of the sentence may change without failing here.
    EXPECT_TRUE(note(rename, true).startsWith("The original file is renamed too"));
    EXPECT_EQ(initialText(rename), "IMG_0001");
    EXPECT_EQ(commitLabel(rename), "Rename");
    EXPECT_EQ(fieldTitle(rename), "Name");
}

TEST(NamePromptTexts, EmptyTextKindsAndButtons) {
    struct Case {
        NamePrompt prompt;
        bool empty;
        const char* commit;
    };
    const std::vector<Case> cases{
        {FolderNote{1, ""}, true, "Save"},
        {CullingNote{{1}, ""}, true, "Save"},
        {CanvasNote{1, ""}, true, "Save"},
        {CanvasAnnotationEdit{0, ""}, true, "Save"},
        {ObjectNoteEdit{1, ""}, true, "Save"},
        {CanvasPieceTitle{1, ""}, true, "Save"},
        {CanvasPieceNote{1, ""}, true, "Save"},
        {NewCollection{}, false, "Create"},
        {NewCanvas{{}}, false, "Create"},
        {NewPlace{}, false, "Create"},
        {SaveTemplate{1}, false, "Save"},
        {NamePrompts::ObjectNote{1}, false, "Save"},
        {VocabTerm{1, "f", "v", "F"}, false, "Add"},
        {RenamePlace{1, "x"}, false, "Rename"},
        {NamePrompts::CanvasAnnotation{1, 2}, false, "Save"},
        {ObjectNoteAt{1, 2, 3}, false, "Save"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(acceptsEmpty(c.prompt), c.empty) << id(c.prompt).toStdString();
        // The heading is tied to the same flag as empty text, so ObjectNote, which refuses empty
        // text, is expected under "Name".
        EXPECT_EQ(fieldTitle(c.prompt), c.empty ? "Note" : "Name");
        EXPECT_EQ(commitLabel(c.prompt), c.commit) << id(c.prompt).toStdString();
    }
}

TEST(NamePromptTexts, IdentityNamesKindAndIds) {
    EXPECT_EQ(id(RenameObject{12, "a"}), "rename-12");
    EXPECT_EQ(id(CullingNote{{3, 5}, ""}), "note-3,5");
    EXPECT_EQ(id(NewCanvas{{1}}), "new-canvas");
    EXPECT_NE(id(CullingNote{{5, 3}, ""}), id(CullingNote{{3, 5}, ""})) << "the ids keep their order";
    // Without a parent id the word "top" takes the number's place, so this prompt differs from one
    // inside a numbered place.
    EXPECT_EQ(id(NewPlace{std::nullopt, std::nullopt}), "new-place-top");
    EXPECT_EQ(id(NewPlace{7, "Store"}), "new-place-7");
    EXPECT_EQ(id(RenameCollection{4, "a"}), "rename-folder-4");
    EXPECT_EQ(id(VocabTerm{2, "material", "materials", "Material"}), "term-2-material");
    // Coordinates keep a decimal even when whole, so 12 is written "12.0", while the object id 9
    // below stays "9".
    EXPECT_EQ(id(NamePrompts::CanvasAnnotation{12, 3.5}), "canvas-annotation-12.0-3.5");
    EXPECT_EQ(id(ObjectNoteAt{9, 0.1, 1}), "object-note-at-9-0.1-1.0");
    EXPECT_EQ(id(CanvasPieceTitle{5, ""}), "canvas-piece-title-5");
    // Both prompts hold id 1 and an empty name, so only the kind can tell them apart.
    EXPECT_NE(id(RenameCollection{1, ""}), id(RenameCanvas{1, ""}));
    EXPECT_TRUE(showsPinRow(ObjectNoteEdit{1, ""}));
    EXPECT_FALSE(showsPinRow(NamePrompts::ObjectNote{1}));
}

} // namespace
