#pragma once

#include "TessarinUI/Model/ModelPart.h"
#include "TessarinUI/Model/ModelTypes.h"

#include <optional>

namespace tessarin {

// Gives back the memory of the pictures only the edit step shows once the user leaves it: its
// developed photograph and mask, and the large previews in the shared picture cache, then the pages
// the allocator keeps of them. Coming back develops and decodes them again. The pages an import, an
// export run, the canvases' cut-outs or the last photograph's work left free go back as well, when
// the import or the run ends, when the user leaves the canvases and when the edit step opens another
// photograph: the allocator keeps them otherwise, and the next photograph's work then stands on top
// of them.
class PictureMemory : public ModelPart {
    Q_OBJECT
public:
    // The largest previews the other steps show; larger ones are the edit step's own.
    static constexpr int sharedLargest = 1024;

    explicit PictureMemory(AppModel& model);
    void subscribe() override;

private:
    void stepShown(Step step);
    void objectOpened(std::optional<qint64> id);
    void release();
    // Hands the allocator's free pages back on a pool thread: going through a heap of several hundred
    // megabytes takes tens of milliseconds.
    void releaseFreedPagesSoon();

    Step shown_ = Step::sort;
    std::optional<qint64> opened_; // the last photograph opened
};

} // namespace tessarin
