/*
 * Carries out the changes a user makes to one object's record: views, fragments, metadata, name
 * and colours. Most of them write to the catalog inside a try block, then either end in done(),
 * which tells the model to reload, or in fail(), which puts the reason on the model's failure.
 * Metadata goes another way: it also remembers an undo step and refreshes only the object's cards.
 * Reading colours runs on a pool thread and comes back to the application's thread before it
 * touches the model.
 */
#include "TessarinUI/Record/RecordActions.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/Objects/AngleGrouping.h"
#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Pictures/ColorAnalysis.h"
#include "TessarinUI/Edit/EditStepState.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/ModelState.h"
#include "TessarinUI/Sort/SortState.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace tessarin {

// The new value is always one above the old, so whoever watches the field sees a change even when
// the same object is edited twice.
void AppModel::bumpRecordTick() {
    publish(Field::recordTick, edit_->recordTick, edit_->recordTick + 1);
}

RecordActions::RecordActions(AppModel& model) : QObject(&model), model_(model) {}

// Gives one instance per model: the first call creates it as a child of the model, later calls
// find that child. The model owns it through QObject parentage, so callers must not delete it.
RecordActions& RecordActions::of(AppModel& model) {
    if (auto* found = model.findChild<RecordActions*>(QString(), Qt::FindDirectChildrenOnly))
        return *found;
    return *new RecordActions(model);
}

void RecordActions::setBatchMetadataIDs(std::optional<std::vector<qint64>> ids) {
    batchMetadataIDs_ = std::move(ids);
    emit changed();
}

void RecordActions::fail(const QString& prefix, const std::exception& error) {
    model_.setFailure(prefix + QStringLiteral(": ") + QString::fromUtf8(error.what()));
}

// Called after a successful write. Without a notice the model's present one is left alone.
void RecordActions::done(const std::optional<QString>& notice) {
    if (notice)
        model_.setNotice(notice);
    model_.bumpRecordTick();
    model_.reload();
}

void RecordActions::attachView(const LinkTarget& found, qint64 to) {
    try {
        const Catalog& catalog = model_.library().catalog();
        // If the target is itself a view, the new view is attached to the hero of its group and
        // not to the view.
        const qint64 hero = heroOf(catalog, to);
        try {
            groupAsAngles(catalog, {hero, found.id}, hero);
        } catch (const AngleError& refused) {
            // Only the case of an object that carries views is reworded, to tell the user what to
            // do first; other kinds are thrown on unchanged.
            if (refused.kind() != AngleError::Case::carriesViews)
                throw;
            throw Error(refused.name() + QStringLiteral(" has views of its own — detach them first"));
        }
        done(found.filename + QStringLiteral(" is now a view of this object"));
    } catch (const std::exception& error) {
        fail(QStringLiteral("Could not attach that view"), error);
    }
}

void RecordActions::detachView(qint64 objectId) {
    try {
        detachAngle(model_.library().catalog(), objectId);
        done(QStringLiteral("View detached — it stands as its own object again"));
    } catch (const std::exception& error) {
        fail(QStringLiteral("Could not detach that view"), error);
    }
}

void RecordActions::setFragment(qint64 objectId, bool fragment) {
    try {
        // The tessarin:: prefix is needed: inside the class the plain name finds the member
        // function of the same name, which hides the free one.
        tessarin::setFragment(model_.library().catalog(), objectId, fragment);
        done(std::nullopt);
    } catch (const std::exception& error) {
        fail(QStringLiteral("Could not change that"), error);
    }
}

void RecordActions::linkFragment(qint64 objectId, const LinkTarget& with) {
    try {
        linkFragments(model_.library().catalog(), {objectId, with.id});
        done(QStringLiteral("Linked with ") + with.filename +
             QStringLiteral(" — together they form a group"));
    } catch (const std::exception& error) {
        fail(QStringLiteral("Could not link fragments"), error);
    }
}

void RecordActions::unlinkFragment(qint64 objectId) {
    try {
        tessarin::unlinkFragment(model_.library().catalog(), objectId);
        done(QStringLiteral("Fragment unlinked"));
    } catch (const std::exception& error) {
        fail(QStringLiteral("Could not take it out"), error);
    }
}

void RecordActions::setMetadata(qint64 objectId, const QString& field, const QString& value) {
    setMetadata(objectId, std::map<QString, QString>{{field, value}});
}

// Compares each field with its stored value and collects an entry to write and an undo step only
// for those that differ. All entries go to the catalog in one call.
void RecordActions::setMetadata(qint64 objectId, const std::map<QString, QString>& fields) {
    try {
        const Catalog& catalog = model_.library().catalog();
        const std::map<QString, QString> current = metadataValues(catalog, objectId);
        std::vector<MetadataEntry> entries;
        std::vector<UndoStep> steps;
        for (const auto& [key, value] : fields) { // a map: already in key order
            const auto was = current.find(key);
            // A field that was never stored counts as empty, so leaving it blank is no change, and
            // undoing a first value puts the empty one back.
            const QString before = was == current.end() ? QString() : was->second;
            // The new value is trimmed for the comparison: typing "Rome " over a stored "Rome"
            // writes nothing and leaves no undo step.
            if (value.trimmed() == before)
                continue;
            entries.push_back({objectId, key, value});
            steps.push_back(UndoStep{UndoStep::Metadata{key, {{objectId, before}}}});
        }
        if (entries.empty())
            return;
        // The write comes before remember(): if it throws, no undo step is kept for a change that
        // never happened.
        tessarin::setMetadata(catalog, entries);
        // Three changed fields become one Batch, remembered as a single step; one changed field is
        // remembered without the wrapping.
        model_.remember(steps.size() == 1 ? steps.front() : UndoStep{UndoStep::Batch{steps}});
        model_.bumpRecordTick();
        // Unlike done(), this refreshes the cards of one object and does not ask the model for a
        // full reload.
        model_.refreshCards({objectId}, {});
    } catch (const std::exception& error) {
        fail(QStringLiteral("The field was not saved"), error);
    }
}

void RecordActions::addVocabTerm(const QString& vocab, const QString& term, const QString& field,
                                 qint64 objectId) {
    try {
        tessarin::addVocabTerm(model_.library().catalog(), vocab, term);
    } catch (const std::exception& error) {
        fail(QStringLiteral("The term was not added"), error);
        // The object's field is set only after the vocabulary took the term, so a refused term
        // never ends up as its value.
        return;
    }
    setMetadata(objectId, field, term);
    model_.setNotice(QStringLiteral("Term added"));
}

void RecordActions::renameInCatalog(qint64 objectId, const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    try {
        renameObject(model_.library().catalog(), objectId, trimmed);
        done(QStringLiteral("Renamed"));
    } catch (const std::exception& error) {
        fail(QStringLiteral("Not renamed"), error);
    }
}

// Starts the reading on a pool thread and returns at once. readingColors_ allows one reading at a
// time per instance; a call during it is dropped, even for another object.
void RecordActions::analyzeColors(qint64 objectId) {
    if (readingColors_)
        return;
    readingColors_ = true;
    emit changed();
    // The worker holds its own share of the library, so the library stays alive until the reading
    // ends, even if the model lets go of it.
    const std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    QPointer<RecordActions> self(this);
    QThreadPool::globalInstance()->start([library, objectId, self]() {
        bool written = false;
        try {
            written = tessarin::analyzeColors(*library, objectId);
        } catch (const std::exception&) {
            written = false;
        }
        // The result is queued on qApp and not on this object, which may be gone by then; the
        // QPointer is tested there before anything is touched.
        QMetaObject::invokeMethod(
            qApp,
            [self, written]() {
                if (!self)
                    return;
                // Cleared whether or not the colours were written; otherwise one failure would
                // block every later reading.
                self->readingColors_ = false;
                emit self->changed();
                self->model_.bumpRecordTick();
                self->model_.reload();
                if (!written)
                    self->model_.setFailure(
                        QStringLiteral("The colours could not be read — this object has no preview yet"));
            },
            Qt::QueuedConnection);
    });
}

// Moves by delta among the cards in grid order and does not wrap: with 5 cards and the last one
// open, at index 4, a delta of 1 gives 5 and nothing happens, while -1 opens index 3.
void RecordActions::openAdjacent(int delta) {
    const auto open = model_.grid().openObject;
    if (!open)
        return;
    const auto& cards = model_.grid().cards;
    auto position = [&](qint64 id) -> std::optional<int> {
        for (size_t i = 0; i < cards.size(); ++i)
            if (cards[i].id == id)
                return int(i);
        return std::nullopt;
    };
    std::optional<int> at = position(*open);
    // The open object may have no card of its own, as a view can be represented by its hero; the
    // step is then counted from the hero's card.
    if (!at) {
        try {
            at = position(heroOf(model_.library().catalog(), *open));
        } catch (const std::exception&) {
            return;
        }
    }
    if (!at)
        return;
    const int target = *at + delta;
    if (target < 0 || target >= int(cards.size()))
        return;
    SortState::of(model_).open(cards[size_t(target)].id);
}

} // namespace tessarin
