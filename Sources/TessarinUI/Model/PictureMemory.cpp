#include "TessarinUI/Model/PictureMemory.h"

#include "TessarinCore/Chart/DevelopCache.h"
#include "TessarinCore/Picture/LargeBuffers.h"
#include "TessarinCore/Picture/PictureCache.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Window/WindowState.h"

namespace tessarin {

PictureMemory::PictureMemory(AppModel& model) : ModelPart(model) {}

void PictureMemory::subscribe() {
    auto& window = model_.part<WindowState>();
    shown_ = window.step();
    connect(&window, &WindowState::changed, this, [this](WindowState::Field field) {
        if (field == WindowState::Field::step)
            stepShown(model_.part<WindowState>().step());
    });
}

void PictureMemory::stepShown(Step step) {
    const Step left = shown_;
    shown_ = step;
    if (left == Step::edit && step != Step::edit)
        release();
}

void PictureMemory::release() {
    // Developments still running hold their own references; what they keep is let go on the next
    // leave.
    model_.part<EditModel>().developCache().clear();
    model_.pictures().forgetLarger(sharedLargest);
    releaseFreedMemory();
}

} // namespace tessarin
