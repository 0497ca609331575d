/*
 * Builds the context menu of a card in the grid against a real model and catalogue, triggers its
 * rows, and reads the outcome back from SQL, the model's parts and the undo list. The fixture lays
 * down four objects, its choose() finds a row by the title the user sees and triggers it, and
 * undo() reverts the latest step. Most tests turn on whether the clicked card belongs to the
 * current selection, so they set the selection first and then choose from a card inside or outside
 * it. The last few tests cover mnemonics, the rebuild notice, relinking an original and showing
 * one in its folder, partly by calling the menu's static helpers directly.
 */
#include "InkCheck.h"
#include "SortStepTestSupport.h"

#include "TessarinCatalog/Collections/MetadataPresets.h"
#include "TessarinCatalog/ObjectPictures/ObjectMaintenance.h"
#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinCatalog/Problems.h"
#include "TessarinUI/Kit/MenuHeading.h"
#include "TessarinUI/Kit/MenuMnemonics.h"
#include "TessarinUI/Kit/MenuText.h"
#include "TessarinUI/Menus/CardMenu.h"
#include "TessarinUI/Model/CardMenuActions.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Edit/EditTab.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Trash/TrashModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"
#include "TessarinUI/Model/Undo/UndoStep.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>

using namespace tessarin;

namespace {

// The visible row titles of a menu, separators as "—" and section headers as "[title]".
QStringList titles(QMenu* menu) {
    QStringList list;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            list << QStringLiteral("—");
        else if (isMenuHeading(action))
            list << "[" + shownText(action->text()) + "]";
        else
            list << shownText(action->text());
    }
    return list;
}

// Follows `path` one shown title per level, so {"Flag", "Select"} looks for "Flag" here and then
// "Select" in its submenu. Titles are compared after shownText(), so callers write them without
// mnemonic marks. The path must hold at least one title, as front() is read at once. The action
// found belongs to the menu and goes with it.
QAction* find(QMenu* menu, const QStringList& path) {
    for (QAction* action : menu->actions())
        if (shownText(action->text()) == path.front()) {
            if (path.size() == 1)
                return action;
            // The first row with a matching title decides: if it has no submenu the search ends
            // with null, even if a later row has the same title.
            return action->menu() ? find(action->menu(), path.mid(1)) : nullptr;
        }
    return nullptr;
}

} // namespace

// Fixture for the card menu. The objects are added before the model is made, so their cards are in
// the index from the start and a test may build a menu without reloading. Anything a test later
// writes straight to the collections or the grid's tables needs sort().reload() first.
class CardMenuTest : public SortStepTest {
protected:
    // Ids of the four objects in the order they were added; the grid lists them the other way
    // round, d first.
    qint64 a = 0, b = 0, c = 0, d = 0;
    void SetUp() override {
        a = addObject("a.jpg");
        b = addObject("b.jpg");
        c = addObject("c.jpg");
        d = addObject("d.jpg");
        makeModel();
    }
    const ObjectCard& card(qint64 id) { return sort().cardIndex().at(id); }
    // Builds the menu of the card and chooses the row at `path`.
    void choose(qint64 id, const QStringList& path) {
        // The menu is owned here and lives until choose() returns, so the action stays valid
        // through trigger() and settle(). A new menu is built on each call, so its rows reflect
        // the state at that moment. A failed ASSERT leaves this helper but not the calling test,
        // which goes on to its own checks.
        std::unique_ptr<QMenu> menu(CardMenu::build(*model, card(id), nullptr));
        QAction* action = find(menu.get(), path);
        ASSERT_NE(action, nullptr) << path.join(" › ").toStdString();
        // Triggering a disabled action does nothing, so without this check a greyed row would show
        // up later as a puzzling missing effect.
        ASSERT_TRUE(action->isEnabled()) << path.join(" › ").toStdString();
        action->trigger();
        settle();
    }
    // For columns that hold whole numbers and queries with a single id to bind; text and null
    // checks go through value() directly.
    int intValue(const QString& sql, qint64 id) { return value(sql, {id}).toInt(); }
    void undo() {
        model->part<UndoModel>().undo();
        settle();
    }
};

TEST_F(CardMenuTest, AnUnselectedCardSpeaksForItselfAndASelectedOneForTheSelection) {
    sort().setSelection({a, b, c});
    // d is outside the selection of three, so its menu must use the singular titles and carry no
    // count.
    std::unique_ptr<QMenu> lone(CardMenu::build(*model, card(d), nullptr));
    const QStringList one = titles(lone.get());
    EXPECT_EQ(one.mid(0, 5), (QStringList{"Open", "Open In", "Export…", "Record", "—"}));
    EXPECT_EQ(titles(find(lone.get(), {"Open In"})->menu()),
              (QStringList{"Measure", "Exposure", "Object", "Record", "Info"}));
    // The position is looked up because the number of rows ahead depends on the state. Starting
    // one row earlier takes in the separator, which pins down where this group begins.
    const int similar = int(one.indexOf("Find Similar"));
    EXPECT_EQ(one.mid(similar - 1, 5),
              (QStringList{"—", "Find Similar", "Duplicate", "Print Label…", "Regenerate Preview"}));
    // indexOf() gives -1 for a missing title, which would also pass this comparison; the loop
    // below is what proves the row is there.
    EXPECT_LT(one.indexOf("Edit Metadata…"), similar);
    for (const QString& title : QStringList{"Rename…", "Edit Metadata…", "Duplicate", "Regenerate Preview",
                                            "Mark as Fragment", "Select Several to Treat as Angles",
                                            "Show in Files", "Find Missing File…", "Move to Trash"})
        EXPECT_TRUE(one.contains(title)) << title.toStdString();
    EXPECT_FALSE(find(lone.get(), {"Find Missing File…"})->isEnabled()) << "the original is where it was";
    EXPECT_TRUE(one.contains("[Fragments]"));
    EXPECT_TRUE(one.contains("[Angles]"));
    EXPECT_FALSE(one.contains("Add to Collection")) << "no collections yet";

    sort().setSelection({a, b, c, d});
    // b is one of the four selected, so the rows now speak for the whole selection and most carry
    // its size.
    std::unique_ptr<QMenu> many(CardMenu::build(*model, card(b), nullptr));
    const QStringList four = titles(many.get());
    for (const QString& title : QStringList{
             "Export 4 Objects…", "Record for 4 Objects", "Rename 4 Objects…", "Edit Metadata for 4 Objects…",
             "Duplicate 4 Objects", "Regenerate 4 Previews", "Mark as Fragments", "Link 4 as Fragments",
             "Mark as Hero Fragment", "Treat 4 as Angles…", "Move 4 Objects to Trash"})
        EXPECT_TRUE(four.contains(title)) << title.toStdString();
    // These rows concern a single card and have no plural form here; the hint to select several
    // gives way to "Treat 4 as Angles…".
    for (const QString& title :
         QStringList{"Show in Files", "Find Missing File…", "Select Several to Treat as Angles",
                     "Find Similar", "Show Angles…"})
        EXPECT_FALSE(four.contains(title)) << title.toStdString();
    EXPECT_EQ(titles(find(many.get(), {"Rating"})->menu()),
              (QStringList{"No Stars", "★", "★★", "★★★", "★★★★", "★★★★★"}));
    EXPECT_EQ(titles(find(many.get(), {"Colour Label"})->menu()),
              (QStringList{"Red", "Yellow", "Green", "Blue", "—", "None"}));
    EXPECT_EQ(titles(find(many.get(), {"Add to Canvas"})->menu()), QStringList{"New Canvas…"});
    EXPECT_EQ(titles(find(many.get(), {"Reference Card"})->menu()), QStringList{"None"}) << "no cards yet";
}

// The desktop's style draws a bare rule for a menu section: the headings are drawn as items with their
// titles in ink, which cannot be chosen.
TEST_F(CardMenuTest, TheSectionHeadingsShowTheirTitles) {
    std::unique_ptr<QMenu> menu(CardMenu::build(*model, card(d), nullptr));
    // The menu has to be shown before it is measured, since the geometry of its rows comes from
    // the laid-out popup.
    menu->popup(QPoint(0, 0));
    settle();
    QStringList shown;
    for (QAction* action : menu->actions()) {
        if (!isMenuHeading(action))
            continue;
        EXPECT_FALSE(action->isEnabled());
        const QRect row = menu->actionGeometry(action);
        // A bare rule is only a few pixels high, so half the height of the font tells it from a
        // row with room for text. It is an ASSERT because the grab below needs a real rectangle.
        ASSERT_GT(row.height(), QFontMetrics(menu->font()).height() / 2);
        // Height alone does not prove that a title was painted, so the row is rendered and its
        // inked pixels are counted.
        EXPECT_GT(test::inkedPixels(menu->grab(row).toImage(), QPoint(1, 1), 60), 20)
            << shownText(action->text()).toStdString() << " draws its title";
        shown << shownText(action->text());
    }
    menu->hide();
    // Also proves that the loop met both headings; with none found, the checks inside it would
    // have passed without running.
    EXPECT_EQ(shown, (QStringList{"Fragments", "Angles"}));
}

TEST_F(CardMenuTest, ReferenceCardRowsActOnTheCardAloneWhenItIsNotSelected) {
    sort().setSelection({a, b});
    choose(c, {"Reference Card", "None"});
    EXPECT_EQ(sort().grid().selection, (std::set<qint64>{a, b})) << "the selection is left as it was";
    // c had no reference card to begin with, so choosing "None" reports nothing.
    EXPECT_FALSE(model->part<NoticeModel>().notice().has_value());
}

TEST_F(CardMenuTest, ReferenceCardRowsListTheReadableCardsAndLinkTheObjects) {
    // Inserts a card behind the model's back and returns its id. Name, date and squares vary while
    // the remaining columns stay fixed. The highest id is that of the row just inserted, as
    // nothing is deleted in this test.
    const auto addCard = [&](const QString& name, const QString& date, const QString& squares) {
        sql("INSERT INTO reference_cards (name, session_date, found, squares_json, gain, lift, balance_r, "
            "balance_g, balance_b) VALUES (?, ?, 'vision', ?, 1, 0, 1, 1, 1)",
            {name, date, squares});
        return value("SELECT max(id) FROM reference_cards").toInt();
    };
    const qint64 older = addCard("Trench 4", "2024-03-07", "[[0.9,0.9,0.9],[0.5,0.5,0.5]]");
    // The null channel makes these squares unreadable. The date lies between those of the other
    // two cards, so if this one were listed it would stand between "Store" and "Trench 4".
    addCard("Damaged", "2024-05-01", "[[0.9,null,0.9]]");
    const qint64 newer = addCard("Store", "2024-06-01", "[[0.8,0.8,0.8]]");
    sort().setSelection({a, b});
    std::unique_ptr<QMenu> menu(CardMenu::build(*model, card(a), nullptr));
    EXPECT_EQ(titles(find(menu.get(), {"Reference Card"})->menu()),
              (QStringList{"Store · 2024-06-01", "Trench 4 · 2024-03-07", "—", "None"}))
        << "the newest sitting first; a card whose squares do not read is left out";
    // Nothing has been chosen yet at this point: building the menu is enough to set the profile
    // work going.
    EXPECT_TRUE(model->part<EditModel>().edit().profileBuilding)
        << "a card kept since the library opened gets its colour profile made";
    // a is selected together with b, so one choice links both.
    choose(a, {"Reference Card", "Trench 4 · 2024-03-07"});
    EXPECT_EQ(intValue("SELECT reference_card_id FROM objects WHERE id = ?", a), older);
    EXPECT_EQ(intValue("SELECT reference_card_id FROM objects WHERE id = ?", b), older);
    // c is outside the selection {a, b}, so the newer card goes to c and a keeps the older one.
    choose(c, {"Reference Card", "Store · 2024-06-01"});
    EXPECT_EQ(intValue("SELECT reference_card_id FROM objects WHERE id = ?", c), newer);
    EXPECT_EQ(intValue("SELECT reference_card_id FROM objects WHERE id = ?", a), older)
        << "an unselected card's row acts on that card alone";
}

TEST_F(CardMenuTest, CullingRowsTargetTheCardFirstAndUndoPutsThemBack) {
    sort().setSelection({a, b});
    // Culling rows differ from the reference card rows here: chosen on an unselected card, they
    // move the selection to it before acting, so a and b stay unflagged.
    choose(c, {"Flag", "Select"});
    EXPECT_EQ(sort().grid().selection, (std::set<qint64>{c})) << "an unselected card becomes the selection";
    EXPECT_EQ(value("SELECT flag FROM objects WHERE id = ?", {c}).toText(), "pick");
    EXPECT_TRUE(value("SELECT flag FROM objects WHERE id = ?", {a}).isNull());

    // With b inside the selection, the same kind of row leaves the selection alone and writes to
    // its three objects.
    sort().setSelection({a, b, c});
    choose(b, {"Rating", "★★★"});
    for (qint64 id : {a, b, c})
        EXPECT_EQ(intValue("SELECT rating FROM objects WHERE id = ?", id), 3);
    choose(a, {"Colour Label", "Red"});
    EXPECT_EQ(value("SELECT color_label FROM objects WHERE id = ?", {b}).toText(), "red");

    // Three choices were made, so three undos follow in reverse order: the label, then the rating,
    // then the flag. A rating given to three objects is one step, so a single undo takes it off
    // all three.
    undo();
    EXPECT_TRUE(value("SELECT color_label FROM objects WHERE id = ?", {b}).isNull());
    undo();
    for (qint64 id : {a, b, c})
        EXPECT_EQ(intValue("SELECT rating FROM objects WHERE id = ?", id), 0);
    undo();
    EXPECT_TRUE(value("SELECT flag FROM objects WHERE id = ?", {c}).isNull());
}

TEST_F(CardMenuTest, NamesWithAnAmpersandShowItAsWrittenAndMakeNoMnemonic) {
    // Qt reads a single ampersand in an action's text as a mnemonic mark and a doubled one as the
    // character itself, so the name has to be stored as "Bowls && Plates", possibly with a mark
    // added elsewhere.
    library->newCollection("Bowls & Plates", std::nullopt);
    // The collection was made on the library directly, so the model is reloaded before a menu is
    // built from it.
    sort().reload();
    settle();
    std::unique_ptr<QMenu> menu(CardMenu::build(*model, card(a), nullptr));
    QAction* collection = find(menu.get(), {"Add to Collection", "Bowls & Plates"});
    ASSERT_NE(collection, nullptr);
    EXPECT_EQ(shownText(collection->text()), "Bowls & Plates");
    EXPECT_TRUE(collection->text().contains("&&")) << "the name's ampersand stays a character";
    // The same rule for a fixed title: the path is written with a plain ampersand because find()
    // compares shown text.
    QAction* movements = find(menu.get(), {"Record", QString::fromUtf8("Location & movements…")});
    ASSERT_NE(movements, nullptr) << titles(find(menu.get(), {"Record"})->menu()).join(", ").toStdString();
    EXPECT_EQ(shownText(movements->text()), QString::fromUtf8("Location & movements…"));
}

// Every row of the card's menu and its submenus has a mnemonic no other row of its menu shares,
// as long as its menu has a letter of the row's left.
TEST_F(CardMenuTest, EveryRowHasAMnemonicOfItsOwnInItsMenu) {
    // Two names with the same initial make a clash in the collections submenu, so one of the two
    // must fall back on another letter.
    library->newCollection("Bowls", std::nullopt);
    library->newCollection("Bases", std::nullopt);
    sort().reload();
    settle();
    std::unique_ptr<QMenu> menu(CardMenu::build(*model, card(a), nullptr));
    // A std::function rather than a plain lambda, because the check calls itself by name for
    // submenus. `letters` and `bare` are new at each level, since mnemonics need to differ only
    // within one menu.
    std::function<void(QMenu*, const QString&)> check = [&](QMenu* each, const QString& path) {
        std::map<QChar, QString> letters;
        QStringList bare;
        for (QAction* action : each->actions()) {
            if (action->isSeparator() || isMenuHeading(action))
                continue;
            const QString text = action->text();
            const QString shown = shownText(text);
            QChar letter;
            // Finds the marked letter. The bound stops before the last character because a mark
            // needs one after it. A doubled ampersand is stepped over whole, so its second half is
            // not taken for a mark: in "Rims && &Bases" the pair at 5 and 6 is skipped and the
            // mark at 8 gives "b". Lower case makes "R" and "r" the same key, as they are on the
            // keyboard.
            for (qsizetype at = 0; at + 1 < text.size() && letter.isNull(); ++at) {
                if (text[at] == QLatin1Char('&') && text[at + 1] != QLatin1Char('&'))
                    letter = text[at + 1].toLower();
                else if (text[at] == QLatin1Char('&'))
                    ++at;
            }
            // emplace() leaves the earlier entry in place when the letter is taken, so its result
            // reports the clash and letters[letter] still names the row that had it first. Rows
            // without a letter wait until the whole menu has been read.
            if (letter.isNull())
                bare << shown;
            else
                EXPECT_TRUE(letters.emplace(letter, shown).second)
                    << (path + " › " + shown).toStdString() << " shares " << QString(letter).toStdString()
                    << " with " << letters[letter].toStdString();
            if (action->menu())
                check(action->menu(), path + " › " + shown);
        }
        // A row goes without only when every letter of it is another row's already.
        for (const QString& shown : bare)
            for (const QChar each : shown)
                EXPECT_TRUE(!each.isLetter() || letters.count(each.toLower()))
                    << (path + " › " + shown).toStdString() << " could carry " << QString(each).toStdString();
    };
    check(menu.get(), "card");
}

TEST_F(CardMenuTest, CollectionRowsAddAndRemoveAndUndoTakesEachBack) {
    const qint64 folder = library->newCollection("Amphorae", std::nullopt);
    sort().reload();
    settle();
    sort().setSelection({a, b});
    choose(a, {"Add to Collection", "Amphorae"});
    EXPECT_EQ(intValue("SELECT count(*) FROM folder_members WHERE folder_id = ?", folder), 2);
    undo();
    EXPECT_EQ(intValue("SELECT count(*) FROM folder_members WHERE folder_id = ?", folder), 0);

    // These members are added through the catalogue, not the menu. The one already undone is out
    // of the way, so the folder holds exactly three.
    addToFolder(catalog(), folder, {a, b, c});
    // The grid must be showing the collection, because the remove row bears its name.
    CardQuery query;
    query.folderID = folder;
    sort().setQuery(query);
    settle();
    sort().setSelection({a, b});
    choose(b, {"Remove from “Amphorae”"});
    EXPECT_EQ(intValue("SELECT count(*) FROM folder_members WHERE folder_id = ?", folder), 1);
    // Two of the three were removed, leaving one; the undo brings back those two, so the count
    // returns to 3 and not to 0.
    undo();
    EXPECT_EQ(intValue("SELECT count(*) FROM folder_members WHERE folder_id = ?", folder), 3);
}

TEST_F(CardMenuTest, ATemplateFillsOnlyBlankFieldsAndUndoEmptiesThem) {
    savePreset(catalog(), std::nullopt, "Site A", {{"site", "Gela"}, {"period", "Archaic"}});
    // b already has a site, so the template has three blanks to fill: the site of a, and the
    // period of both a and b. That is the 3 in the notice below.
    sql("INSERT INTO metadata (object_id, field, value) VALUES (?, 'site', 'Selinunte')", {b});
    sort().setSelection({a, b});
    choose(a, {"Apply Template", "Site A"});
    EXPECT_EQ(value("SELECT value FROM metadata WHERE object_id = ? AND field = 'site'", {a}).toText(),
              "Gela");
    EXPECT_EQ(value("SELECT value FROM metadata WHERE object_id = ? AND field = 'site'", {b}).toText(),
              "Selinunte");
    EXPECT_EQ(value("SELECT value FROM metadata WHERE object_id = ? AND field = 'period'", {b}).toText(),
              "Archaic");
    EXPECT_EQ(model->part<NoticeModel>().notice(), "Filled 3 fields — Ctrl+Z empties them again");
    // One step per field in key order, each holding only the objects the field was blank on.
    const UndoStep& step = model->part<UndoModel>().undoState().undoSteps.back();
    // `step` refers into the undo list, so it is examined before undo() below changes that list.
    const auto* batch = std::get_if<UndoStep::Batch>(&step.kind);
    ASSERT_NE(batch, nullptr);
    ASSERT_EQ(batch->steps.size(), 2u);
    // The step stores the values from before the change, here empty strings. "period" comes ahead
    // of "site" although the template names the site first.
    EXPECT_EQ(std::get<UndoStep::Metadata>(batch->steps[0].kind),
              (UndoStep::Metadata{"period", {{a, ""}, {b, ""}}}));
    EXPECT_EQ(std::get<UndoStep::Metadata>(batch->steps[1].kind), (UndoStep::Metadata{"site", {{a, ""}}}));
    undo();
    // coalesce() lets a null value count as empty, so the test does not depend on which of the two
    // the undo writes.
    EXPECT_EQ(value("SELECT coalesce(value, '') FROM metadata WHERE object_id = ? AND field = 'site'", {a})
                  .toText(),
              "");
    // The undo must not touch a value the template had passed over.
    EXPECT_EQ(value("SELECT value FROM metadata WHERE object_id = ? AND field = 'site'", {b}).toText(),
              "Selinunte");
    EXPECT_EQ(value("SELECT coalesce(value, '') FROM metadata WHERE object_id = ? AND field = 'period'", {b})
                  .toText(),
              "");
}

// The menu lists the templates when it opens; one that is gone or cannot be read by the time it is
// chosen fills nothing and says so.
TEST_F(CardMenuTest, ATemplateGoneOrUnreadableWhenChosenIsNoLongerThere) {
    // The order matters: the second case renames the table and never puts it back, so savePreset()
    // could not run in a case after it.
    const struct {
        const char* what;
        const char* change;
    } cases[] = {
        {"deleted", "DELETE FROM metadata_presets"},
        {"unreadable", "ALTER TABLE metadata_presets RENAME TO presets_elsewhere"},
    };
    for (const auto& each : cases) {
        savePreset(catalog(), std::nullopt, "Site A", {{"site", "Gela"}});
        sort().setSelection({a});
        std::unique_ptr<QMenu> menu(CardMenu::build(*model, card(a), nullptr));
        // The row is found while the template still exists, and the catalogue changes between
        // opening the menu and choosing, which is why choose() cannot be used here.
        QAction* apply = find(menu.get(), {"Apply Template", "Site A"});
        ASSERT_NE(apply, nullptr) << each.what;
        sql(each.change, {});
        // Clears the failure left by the previous case, whose identical text would otherwise
        // satisfy the check.
        model->part<NoticeModel>().setFailure(std::nullopt);
        apply->trigger();
        settle();
        EXPECT_EQ(model->part<NoticeModel>().failure(), "That template is no longer there") << each.what;
        EXPECT_EQ(intValue("SELECT count(*) FROM metadata WHERE object_id = ? AND field = 'site'", a), 0)
            << each.what;
    }
}

TEST_F(CardMenuTest, TrashMovesTheSelectionWithANoticeAndUndoBringsItBack) {
    sort().setSelection({a, b});
    choose(a, {"Move 2 Objects to Trash"});
    EXPECT_EQ(sort().grid().cards.size(), 2u);
    // The model remembers what was trashed last; the undo must clear that record as well as bring
    // the cards back.
    EXPECT_EQ(model->part<TrashModel>().trash().lastTrashed.size(), 2u);
    undo();
    EXPECT_EQ(sort().grid().cards.size(), 4u);
    EXPECT_TRUE(model->part<TrashModel>().trash().lastTrashed.empty());
}

TEST_F(CardMenuTest, FragmentRowsMarkLinkAndLeadTheGroup) {
    sort().setSelection({a, b});
    choose(a, {"Mark as Fragments"});
    EXPECT_EQ(intValue("SELECT is_fragment FROM objects WHERE id = ?", b), 1);
    {
        // With both selected cards marked, the row turns into its opposite. The inner block
        // destroys this menu before the selection changes.
        std::unique_ptr<QMenu> menu(CardMenu::build(*model, card(a), nullptr));
        EXPECT_NE(find(menu.get(), {"Unmark as Fragments"}), nullptr) << "every selected card is a fragment";
    }
    sort().setSelection({a, b, c});
    choose(c, {"Link 3 as Fragments"});
    const qint64 group = value("SELECT fragment_group FROM objects WHERE id = ?", {a}).toInt();
    // Rules out an unset group, which would otherwise let the comparison with c below pass on two
    // equal blanks.
    EXPECT_GT(group, 0);
    EXPECT_EQ(value("SELECT fragment_group FROM objects WHERE id = ?", {c}).toInt(), group);
    EXPECT_EQ(sort().grid().openGroupID, group) << "the new group opens";
    sort().setOpenGroupID(std::nullopt);

    sort().setSelection({b});
    choose(b, {"Mark as Hero Fragment"});
    EXPECT_EQ(value("SELECT primary_id FROM fragment_groups WHERE id = ?", {group}).toInt(), b);
    std::unique_ptr<QMenu> menu(CardMenu::build(*model, card(b), nullptr));
    // The row is offered only while the card does not lead its group, so it must be gone from a
    // newly built menu.
    EXPECT_EQ(find(menu.get(), {"Mark as Hero Fragment"}), nullptr) << "it already leads";
    EXPECT_NE(find(menu.get(), {"Open Fragment Group…"}), nullptr);
}

TEST_F(CardMenuTest, RowsThatOpenSomethingOpenItForTheRightObjects) {
    sort().setSelection({a, b, c});
    choose(b, {"Rename 3 Objects…"});
    // The ids follow the grid and not the selection, which is an ordered set and would give a, b,
    // c.
    EXPECT_EQ(model->part<WindowState>().renameManyIDs(), (std::vector<qint64>{c, b, a})) << "in grid order";
    EXPECT_TRUE(model->part<WindowState>().isLightboxOpen());
    EXPECT_FALSE(model->part<WindowState>().lightbox().has_value())
        << "a box in its place among the boxes, not the free lightbox item that outranks them";
    // Each box is closed before the next is opened, so a later check cannot be met by one left
    // over from an earlier row.
    model->part<WindowState>().closeSheets();
    EXPECT_FALSE(model->part<WindowState>().renameManyIDs().has_value());

    // d is not selected, so the row has its singular title and asks for one name instead of
    // opening the box for many.
    choose(d, {"Rename…"});
    ASSERT_TRUE(model->part<WindowState>().namePrompt().has_value());
    EXPECT_TRUE(std::holds_alternative<NamePrompts::RenameObject>(*model->part<WindowState>().namePrompt()));
    model->part<WindowState>().closeSheets();

    sort().setSelection({a, b});
    choose(a, {"Note…"});
    ASSERT_TRUE(model->part<WindowState>().namePrompt().has_value());
    EXPECT_TRUE(std::holds_alternative<NamePrompts::CullingNote>(*model->part<WindowState>().namePrompt()));
    model->part<WindowState>().closeSheets();

    choose(a, {"Treat 2 as Angles…"});
    EXPECT_TRUE(model->part<WindowState>().lightbox().has_value());
    model->part<WindowState>().closeSheets();

    choose(a, {"Export 2 Objects…"});
    EXPECT_EQ(model->part<WindowState>().step(), Step::export_);
    // The step is still export from the row before, so this shows that "Open" both changes the
    // step and moves the selection to the card.
    choose(c, {"Open"});
    EXPECT_EQ(model->part<WindowState>().step(), Step::edit);
    EXPECT_EQ(sort().grid().selection, (std::set<qint64>{c}));

    for (const auto& [title, tab] : {std::pair{"Record", EditTab::record}, std::pair{"Info", EditTab::info},
                                     std::pair{"Exposure", EditTab::exposure}}) {
        // The round before ended in the edit step; going back to sort makes the next check on the
        // step mean something.
        model->part<WindowState>().setStep(Step::sort);
        choose(d, {"Open In", title});
        EXPECT_EQ(model->part<WindowState>().step(), Step::edit) << title;
        EXPECT_EQ(model->part<EditModel>().edit().editTab, tab) << title;
        EXPECT_EQ(sort().grid().selection, (std::set<qint64>{d})) << title;
    }

    // The loop left d selected, so a speaks for itself here and has the "Find Similar" row, which
    // a larger selection lacks.
    model->part<WindowState>().setStep(Step::sort);
    choose(a, {"Find Similar"});
    EXPECT_EQ(model->part<NoticeModel>().failure(),
              "That picture could not be described, so it has nothing to compare")
        << "the likeness search ran for the card, which has no picture to describe";
}

// Open In › another tab than Measure, chosen while Measure is the edit tab, goes straight to that tab:
// it does not pass through Measure, whose opening would look for the object and store the box it finds.
TEST_F(CardMenuTest, OpenInAnotherTabDoesNotPassThroughMeasure) {
    // Set on any change of the detecting field, so a search that starts and ends before the checks
    // is still noticed; looking at the field afterwards would miss it.
    bool searched = false;
    QObject::connect(&model->part<MeasureModel>(), &MeasureModel::changed, &model->part<MeasureModel>(),
                     [&searched](MeasureModel::Field field) {
                         searched = searched || field == MeasureModel::Field::detecting;
                     });
    for (const auto& [title, tab] :
         {std::pair{"Record", EditTab::record}, std::pair{"Exposure", EditTab::exposure},
          std::pair{"Object", EditTab::object}, std::pair{"Info", EditTab::info}}) {
        model->part<WindowState>().setStep(Step::sort);
        sort().setOpenObject(std::nullopt);
        model->part<EditModel>().setEditTab(EditTab::measure);
        settle();
        // Cleared last, once the set-up has settled, so that a search begun by switching to the
        // Measure tab does not count against the row.
        searched = false;
        choose(b, {"Open In", title});
        EXPECT_EQ(sort().grid().openObject, b) << title;
        EXPECT_EQ(model->part<EditModel>().edit().editTab, tab) << title;
        EXPECT_FALSE(searched) << title << ": no search for the object was started";
        EXPECT_FALSE(model->part<MeasureModel>().measure().detecting) << title;
    }
}

// When several copies fail, each failure reaches the failure line and the problem log in turn, and
// the objects that could be copied are.
TEST_F(CardMenuTest, EveryFailedDuplicationIsToldAndLogged) {
    // The triggers refuse only the insertion of a copy with this exact name, so the originals stay
    // as they are and c, which has no trigger, can be copied.
    sql("CREATE TRIGGER a_locked BEFORE INSERT ON objects WHEN NEW.filename = 'a.jpg (copy)' "
        "BEGIN SELECT RAISE(ABORT, 'a is locked'); END");
    sql("CREATE TRIGGER b_locked BEFORE INSERT ON objects WHEN NEW.filename = 'b.jpg (copy)' "
        "BEGIN SELECT RAISE(ABORT, 'b is locked'); END");
    // The problem log is shared by the whole process, so entries from earlier tests have to go
    // before it is compared.
    Problems::shared().clear();
    QStringList told;
    // The failure line holds one text at a time, so the second failure replaces the first.
    // Collecting them as they are announced is what shows that both were told; a change that
    // clears the line carries no text and is skipped.
    QObject::connect(&model->part<NoticeModel>(), &NoticeModel::changed, model.get(),
                     [this, &told](NoticeModel::Field field) {
                         if (field == NoticeModel::Field::failure && model->part<NoticeModel>().failure())
                             told << *model->part<NoticeModel>().failure();
                     });
    sort().setSelection({a, b, c});
    choose(a, {"Duplicate 3 Objects"});
    ASSERT_EQ(told.size(), 2);
    for (const QString& text : told)
        EXPECT_TRUE(text.startsWith("Not every object was copied: ")) << text.toStdString();
    // One message for each locked object, in either order; the log must then match the order in
    // which they were told.
    EXPECT_EQ(told.filter("a is locked").size(), 1);
    EXPECT_EQ(told.filter("b is locked").size(), 1);
    QStringList logged;
    for (const Problems::Problem& problem : Problems::shared().all())
        logged << problem.message;
    EXPECT_EQ(logged, told);
    EXPECT_EQ(*model->part<NoticeModel>().notice(), "Created 1 copy");
    // Four objects and the one copy of c.
    EXPECT_EQ(sort().grid().cards.size(), 5u);
}

TEST_F(CardMenuTest, DuplicateCopiesTheSelectionAndAnglesOfferTheOtherViews) {
    sort().setSelection({a, b});
    choose(a, {"Duplicate 2 Objects"});
    EXPECT_EQ(sort().grid().cards.size(), 6u);
    EXPECT_EQ(*model->part<NoticeModel>().notice(), "Created 2 copies");

    // Makes d a view of c directly in the catalogue, so the grid has to be reloaded before c's
    // menu can offer the rows for angles.
    sql("UPDATE objects SET view_of = ? WHERE id = ?", {c, d});
    sort().reload();
    settle();
    sort().setSelection({});
    std::unique_ptr<QMenu> menu(CardMenu::build(*model, card(c), nullptr));
    QAction* hero = find(menu.get(), {"Change Main Angle"});
    ASSERT_NE(hero, nullptr);
    // The main view comes first and is marked, which is why the checks below may use front() for c
    // and back() for d.
    EXPECT_EQ(titles(hero->menu()), (QStringList{"c.jpg (main)", "d.jpg"}));
    ASSERT_NE(find(menu.get(), {"Show Angles…"}), nullptr);
    find(menu.get(), {"Show Angles…"})->trigger();
    EXPECT_EQ(sort().sortView().openAnglesID, c);
    ASSERT_TRUE(sort().sortView().openAngles.has_value()) << "the angles sheet shows both views";
    EXPECT_EQ(sort().sortView().openAngles->views.size(), 2u);
    // The view that already leads cannot be chosen again.
    EXPECT_FALSE(hero->menu()->actions().front()->isEnabled());
    hero->menu()->actions().back()->trigger();
    settle();
    EXPECT_TRUE(value("SELECT view_of FROM objects WHERE id = ?", {d}).isNull()) << "d leads its angles now";
    // The link is turned round: d has no main view of its own now, and c points to d.
    EXPECT_EQ(value("SELECT view_of FROM objects WHERE id = ?", {c}).toInt(), d);
}

// Letters go first to the start of a word, then to any free letter; given ones are kept, an
// ampersand of a name stays a character, and a row with no letter free goes without.
TEST(MenuMnemonics, EachRowTakesAFreeLetterOfItsMenu) {
    QMenu menu;
    menu.addAction("&Rating");
    menu.addAction("Red");
    // menuText() doubles the ampersand, so the name arrives as "Rims && Bases" and the pair must
    // survive the marking.
    menu.addAction(menuText("Rims & Bases"));
    menu.addAction(QString::fromUtf8("★★"));
    menu.addSeparator();
    QMenu* sub = menu.addMenu("Colour");
    sub->addAction("Red");
    // Going down the menu: "&Rating" keeps its R; "Red" finds R taken and moves on to "e"; "Rims
    // && Bases" also loses R but has a second word, so it takes B; the stars have no letter at
    // all; "Colour" takes C.
    giveMnemonics(&menu);
    QStringList texts;
    for (QAction* action : menu.actions())
        texts << action->text();
    EXPECT_EQ(texts,
              (QStringList{"&Rating", "R&ed", "Rims && &Bases", QString::fromUtf8("★★"), "", "&Colour"}));
    EXPECT_EQ(sub->actions().front()->text(), "&Red") << "a submenu has letters of its own";
}

TEST(CardMenuTexts, ARebuildTellsWhatWasRebuiltSkippedAndFailed) {
    struct Case {
        // In the order rebuilt, failed, skipped, though the notice tells skipped before failed:
        // {2, 1, 2} reads as 2 rebuilt, 2 skipped, 1 failed. The rebuilt part is shown even at 0,
        // the other two are left out at 0, and "preview" is singular only for 1.
        RegenerateCounts counts;
        const char* notice;
    };
    const Case cases[] = {
        {{1, 0, 0}, "1 preview rebuilt"},
        {{3, 0, 0}, "3 previews rebuilt"},
        {{0, 0, 1}, "0 previews rebuilt · 1 skipped (original offline — connect the drive)"},
        {{2, 1, 2}, "2 previews rebuilt · 2 skipped (original offline — connect the drive) · 1 failed"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CardMenu::rebuiltNotice(c.counts), QString::fromUtf8(c.notice)) << c.notice;
}

TEST_F(CardMenuTest, AMovedOriginalIsRelinkedOnlyToTheSameFile) {
    const QString moved = folder.path() + "/moved.jpg";
    QFile file(moved);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the photograph's bytes");
    // Closing writes the bytes out, so that reading the file again below hashes its full content.
    file.close();
    QFile other(folder.path() + "/other.jpg");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("another photograph");
    other.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Records the hash of moved.jpg as that of a's original, in hex; this is what a candidate file
    // is compared with.
    sql("UPDATE objects SET sha256 = ? WHERE id = ?",
        {QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex()),
         a});

    // other.jpg exists and can be read but has different bytes, so it is refused and the stored
    // path stays as it was.
    CardMenu::relinkOriginalTo(*model, a, other.fileName());
    ASSERT_TRUE(model->part<NoticeModel>().failure());
    EXPECT_TRUE(model->part<NoticeModel>().failure()->startsWith("Not relinked: "));
    EXPECT_EQ(value("SELECT original_path FROM objects WHERE id = ?", {a}).toText(), "/nowhere/a.jpg");

    CardMenu::relinkOriginalTo(*model, a, moved);
    // The notice gives the bare file name, while the catalogue stores the full path.
    EXPECT_EQ(model->part<NoticeModel>().notice(), QString::fromUtf8("Original relinked — moved.jpg"));
    EXPECT_EQ(value("SELECT original_path FROM objects WHERE id = ?", {a}).toText(), moved);
}

TEST_F(CardMenuTest, AnOriginalWhosePathCannotBeReadSaysWhy) {
    // Renaming the column makes the query for the path fail while the object itself is still
    // there, so the failure comes from the database and its message names the column.
    sql("ALTER TABLE objects RENAME COLUMN original_path TO path_gone", {});
    CardMenu::revealOriginal(*model, a);
    // With no failure set, this yields an empty string and the checks below fail normally instead
    // of reading an empty optional.
    const QString failure = model->part<NoticeModel>().failure().value_or(QString());
    EXPECT_TRUE(failure.startsWith("The original could not be shown: ")) << failure.toStdString();
    EXPECT_TRUE(failure.contains("original_path")) << failure.toStdString();
}
