/*
 * Carries out the record views' edits: a catalogue write inside a try block, then done() to set
 * the notice and announce which objects changed and how, or fail() when something threw.
 * removeAttachment() and makeHero() also reload the grid. setMetadata() first compares with the
 * stored values and leaves an undo step, and addVocabTerm() builds on it. analyzeColors() does its
 * work in the background, with readingColors_ keeping a second run out. openAdjacent() writes
 * nothing to the catalogue; it moves through the grid's cards.
 */
#include "TessarinUI/Model/Record/RecordActions.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/Objects/AngleGrouping.h"
#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Pictures/ColorAnalysis.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/Undo/UndoModel.h"

namespace tessarin {

RecordActions::RecordActions(AppModel& model) : ModelPart(model) {}

void RecordActions::fail(const QString& prefix, const std::exception& error) {
    model_.part<NoticeModel>().setFailure(prefix + QStringLiteral(": ") + QString::fromUtf8(error.what()));
}

// Call it after the write, because listeners read the catalogue again on the announcement. Without
// a notice the notice line keeps what it showed, and the change is announced all the same.
void RecordActions::done(const std::optional<QString>& notice, const ChangeSet& changes) {
    if (notice)
        model_.part<NoticeModel>().setNotice(notice);
    model_.part<CatalogChanges>().announce(changes);
}

void RecordActions::attachView(const LinkTarget& found, qint64 to) {
    try {
        const Catalog& catalog = model_.library().catalog();
        // The target may itself be a view, so the group is formed around the hero heroOf() names,
        // and that hero is announced rather than `to`.
        const qint64 hero = heroOf(catalog, to);
        try {
            groupAsAngles(catalog, {hero, found.id}, hero);
        } catch (const AngleError& refused) {
            // Only this refusal gets its own wording; the others are rethrown as they are. Both go
            // on to the outer catch, so for an object named A12 the line reads "Could not attach
            // that view: A12 has views of its own — detach them first".
            if (refused.kind() != AngleError::Case::carriesViews)
                throw;
            throw Error(refused.name() + QStringLiteral(" has views of its own — detach them first"));
        }
        done(found.filename + QStringLiteral(" is now a view of this object"),
             {{hero, found.id}, Change::grouping});
    } catch (const std::exception& error) {
        fail(QStringLiteral("Could not attach that view"), error);
    }
}

void RecordActions::detachView(qint64 objectId) {
    try {
        detachAngle(model_.library().catalog(), objectId);
        done(QStringLiteral("View detached — it stands as its own object again"),
             {{objectId}, Change::grouping});
    } catch (const std::exception& error) {
        fail(QStringLiteral("Could not detach that view"), error);
    }
}

void RecordActions::setAttachmentToRemove(std::optional<AttachmentRow> row) {
    // Holding a row here removes nothing; that takes a call to removeAttachment(). Passing none
    // withdraws the question.
    store(&RecordActions::changed, Field::attachmentToRemove, attachmentToRemove_, std::move(row));
}

void RecordActions::removeAttachment(const AttachmentRow& row) {
    try {
        tessarin::removeAttachment(model_.library(), row.id);
        done(QStringLiteral("Removed from the object"), {{row.objectID}, Change::record});
    } catch (const std::exception& error) {
        fail(QStringLiteral("Could not remove the file"), error);
        return;
    }
    // Reached only when the removal went through; a failure returned above and leaves the grid as
    // it is.
    model_.part<SortModel>().reload();
}

void RecordActions::setSide(qint64 objectId, const QString& code) {
    try {
        setAngleLabel(model_.library().catalog(), objectId, code);
        // Announced as a change of name as well as of grouping, so that listeners to either one
        // hear of it. No notice is shown.
        done(std::nullopt, {{objectId}, Change::grouping | Change::name});
    } catch (const std::exception& error) {
        fail(QStringLiteral("The side was not saved"), error);
    }
}

void RecordActions::makeHero(qint64 objectId) {
    try {
        setHero(model_.library().catalog(), objectId);
        done(QStringLiteral("That view now stands for the object"), {{objectId}, Change::grouping});
    } catch (const std::exception& error) {
        fail(QStringLiteral("Could not make that the hero"), error);
        return;
    }
    // Another view now stands for the object in Sort, so the grid is read again; a failed change
    // has already returned.
    model_.part<SortModel>().reload();
}

void RecordActions::setFragment(qint64 objectId, bool fragment) {
    const Catalog& catalog = model_.library().catalog();
    bool leftGroup = false;
    try {
        // Unmarking takes the object out of its group first, as a write of its own: when the mark
        // then cannot be cleared, the object is out of its group all the same, and that is told.
        if (!fragment) {
            tessarin::unlinkFragment(catalog, objectId);
            // Set only once the unlink has returned, so the catch below can tell an object that
            // left its group from one that was not touched.
            leftGroup = true;
        }
        tessarin::setFragment(catalog, objectId, fragment);
        done(std::nullopt, {{objectId}, Change::grouping});
    } catch (const std::exception& error) {
        // Announces the half that was written: when the unlink went through and clearing the mark
        // threw, views still have to read the new grouping although a failure is shown.
        if (leftGroup)
            model_.part<CatalogChanges>().announce({{objectId}, Change::grouping});
        fail(QStringLiteral("Could not change that"), error);
    }
}

void RecordActions::linkFragment(qint64 objectId, const LinkTarget& with) {
    try {
        linkFragments(model_.library().catalog(), {objectId, with.id});
        // Both objects are announced, since the link changes the grouping of each.
        done(QStringLiteral("Linked with ") + with.filename + QStringLiteral(" — together they form a group"),
             {{objectId, with.id}, Change::grouping});
    } catch (const std::exception& error) {
        fail(QStringLiteral("Could not link fragments"), error);
    }
}

void RecordActions::unlinkFragment(qint64 objectId) {
    try {
        tessarin::unlinkFragment(model_.library().catalog(), objectId);
        done(QStringLiteral("Fragment unlinked"), {{objectId}, Change::grouping});
    } catch (const std::exception& error) {
        fail(QStringLiteral("Could not take it out"), error);
    }
}

bool RecordActions::setMetadata(qint64 objectId, const QString& field, const QString& value) {
    // Goes through the map form, so a single field gets the same comparison, undo step and
    // announcement; true also means that nothing needed writing.
    return setMetadata(objectId, std::map<QString, QString>{{field, value}});
}

bool RecordActions::setMetadata(qint64 objectId, const std::map<QString, QString>& fields) {
    try {
        const Catalog& catalog = model_.library().catalog();
        // Read before the write: these values decide what changed and are what undo puts back.
        const std::map<QString, QString> current = metadataValues(catalog, objectId);
        std::vector<MetadataEntry> entries;
        std::vector<UndoStep> steps;
        for (const auto& [key, value] : fields) { // a map: already in key order
            const auto was = current.find(key);
            const QString before = was == current.end() ? QString() : was->second;
            // A field with no stored value counts as empty, so typing only spaces into it is no
            // change, and " Iron " over a stored "Iron" is none either. The stored side is not
            // trimmed: "Iron" over a stored "Iron " is written.
            if (value.trimmed() == before)
                continue;
            // The entry carries the value as typed; the trimmed form serves only the comparison.
            entries.push_back({objectId, key, value});
            steps.push_back(UndoStep{UndoStep::Metadata{key, {{objectId, before}}}});
        }
        // Nothing changed counts as success, without a write, an undo step or an announcement.
        if (entries.empty())
            return true;
        tessarin::setMetadata(catalog, entries);
        // Remembered after the write, so a failed one leaves no step behind. One changed field
        // becomes a plain Metadata step; two or more are wrapped in a Batch, so that a single undo
        // takes back the whole call.
        model_.part<UndoModel>().remember(steps.size() == 1 ? steps.front()
                                                            : UndoStep{UndoStep::Batch{steps}});
        model_.part<CatalogChanges>().announce({{objectId}, Change::record});
    } catch (const std::exception& error) {
        fail(QStringLiteral("The field was not saved"), error);
        return false;
    }
    return true;
}

void RecordActions::addVocabTerm(const QString& vocab, const QString& term, const QString& field,
                                 qint64 objectId) {
    try {
        tessarin::addVocabTerm(model_.library().catalog(), vocab, term);
    } catch (const std::exception& error) {
        fail(QStringLiteral("The term was not added"), error);
        return;
    }
    // The term is already in the vocabulary and stays there if this second write fails;
    // setMetadata() has then set the failure line and the notice is withheld. A field that already
    // held the term gives true, so the notice still appears.
    if (setMetadata(objectId, field, term))
        model_.part<NoticeModel>().setNotice(QStringLiteral("Term added"));
}

void RecordActions::renameInCatalog(qint64 objectId, const QString& name) {
    const QString trimmed = name.trimmed();
    // A blank name is ignored without a message, and the object keeps the one it has.
    if (trimmed.isEmpty())
        return;
    try {
        renameObject(model_.library().catalog(), objectId, trimmed);
        done(QStringLiteral("Renamed"), {{objectId}, Change::name});
    } catch (const std::exception& error) {
        fail(QStringLiteral("Not renamed"), error);
    }
}

void RecordActions::analyzeColors(qint64 objectId) {
    // There is one flag for all objects: a request for a second object while the first is being
    // read is dropped, not queued.
    if (readingColors_)
        return;
    store(&RecordActions::changed, Field::readingColors, readingColors_, true);
    // The job holds its own share of the library, so the library outlives the read even if the
    // model lets go of it meanwhile.
    const std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    // No preview to read is not the same as a catalogue that failed: the second names its error.
    struct Outcome {
        bool written = false;
        std::optional<QString> error;
    };
    runInBackground(
        this,
        [library, objectId] {
            Outcome outcome;
            // Caught inside the job and carried back as text, so that the step after it can clear
            // the flag and name the error.
            try {
                outcome.written = tessarin::analyzeColors(*library, objectId);
            } catch (const std::exception& error) {
                outcome.error = QString::fromUtf8(error.what());
            }
            return outcome;
        },
        [this, objectId](Outcome outcome) {
            // Cleared for all three outcomes, written, no preview and failed; left set, it would
            // make each later call return at the guard.
            store(&RecordActions::changed, Field::readingColors, readingColors_, false);
            model_.part<CatalogChanges>().announce({{objectId}, Change::record});
            if (outcome.error)
                model_.part<NoticeModel>().setFailure(QStringLiteral("The colours could not be read: ") +
                                                      *outcome.error);
            else if (!outcome.written)
                model_.part<NoticeModel>().setFailure(
                    QStringLiteral("The colours could not be read — this object has no preview yet"));
        });
}

void RecordActions::openAdjacent(int delta) {
    const auto open = model_.part<SortModel>().grid().openObject;
    if (!open)
        return;
    const auto& cards = model_.part<SortModel>().grid().cards;
    auto position = [&](qint64 id) -> std::optional<int> {
        for (size_t i = 0; i < cards.size(); ++i)
            if (cards[i].id == id)
                return int(i);
        return std::nullopt;
    };
    std::optional<int> at = position(*open);
    if (!at) {
        // An open view may have no card of its own; the card of its hero then marks its place in
        // the grid.
        try {
            at = position(heroOf(model_.library().catalog(), *open));
        } catch (const std::exception& error) {
            qCWarning(uiLog) << "The open object's place in the grid could not be read:" << error.what();
            return;
        }
    }
    if (!at)
        return;
    const int target = *at + delta;
    // The ends do not wrap: with 10 cards and the one at index 9 open, a delta of 1 gives 10 and
    // nothing opens, and neither does -1 from index 0.
    if (target < 0 || target >= int(cards.size()))
        return;
    // Opening resets the edit tools; the tab the user is on stays, without passing through another.
    model_.part<SortState>().openOn(cards[size_t(target)].id, model_.part<EditModel>().edit().editTab);
}

} // namespace tessarin
