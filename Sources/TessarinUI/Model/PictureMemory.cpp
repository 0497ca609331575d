/*
 * Listens to the window, import, export and sort parts and decides from their changes when picture
 * memory goes back. Leaving the edit step drops cached pictures first and then the freed pages;
 * the other occasions hand back freed pages only. `shown_` and `opened_` remember the last step
 * and photograph, because the signals tell which field changed but not its earlier value.
 */
#include "TessarinUI/Model/PictureMemory.h"

#include "TessarinCore/Chart/DevelopCache.h"
#include "TessarinCore/Picture/LargeBuffers.h"
#include "TessarinCore/Picture/PictureCache.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/Import/ImportModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <utility>

namespace tessarin {

PictureMemory::PictureMemory(AppModel& model) : ModelPart(model) {}

void PictureMemory::subscribe() {
    auto& window = model_.part<WindowState>();
    // Read before any change arrives, so the first one is compared with the step really shown.
    shown_ = window.step();
    connect(&window, &WindowState::changed, this, [this](WindowState::Field field) {
        if (field == WindowState::Field::step)
            stepShown(model_.part<WindowState>().step());
    });
    auto& imports = model_.part<ImportModel>();
    connect(&imports, &ImportModel::changed, this, [this](ImportModel::Field field) {
        // Progress changes many times during an import; only a change seen once it is no longer
        // importing counts.
        if (field == ImportModel::Field::importProgress && !model_.part<ImportModel>().isImporting())
            releaseFreedPagesSoon();
    });
    auto& exports = model_.part<ExportModel>();
    connect(&exports, &ExportModel::changed, this, [this](ExportModel::Field field) {
        if (field == ExportModel::Field::exportBusy && !model_.part<ExportModel>().exportStep().exportBusy)
            releaseFreedPagesSoon();
    });
    auto& sort = model_.part<SortModel>();
    opened_ = sort.grid().openObject;
    connect(&sort, &SortModel::changed, this, [this](SortModel::Field field) {
        if (field == SortModel::Field::openObject)
            objectOpened(model_.part<SortModel>().grid().openObject);
    });
}

// Edit to sort runs the full `release()`, canvases to edit returns freed pages only, and sort to
// edit does nothing.
void PictureMemory::stepShown(Step step) {
    const Step left = shown_;
    shown_ = step;
    if (left == Step::edit && step != Step::edit)
        release();
    else if (left == Step::canvases && step != Step::canvases)
        releaseFreedPagesSoon();
}

// Closing a photograph leaves `opened_` alone, so the next one is compared with the last really
// opened: 7, none, 7 releases nothing, while 7, none, 9 does if the edit step is shown.
void PictureMemory::objectOpened(std::optional<qint64> id) {
    if (!id)
        return;
    const std::optional<qint64> last = std::exchange(opened_, id);
    if (last && last != id && shown_ == Step::edit)
        releaseFreedPagesSoon();
}

void PictureMemory::releaseFreedPagesSoon() {
    runInBackground(
        this, [] { releaseFreedMemory(); }, [] {});
}

void PictureMemory::release() {
    // Developments still running hold their own references; what they keep is let go on the next
    // leave.
    model_.part<EditModel>().developCache().clear();
    // Must come before the pages are handed back: memory the caches still hold is not free yet.
    model_.pictures().forgetLarger(sharedLargest);
    releaseFreedPagesSoon();
}

} // namespace tessarin
