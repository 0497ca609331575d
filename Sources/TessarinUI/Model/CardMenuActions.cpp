/*
 * Changes the catalogue for one object or for the grid's selection, then brings the rest of the
 * model up to date. A typical action takes the ids in grid order and writes inside a try block; an
 * exception ends it with a failure line, so undo steps, announcements and success notices follow
 * only a write that went through. Values that undo has to restore are read before the write.
 * Duplicating carries on past a failed object, and rebuilding previews runs in the background and
 * finishes in a callback.
 */
#include "TessarinUI/Model/CardMenuActions.h"

#include "TessarinCatalog/Availability.h"
#include "TessarinCatalog/Collections/MetadataPresets.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/ObjectPictures/ObjectMaintenance.h"
#include "TessarinCatalog/Objects/AngleGrouping.h"
#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Pictures/ReferenceCards.h"
#include "TessarinCore/Picture/ImportFormats.h"
#include "TessarinCore/Picture/PictureCache.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Collections/CollectionActions.h"
#include "TessarinUI/Model/Collections/CollectionPresets.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/ShowInFiles.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"
#include "TessarinUI/Model/Undo/UndoStep.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

namespace tessarin::CardMenu {

namespace {

QString objects(qsizetype n) {
    return QString::number(n) + (n == 1 ? " object" : " objects");
}

QString describe(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// True for an empty text and for one made of spaces and tabs alone; any other character, a line
// break included, counts as content.
bool blank(const QString& text) {
    for (QChar c : text)
        if (c != ' ' && c != '\t')
            return false;
    return true;
}

} // namespace

// Writes one value under one key to all the given objects. The value is stored as it came; whether
// it is blank only decides how the notice is worded, so two spaces on 3 objects read "Cleared on 3
// objects".
void setMetadata(AppModel& model, const QString& key, const QString& value, const std::vector<qint64>& ids) {
    const Catalog& catalog = model.library().catalog();
    std::map<qint64, QString> before;
    try {
        // Has to come before the write: this map is all that the undo step knows of the earlier
        // values.
        before = metadataValue(catalog, key, ids);
        std::vector<MetadataEntry> entries;
        for (qint64 id : ids)
            entries.push_back({id, key, value});
        // The qualifier names the function of the enclosing namespace, not this one of the same
        // name in CardMenu. The entries go over in a single call.
        tessarin::setMetadata(catalog, entries);
    } catch (const std::exception& error) {
        model.part<NoticeModel>().setFailure("The metadata was not set: " + describe(error));
        return;
    }
    model.part<UndoModel>().remember(UndoStep{UndoStep::Metadata{key, before}});
    model.part<CatalogChanges>().announce({ids, Change::record});
    const qsizetype n = qsizetype(ids.size());
    model.part<NoticeModel>().setNotice(blank(value)
                                            ? "Cleared on " + objects(n) + " — Ctrl+Z brings the values back"
                                            : "Set on " + objects(n) + " — Ctrl+Z sets them back");
}

void removeSelectionFromCollection(AppModel& model) {
    const auto folder = model.part<SortModel>().grid().query.folderID;
    // Without an open collection in the grid there is nothing to remove from, so the call ends
    // silently.
    if (!folder)
        return;
    // A copy taken while the selection still stands. It is emptied further down, and the
    // announcement, the undo step and the count in the notice all rest on these ids.
    const auto ids = selectionInGridOrder(model);
    try {
        removeFromFolder(model.library().catalog(), *folder, ids);
    } catch (const std::exception& error) {
        model.part<NoticeModel>().setFailure("Not removed from the collection: " + describe(error));
        return;
    }
    const QString name = model.part<SortModel>().folderName();
    model.part<CatalogChanges>().announce({ids, Change::membership});
    model.part<UndoModel>().remember(UndoStep{UndoStep::CollectionMembers{*folder, ids}});
    model.part<SortModel>().setSelection({});
    model.part<NoticeModel>().setNotice("Removed " + objects(qsizetype(ids.size())) + " from “" + name +
                                        "” — Ctrl+Z puts them back");
}

void setSelectionFragment(AppModel& model, bool on) {
    const std::vector<qint64> ids = selectionInGridOrder(model);
    try {
        for (qint64 id : ids)
            setFragment(model.library().catalog(), id, on);
    } catch (const std::exception& error) {
        model.part<NoticeModel>().setFailure("Could not change that: " + describe(error));
        return;
    }
    model.part<CatalogChanges>().announce({ids, Change::grouping});
}

void toggleSelectionFragments(AppModel& model) {
    const auto& selection = model.part<SortModel>().grid().selection;
    // One whole object is enough to mark the entire selection: two fragments and one whole piece
    // all become fragments, while three fragments all become whole again. Only cards present in
    // the grid are looked at.
    bool anyWhole = false;
    for (const ObjectCard& card : model.part<SortModel>().grid().cards)
        if (selection.count(card.id) && !card.isFragment)
            anyWhole = true;
    setSelectionFragment(model, anyWhole);
}

// Makes one piece the leader of its group. With several objects selected they are linked first and
// the resulting group is used; otherwise the group is the one the piece's card already carries.
void markHeroFragment(AppModel& model, qint64 id) {
    const Catalog& catalog = model.library().catalog();
    try {
        std::optional<qint64> group;
        if (model.part<SortModel>().grid().selection.size() > 1) {
            group = linkFragments(catalog, selectionInGridOrder(model));
        } else {
            for (const ObjectCard& card : model.part<SortModel>().grid().cards)
                if (card.id == id)
                    group = card.fragmentGroup;
            // The piece has no card in the grid or belongs to no group, so there is nothing to
            // lead and nothing is written.
            if (!group)
                return;
        }
        setGroupPrimary(catalog, *group, id);
    } catch (const std::exception& error) {
        model.part<NoticeModel>().setFailure("Not made the leading piece: " + describe(error));
        return;
    }
    model.part<CatalogChanges>().announce({{id}, Change::grouping});
    model.part<NoticeModel>().setNotice(QStringLiteral("That piece now leads the group"));
}

// Shows the original in the file browser, with three outcomes: the file itself, its folder when
// only the file is gone, or just the failure line when the folder is gone too.
void revealOriginal(AppModel& model, qint64 id) {
    std::optional<QString> recorded;
    try {
        recorded = originalPath(model.library().catalog(), id);
    } catch (const std::exception& error) {
        model.part<NoticeModel>().setFailure("The original could not be shown: " + describe(error));
        return;
    }
    // No path is recorded for this object, which ends the call without a message.
    if (!recorded)
        return;
    const QString path = model.library().url(*recorded);
    const QFileInfo file(path);
    if (file.exists()) {
        showInFiles(model, {file.absoluteFilePath()}, file.absolutePath());
        return;
    }
    // The folder opens with no file picked out in it, and the failure line below still follows,
    // giving the path as recorded rather than as resolved.
    if (QFileInfo(file.absolutePath()).isDir())
        showInFiles(model, {}, file.absolutePath());
    model.part<NoticeModel>().setFailure("The original is not where it was recorded: " + *recorded);
}

void relinkOriginal(AppModel& model, qint64 id) {
    QStringList patterns;
    // Both spellings are listed because name filters can be case-sensitive: an extension "abc"
    // gives "*.abc" and "*.ABC".
    for (const QString& extension : ImportFormats::supported())
        patterns << "*." + extension << "*." + extension.toUpper();
    const QString chosen = QFileDialog::getOpenFileName(nullptr, QStringLiteral("Locate the moved original"),
                                                        QString(), "Images (" + patterns.join(' ') + ")");
    // A cancelled dialog returns an empty string, which leaves the object as it was.
    if (!chosen.isEmpty())
        relinkOriginalTo(model, id, chosen);
}

// The half of relinking that needs no dialog, for a path that is already known.
void relinkOriginalTo(AppModel& model, qint64 id, const QString& chosen) {
    const Catalog& catalog = model.library().catalog();
    try {
        relink(catalog, id, chosen);
    } catch (const std::exception& error) {
        model.part<NoticeModel>().setFailure("Not relinked: " + describe(error));
        return;
    }
    // A separate try block, because the new path is already stored by now. A failure here is only
    // logged, and the announcement, the fresh pictures and the success notice still follow.
    try {
        refreshAvailability(catalog);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "Availability was not read again after a relink:" << error.what();
    }
    model.part<CatalogChanges>().announce({{id}, Change::availability});
    model.part<MeasureModel>().refreshDisplayPictures({id});
    model.part<SortModel>().reload();
    model.part<NoticeModel>().setNotice(QString::fromUtf8("Original relinked — ") +
                                        QFileInfo(chosen).fileName());
}

void linkSelectionAsFragments(AppModel& model) {
    const std::vector<qint64> ids = selectionInGridOrder(model);
    // A group needs at least two pieces.
    if (ids.size() < 2)
        return;
    qint64 group = 0;
    try {
        group = linkFragments(model.library().catalog(), ids);
    } catch (const std::exception& error) {
        model.part<NoticeModel>().setFailure("The pieces were not linked: " + describe(error));
        return;
    }
    model.part<CatalogChanges>().announce({ids, Change::grouping});
    // Opening the group is left to whenRead instead of being done here. The callback may outlive
    // this call, so the group number is captured by value.
    model.part<SortModel>().whenRead([&model, group] { model.part<SortModel>().setOpenGroupID(group); });
}

void applyTemplate(AppModel& model, qint64 presetId) {
    const Catalog& catalog = model.library().catalog();
    const std::vector<qint64> ids = selectionInGridOrder(model);
    // A template that is gone or unsound (a field its theme does not know, a value of the wrong
    // kind) is refused on the failure line.
    const std::optional<FieldMap> fields = templateFields(model, presetId);
    if (!fields)
        return;
    UndoStep::Batch before;
    int filled = 0;
    try {
        // Only the blank fields are filled, so only they are emptied again by undo: one step per
        // field, in key order, holding just the objects it was blank on.
        for (const auto& [field, value] : *fields) {
            // Holds the objects on which this field is blank, with their text unchanged. Blank on
            // two of three objects gives a step with those two ids; written on all three gives no
            // step.
            std::map<qint64, QString> blankBefore;
            for (const auto& [id, earlier] : metadataValue(catalog, field, ids))
                if (earlier.trimmed().isEmpty())
                    blankBefore.emplace(id, earlier);
            if (!blankBefore.empty())
                before.steps.push_back(UndoStep{UndoStep::Metadata{field, std::move(blankBefore)}});
        }
        // Must stay after the loop above: once the fields are filled, it could no longer be told
        // which ones were blank.
        filled = applyPreset(catalog, presetId, ids);
    } catch (const std::exception& error) {
        model.part<NoticeModel>().setFailure("The template was not applied: " + describe(error));
        return;
    }
    // With nothing filled, no undo step is remembered and no change is announced.
    if (filled == 0) {
        model.part<NoticeModel>().setNotice(
            QStringLiteral("Nothing to fill in — those fields are already written"));
        return;
    }
    // The steps come from the values read above and the count from applyPreset, so the batch is
    // checked on its own; an empty one would give undo nothing to do.
    if (!before.steps.empty())
        model.part<UndoModel>().remember(UndoStep{before});
    model.part<CatalogChanges>().announce({ids, Change::record});
    model.part<NoticeModel>().setNotice(QStringLiteral("Filled %1 field%2 — Ctrl+Z empties them again")
                                            .arg(filled)
                                            .arg(filled == 1 ? QString() : QStringLiteral("s")));
}

void duplicateSelection(AppModel& model) {
    const std::vector<qint64> ids = selectionInGridOrder(model);
    int made = 0;
    for (qint64 id : ids) {
        try {
            duplicateObject(model.library(), id);
            // Reached only when the copy did not throw, so the count covers finished copies alone.
            ++made;
        } catch (const std::exception& error) {
            // Each failure is told and noted in the problem log; the loop goes on with the next.
            model.part<NoticeModel>().setFailure("Not every object was copied: " + describe(error));
        }
    }
    // Runs even after failures, since copies made before or after a failed one have to appear in
    // the grid.
    model.part<SortModel>().reload();
    if (ids.empty())
        return;
    // When every copy failed, the failure line stands alone. When one of three failed, "Created 2
    // copies" is set as well.
    if (made > 0)
        model.part<NoticeModel>().setNotice(
            QStringLiteral("Created %1 %2")
                .arg(made)
                .arg(made == 1 ? QStringLiteral("copy") : QStringLiteral("copies")));
}

// Builds the closing line and leaves out the parts that are zero: 1 rebuilt, 2 missing and 0
// failed read "1 preview rebuilt · 2 skipped (original offline — connect the drive)".
QString rebuiltNotice(const RegenerateCounts& counts) {
    QString text =
        QString::number(counts.rebuilt) +
        (counts.rebuilt == 1 ? QStringLiteral(" preview rebuilt") : QStringLiteral(" previews rebuilt"));
    if (counts.missing > 0)
        text += QString::fromUtf8(" · %1 skipped (original offline — connect the drive)").arg(counts.missing);
    if (counts.failed > 0)
        text += QString::fromUtf8(" · %1 failed").arg(counts.failed);
    return text;
}

void regenerateSelection(AppModel& model) {
    const std::vector<qint64> ids = selectionInGridOrder(model);
    if (ids.empty())
        return;
    const qsizetype n = qsizetype(ids.size());
    model.part<NoticeModel>().setNotice(
        QStringLiteral("Rebuilding %1 %2…")
            .arg(n)
            .arg(n == 1 ? QStringLiteral("preview") : QStringLiteral("previews")));
    // The job holds its own share of the library, so the library stays alive for as long as the
    // rebuilding runs, and the job itself never touches the model.
    const std::shared_ptr<TessarinLibrary> library = model.sharedLibrary();
    runInBackground(
        &model,
        // Once the model has closed, no other object's pictures are rebuilt.
        [library, ids, closed = model.closed()] { return regeneratePreviews(*library, ids, closed); },
        [&model, ids](RegenerateCounts counts) {
            // The rebuilt files keep their names: the decoded pictures held for them are stale.
            model.pictures().removeAll();
            model.part<CatalogChanges>().announce({ids, Change::pictures});
            // These come after the held pictures are dropped, or they could find the old ones
            // again.
            model.part<MeasureModel>().refreshDisplayPictures(ids);
            model.part<SortModel>().reload();
            model.part<NoticeModel>().setNotice(rebuiltNotice(counts));
        });
}

void chooseHero(AppModel& model, qint64 viewId) {
    try {
        setHero(model.library().catalog(), viewId);
    } catch (const std::exception& error) {
        model.part<NoticeModel>().setFailure("The picture was not changed: " + describe(error));
        return;
    }
    // The id announced is that of the view just chosen.
    model.part<CatalogChanges>().announce({{viewId}, Change::grouping});
    model.part<SortModel>().reload();
}

// Only passes the choice on to the edit model; an absent card is handed over as it is.
void chooseReferenceCard(AppModel& model, std::optional<qint64> card, const std::vector<qint64>& ids) {
    model.part<EditModel>().chooseReferenceCard(card, ids);
}

} // namespace tessarin::CardMenu
