/*
 * Assembles the context menu of one object card and decides which rows it gets and how many
 * objects they stand for. If the card belongs to the grid's selection, the titles count the whole
 * selection, otherwise the card alone. Rows that work on the model's selection are wrapped so that
 * they first target the card, while others carry their own ids or the one card's id. Procedures,
 * reference cards and templates are read from the catalogue during the build, and a failed read
 * costs just those rows. The finished menu belongs to its parent, and popup() also makes it delete
 * itself on closing.
 */
#include "TessarinUI/Menus/CardMenu.h"

#include "TessarinCatalog/CollectionManagement/CollectionSettings.h"
#include "TessarinCatalog/Collections/MetadataPresets.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/AngleGrouping.h"
#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinCatalog/Pictures/ReferenceCards.h"
#include "TessarinCore/Chart/ReferenceCard.h"
#include "TessarinCore/CollectionManagement/Procedures.h"
#include "TessarinUI/Kit/MenuHeading.h"
#include "TessarinUI/Kit/MenuMnemonics.h"
#include "TessarinUI/Kit/MenuText.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Menus/LabelPrinting.h"
#include "TessarinUI/Menus/Renaming.h"
#include "TessarinUI/Menus/TreatAsAnglesSheet.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"
#include "TessarinUI/Model/CardMenuActions.h"
#include "TessarinUI/Model/Collections/CollectionActions.h"
#include "TessarinUI/Model/Collections/FragmentGroupActions.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Edit/EditTab.h"
#include "TessarinUI/Model/NamePrompt.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/Trash/TrashModel.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QMenu>

namespace tessarin::CardMenu {

namespace {

// The title for one object, or the plural form with the count in it.
QString titled(int count, const QString& one, const QString& several) {
    // The count goes into the plural form alone: 3 with "Export %1 Objects…" gives "Export 3
    // Objects…", while 1 returns the singular text untouched.
    return count == 1 ? one : several.arg(count);
}

// Sync and withdrawal for a card that was pushed, acting on the selection when the card is in it.
void addArchiveRows(AppModel& model, const ObjectCard& card, QMenu* menu) {
    ArchiveModel& archive = model.part<ArchiveModel>();
    // The clicked card decides: without an archive state of its own it gets no archive rows, even
    // if other selected cards have one.
    if (!archive.archiveStates().count(card.id))
        return;
    const auto& selection = model.part<SortModel>().grid().selection;
    // The list starts as the card alone and is replaced by the selection if the card is in it. The
    // rows keep a copy, so a later change of selection does not alter what they act on.
    std::vector<qint64> ids{card.id};
    if (selection.count(card.id))
        ids.assign(selection.begin(), selection.end());
    // A running sync greys both rows out rather than hiding them.
    const bool busy = archive.archiveSyncing().has_value();
    const int count = int(ids.size());
    menu->addAction(
            titled(count, QStringLiteral("Sync with Archive"), QStringLiteral("Sync %1 with Archive")), menu,
            [&model, ids] { model.part<ArchiveModel>().syncWithArchive(ids); })
        ->setEnabled(!busy);
    // Withdrawal covers just the ids the archive model names as published, so its count can be
    // lower than the one above: with five chosen and two published, the titles say 5 and 2.
    const std::vector<qint64> published = archive.publishedInArchive(ids);
    if (published.empty())
        return;
    menu->addAction(titled(int(published.size()), QStringLiteral("Withdraw from the Archive…"),
                           QStringLiteral("Withdraw %1 from the Archive…")),
                    menu, [&model, published] { model.part<ArchiveModel>().askToRetract(published); })
        ->setEnabled(!busy);
}

} // namespace

QMenu* build(AppModel& model, const ObjectCard& card, QWidget* parent) {
    SortModel& sort = model.part<SortModel>();
    // This refers to the model's live selection and is read only while the menu is built. A row
    // that needs the selection later reads it anew or holds its own copy.
    const auto& selection = sort.grid().selection;
    const bool selected = selection.count(card.id) > 0;
    // With cards 7, 8 and 9 selected, a menu on card 8 counts 3, and one on card 5 counts 1. A
    // count of two or more therefore implies that the card is in the selection.
    const int count = selected ? std::max(1, int(selection.size())) : 1;
    const bool several = count >= 2;
    const qint64 id = card.id;
    auto* menu = new QMenu(parent);
    // Rows that act on the selection make an unselected card the whole selection first.
    auto targeted = [&model, id](auto action) {
        // The returned closure holds copies of the id and the action but a reference to the model,
        // which must outlive the menu. target() has to run before the action, because the wrapped
        // actions look at the model's selection instead of taking the card's id.
        return [&model, id, action] {
            model.part<SortModel>().target(id);
            action();
        };
    };
    auto cull = [&](QMenu* into, const QString& title, CullAction action) {
        // The outer captures by reference last only as long as build(), so the row's own closure
        // copies the action.
        into->addAction(title, menu, targeted([&model, action] { model.part<SortModel>().cull(action); }));
    };

    // Opening concerns the clicked card alone and leaves the selection out of it, so this row is
    // not wrapped in targeted().
    menu->addAction(QStringLiteral("Open"), menu, [&model, id] { model.part<SortState>().open(id); });
    QMenu* openIn = menu->addMenu(QStringLiteral("Open In"));
    const std::pair<const char*, EditTab> tabs[] = {{"Measure", EditTab::measure},
                                                    {"Exposure", EditTab::exposure},
                                                    {"Object", EditTab::object},
                                                    {"Record", EditTab::record},
                                                    {"Info", EditTab::info}};
    for (const auto& [title, tab] : tabs)
        openIn->addAction(QString::fromLatin1(title), menu,
                          [&model, id, tab = tab] { model.part<SortState>().openStraightOn(id, tab); });
    menu->addAction(titled(count, QStringLiteral("Export…"), QStringLiteral("Export %1 Objects…")), menu,
                    targeted([&model] { model.part<WindowState>().setStep(Step::export_); }));
    std::vector<Procedure> procedures;
    // A catalogue error is logged and leaves the list empty. The submenu is then left out, and the
    // rest of the menu is still built.
    try {
        procedures = enabledProcedures(model.library().catalog());
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The procedures could not be read for the card menu:" << error.what();
    }
    // Several objects share one entry only where the procedure allows it.
    if (several)
        procedures.erase(std::remove_if(procedures.begin(), procedures.end(),
                                        [](const Procedure& each) { return !each.batch; }),
                         procedures.end());
    // The filter above can empty the list: with three objects and no procedure that allows a
    // batch, there is no Record submenu at all.
    if (!procedures.empty()) {
        QMenu* record =
            menu->addMenu(titled(count, QStringLiteral("Record"), QStringLiteral("Record for %1 Objects")));
        for (const Procedure& procedure : procedures) {
            // The id is copied because the vector of procedures is local and gone by the time a
            // row is chosen.
            const QString procedureId = procedure.id;
            record->addAction(
                menuText(procedure.name) + QString::fromUtf8("…"), menu, [&model, id, procedureId] {
                    // The ids are gathered when the row is chosen, not when the menu is built. If
                    // the card is no longer in the selection by then, the form opens for the card
                    // alone.
                    const auto& chosen = model.part<SortModel>().grid().selection;
                    const std::vector<qint64> ids = chosen.count(id)
                                                        ? std::vector<qint64>(chosen.begin(), chosen.end())
                                                        : std::vector<qint64>{id};
                    model.part<WindowState>().setProcedureForm(ProcedureForm{procedureId, ids, std::nullopt});
                });
        }
    }
    addArchiveRows(model, card, menu);
    menu->addSeparator();

    QMenu* flag = menu->addMenu(QStringLiteral("Flag"));
    cull(flag, QStringLiteral("Select"), CullAction::flagAs(Flag::pick));
    cull(flag, QStringLiteral("Reject"), CullAction::flagAs(Flag::reject));
    cull(flag, QStringLiteral("Unflag"), CullAction::flagAs(std::nullopt));
    QMenu* rating = menu->addMenu(QStringLiteral("Rating"));
    // Zero is part of the loop here and takes the place of a separate row for clearing the rating.
    for (int stars = 0; stars <= 5; ++stars)
        cull(rating, stars == 0 ? QStringLiteral("No Stars") : QString(stars, QChar(0x2605)),
             CullAction::rate(stars));
    QMenu* label = menu->addMenu(QStringLiteral("Colour Label"));
    cull(label, QStringLiteral("Red"), CullAction::labelAs(ColorLabel::red));
    cull(label, QStringLiteral("Yellow"), CullAction::labelAs(ColorLabel::yellow));
    cull(label, QStringLiteral("Green"), CullAction::labelAs(ColorLabel::green));
    cull(label, QStringLiteral("Blue"), CullAction::labelAs(ColorLabel::blue));
    label->addSeparator();
    cull(label, QStringLiteral("None"), CullAction::labelAs(std::nullopt));
    menu->addAction(QStringLiteral("Note…"), menu,
                    targeted([&model] { model.part<SortState>().promptCullingNote(); }));
    menu->addSeparator();

    // The card is captured by value, since the reference passed to build() need not last until the
    // row is chosen.
    menu->addAction(titled(count, QStringLiteral("Rename…"), QStringLiteral("Rename %1 Objects…")), menu,
                    [&model, card] { Renaming::rename(model, card); });
    if (!sort.grid().folders.empty()) {
        QMenu* folders = menu->addMenu(QStringLiteral("Add to Collection"));
        for (const auto& folder : sort.grid().folders) {
            const qint64 folderId = folder.id;
            folders->addAction(menuText(folder.name), menu, targeted([&model, folderId] {
                                   model.part<SortModel>().addSelection(folderId);
                               }));
        }
    }
    // The row appears only while the grid's query is narrowed to a collection, as it has to name
    // the one to remove from.
    if (sort.grid().query.folderID)
        menu->addAction("Remove from “" + sort.folderName() + "”", menu,
                        targeted([&model] { removeSelectionFromCollection(model); }));
    // This submenu is there even without any canvas, because a new one can be made from it. The
    // collections submenu above is left out when it would be empty.
    QMenu* canvas = menu->addMenu(QStringLiteral("Add to Canvas"));
    const std::vector<CanvasCard>& canvases = model.part<CanvasModel>().state().cards;
    // Within this loop card means a canvas and hides the object card of the parameter. The
    // reference-card loop further down does the same.
    for (const CanvasCard& card : canvases) {
        const qint64 canvasID = card.id;
        canvas->addAction(menuText(card.name), menu,
                          targeted([&model, canvasID] { model.part<CanvasModel>().addSelection(canvasID); }));
    }
    if (!canvases.empty())
        canvas->addSeparator();
    // The ids are read inside targeted(), after the clicked card has become the target, so the new
    // canvas gets what the menu was opened for.
    canvas->addAction(QStringLiteral("New Canvas…"), menu, targeted([&model] {
                          model.part<WindowState>().setNamePrompt(
                              NamePrompts::NewCanvas{selectionInGridOrder(model)});
                      }));
    // The reference-card rows act on the objects the menu was opened for, fixed now.
    const std::vector<qint64> actedOn =
        selected ? std::vector<qint64>(selection.begin(), selection.end()) : std::vector<qint64>{id};
    QMenu* reference = menu->addMenu(QStringLiteral("Reference Card"));
    std::vector<ReferenceCard> cards;
    try {
        cards = referenceCards(model.library().catalog());
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The reference cards could not be read for the card menu:" << error.what();
    }
    // A card kept elsewhere since the library opened may still lack its colour profile.
    if (!cards.empty())
        model.part<EditModel>().buildMissingProfiles();
    for (const ReferenceCard& card : cards) {
        const qint64 cardId = card.id;
        // The ids travel with the row, so no targeting is needed and the row itself leaves the
        // selection alone.
        reference->addAction(menuText(card.label()), menu,
                             [&model, cardId, actedOn] { chooseReferenceCard(model, cardId, actedOn); });
    }
    if (!cards.empty())
        reference->addSeparator();
    // Passing no card id is how the choice of a reference card is cleared.
    reference->addAction(QStringLiteral("None"), menu,
                         [&model, actedOn] { chooseReferenceCard(model, std::nullopt, actedOn); });
    menu->addAction(titled(count, QString::fromUtf8("Edit Metadata…"),
                           QString::fromUtf8("Edit Metadata for %1 Objects…")),
                    menu, targeted([&model] {
                        // The selection is read when the row is chosen, and an empty one opens no
                        // form.
                        const std::vector<qint64> ids = selectionInGridOrder(model);
                        if (!ids.empty())
                            model.part<WindowState>().setBatchMetadataIDs(ids);
                    }));
    std::vector<MetadataPreset> templates;
    try {
        templates = presets(model.library().catalog());
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The templates could not be read for the card menu:" << error.what();
    }
    if (!templates.empty()) {
        QMenu* apply = menu->addMenu(QStringLiteral("Apply Template"));
        for (const MetadataPreset& preset : templates) {
            const qint64 presetId = preset.id;
            apply->addAction(menuText(preset.name), menu,
                             targeted([&model, presetId] { applyTemplate(model, presetId); }));
        }
    }
    menu->addSeparator();

    if (!several)
        menu->addAction(QStringLiteral("Find Similar"), menu,
                        [&model, id] { model.part<SortModel>().sortByAppearance(id); });
    menu->addAction(titled(count, QStringLiteral("Duplicate"), QStringLiteral("Duplicate %1 Objects")), menu,
                    targeted([&model] { duplicateSelection(model); }));
    // Whether the card was selected is settled at build time, but the order of the labels follows
    // the grid when the row is chosen. An unselected card prints its own label and leaves the
    // selection as it was.
    menu->addAction(titled(count, QStringLiteral("Print Label…"), QStringLiteral("Print %1 Labels…")), menu,
                    [&model, selected, id] {
                        LabelPrinting::printObjectLabels(model, selected ? selectionInGridOrder(model)
                                                                         : std::vector<qint64>{id});
                    });
    menu->addAction(
        titled(count, QStringLiteral("Regenerate Preview"), QStringLiteral("Regenerate %1 Previews")), menu,
        targeted([&model] { regenerateSelection(model); }));
    menu->addSeparator();

    addMenuHeading(menu, QStringLiteral("Fragments"));
    // A mixed selection counts as unmarked: if two of three cards are fragments, the row reads
    // "Mark as Fragments" and marks the lot. It offers to unmark only if no selected card found in
    // the grid lacks the mark.
    bool allFragments = card.isFragment;
    if (selected && several) {
        allFragments = true;
        for (const ObjectCard& each : sort.grid().cards)
            if (selection.count(each.id) && !each.isFragment)
                allFragments = false;
    }
    // The captured value is the one the title was made from, so the row does what it shows even if
    // the marks change meanwhile.
    menu->addAction(QString(allFragments ? "Unmark as " : "Mark as ") + (several ? "Fragments" : "Fragment"),
                    menu, targeted([&model, allFragments] { setSelectionFragment(model, !allFragments); }));
    if (several)
        menu->addAction(QStringLiteral("Link %1 as Fragments").arg(count), menu,
                        targeted([&model] { linkSelectionAsFragments(model); }));
    // This points into the grid's own map and must not be captured by a row. It stays null if the
    // card has no group or the grid does not hold that group.
    const FragmentGroup* group = nullptr;
    if (card.fragmentGroup)
        if (auto found = sort.grid().groups.find(*card.fragmentGroup); found != sort.grid().groups.end())
            group = &found->second;
    // A single card gets this row only if its group is known and led by another: with primary 12,
    // card 15 has the row and card 12 does not. Among several, the clicked card is the one to
    // become hero.
    if (several || (group && group->primaryID != id))
        menu->addAction(QStringLiteral("Mark as Hero Fragment"), menu,
                        targeted([&model, id] { markHeroFragment(model, id); }));
    // This asks for the card's group id alone, so the group can be opened even when the grid does
    // not hold it.
    if (card.fragmentGroup) {
        const qint64 groupId = *card.fragmentGroup;
        menu->addAction(QStringLiteral("Open Fragment Group…"), menu,
                        [&model, groupId] { FragmentGroupActions::showGroup(model, groupId); });
    }

    addMenuHeading(menu, QStringLiteral("Angles"));
    // Several objects imply that the card is among them, so no targeting is needed. The clicked id
    // goes along separately from the list.
    if (several)
        menu->addAction(QStringLiteral("Treat %1 as Angles…").arg(count), menu,
                        [&model, id] { presentTreatAsAngles(model, selectionInGridOrder(model), id); });
    if (card.viewCount >= 1) {
        menu->addAction(QString::fromUtf8("Show Angles…"), menu,
                        [&model, id] { model.part<SortModel>().showAngles(id); });
        QMenu* hero = menu->addMenu(QStringLiteral("Change Main Angle"));
        for (const AngleView& view : model.views(id)) {
            const qint64 viewId = view.id;
            // The view whose id equals the card's is the present main angle. It is marked "(main)"
            // and disabled, so it cannot be chosen again.
            QAction* row =
                hero->addAction(menuText(view.id == id ? view.filename + " (main)" : view.filename), menu,
                                [&model, viewId] { chooseHero(model, viewId); });
            row->setEnabled(view.id != id);
        }
    } else if (!several) {
        // This row is never enabled. It tells the user of a single card without angles how to get
        // them.
        menu->addAction(QStringLiteral("Select Several to Treat as Angles"))->setEnabled(false);
    }

    // Both rows deal with the original file of one object, so they are left out for several.
    // Looking for a missing file is enabled only while the original is not available.
    if (!several) {
        menu->addSeparator();
        menu->addAction(QStringLiteral("Show in Files"), menu, [&model, id] { revealOriginal(model, id); });
        menu->addAction(QStringLiteral("Find Missing File…"), menu,
                        [&model, id] { relinkOriginal(model, id); })
            ->setEnabled(!card.originalAvailable);
    }
    menu->addSeparator();
    // trashSelection() takes no ids, so the targeting decides what goes: on an unselected card it
    // keeps the earlier selection out of the trash.
    menu->addAction(
        titled(count, QStringLiteral("Move to Trash"), QStringLiteral("Move %1 Objects to Trash")), menu,
        targeted([&model] { model.part<TrashModel>().trashSelection(); }));
    giveMnemonics(menu);
    return menu;
}

void popup(AppModel& model, const ObjectCard& card, QWidget* parent, QPoint globalPos) {
    QMenu* menu = build(model, card, parent);
    // QMenu::popup() returns at once, while the menu is still open, so the menu is left to delete
    // itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

} // namespace tessarin::CardMenu
