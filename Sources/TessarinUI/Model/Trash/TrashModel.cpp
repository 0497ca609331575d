/*
 * Moves the selected objects to the library's trash and then, if the user agrees, their originals
 * to the system Trash. trashSelection does the move at once and counts the originals in the
 * background; a count above zero becomes the question in trashAsk. confirmTrashOriginals or
 * keepOriginals ends that question. lastTrashed ties the steps together: the count is used only
 * while lastTrashed still names the same objects, and catalogWritten clears it when one of them
 * comes back.
 */
#include "TessarinUI/Model/Trash/TrashModel.h"

#include "TessarinCatalog/Library/LibraryTrash.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"

#include <QDateTime>
#include <algorithm>
#include <set>

namespace tessarin {

namespace {

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// How many originals can follow, or the error's text.
struct Trashable {
    // The background job sets exactly one of the two, so count may be dereferenced once error is
    // known to be empty.
    std::optional<int> count;
    std::optional<QString> error;
};

} // namespace

void TrashModel::subscribe() {
    connect(&model_.part<CatalogChanges>(), &CatalogChanges::written, this,
            [this](const ChangeSet& changes) { catalogWritten(changes); });
}

// The last trashed objects coming back (the move undone) end the question about their originals
// and the notice; objects arriving otherwise (an import, a capture) leave both.
void TrashModel::catalogWritten(const ChangeSet& changes) {
    if (!(changes.what & Change::presence))
        return;
    const std::set<qint64> back(changes.ids.begin(), changes.ids.end());
    // One returning object is enough: with 4 and 7 trashed last, a write that names only 7 ends
    // both the question and the notice.
    const auto anyBack = [&back](const std::vector<qint64>& ids) {
        return std::any_of(ids.begin(), ids.end(), [&back](qint64 id) { return back.count(id) > 0; });
    };
    if (state_.trashAsk && anyBack(state_.trashAsk->ids))
        set(Field::trashAsk, state_.trashAsk, std::optional<TrashAsk>());
    if (anyBack(state_.lastTrashed))
        set(Field::lastTrashed, state_.lastTrashed, std::vector<qint64>());
}

void TrashModel::trashSelection() {
    SortModel& sort = model_.part<SortModel>();
    const std::vector<qint64> ids(sort.grid().selection.begin(), sort.grid().selection.end());
    if (ids.empty())
        return;
    try {
        moveToTrash(model_.library().catalog(), ids, QDateTime::currentDateTimeUtc());
    } catch (const std::exception& error) {
        model_.part<NoticeModel>().setFailure(QStringLiteral("Nothing was moved to the trash: ") +
                                              errorText(error));
        return;
    }
    // Reached only when the move succeeded, so a failed move leaves the history, the selection and
    // lastTrashed as they were.
    model_.part<UndoModel>().remember(UndoStep{UndoStep::Trash{ids}});
    sort.setSelection({});
    // Announced before lastTrashed takes the new ids: catalogWritten reads a presence write naming
    // ids in lastTrashed as their return and would clear them again.
    model_.part<CatalogChanges>().announce({ids, Change::presence});
    set(Field::lastTrashed, state_.lastTrashed, ids);
    // The job holds its own shared pointer, so the library outlives the work even if the model
    // lets go of it.
    const std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    runInBackground(
        this, state_.trashAskWork,
        [library, ids] {
            Trashable found;
            // Errors are carried back as text, because the notice is set by the second function
            // and not by the background work.
            try {
                found.count = int(trashableOriginals(library->catalog(), ids).size());
            } catch (const std::exception& e) {
                found.error = errorText(e);
            }
            return found;
        },
        [this, ids](Trashable found) {
            // The notice may have been dismissed, the move undone or another selection trashed
            // while the count ran; the answer then belongs to no current notice and is dropped.
            if (state_.lastTrashed != ids)
                return;
            if (found.error)
                model_.part<NoticeModel>().setFailure(
                    QStringLiteral("Could not tell whether the originals can go to the Trash: ") +
                    *found.error);
            else if (*found.count > 0)
                set(Field::trashAsk, state_.trashAsk, std::optional<TrashAsk>(TrashAsk{ids, *found.count}));
        });
}

void TrashModel::confirmTrashOriginals() {
    if (!state_.trashAsk)
        return;
    // Copied before the question is cleared, since clearing it destroys the list inside trashAsk.
    // Clearing it first also means a second confirmation finds no question and returns.
    const std::vector<qint64> ids = state_.trashAsk->ids;
    set(Field::trashAsk, state_.trashAsk, std::optional<TrashAsk>());
    const std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    struct Moved {
        std::optional<int> count;
        std::optional<QString> error;
    };
    runInBackground(
        this,
        [library, ids] {
            Moved moved;
            try {
                moved.count = trashOriginals(*library, ids);
            } catch (const std::exception& e) {
                moved.error = errorText(e);
            }
            return moved;
        },
        [this](Moved moved) {
            NoticeModel& notices = model_.part<NoticeModel>();
            // The error is tested first because count is empty in that case. A count of 1 gives "1
            // original moved to the Trash", a count of 3 gives "3 originals moved to the Trash".
            if (moved.error)
                notices.setFailure(QStringLiteral("No original was moved to the Trash: ") + *moved.error);
            else if (*moved.count == 0)
                notices.setFailure(QStringLiteral("No original could be moved to the Trash"));
            else
                notices.setNotice(QStringLiteral("%1 original%2 moved to the Trash")
                                      .arg(*moved.count)
                                      .arg(*moved.count == 1 ? QString() : QStringLiteral("s")));
        });
}

// Only the question ends; lastTrashed and the undo step stay, so the objects can still be brought
// back.
void TrashModel::keepOriginals() {
    set(Field::trashAsk, state_.trashAsk, std::optional<TrashAsk>());
}

// Emptying lastTrashed also makes a count that is still running drop its answer, so no question
// appears after the notice is dismissed.
void TrashModel::dismissTrashNotice() {
    set(Field::lastTrashed, state_.lastTrashed, std::vector<qint64>());
}

} // namespace tessarin
