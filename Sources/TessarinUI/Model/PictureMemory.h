#pragma once

#include "TessarinUI/Model/ModelPart.h"
#include "TessarinUI/Model/ModelTypes.h"

namespace tessarin {

// Gives back the memory of the pictures only the edit step shows once the user leaves it: its
// developed photograph and mask, and the large previews in the shared picture cache, then the pages
// the allocator keeps of them. Coming back develops and decodes them again.
class PictureMemory : public ModelPart {
    Q_OBJECT
public:
    // The largest previews the other steps show; larger ones are the edit step's own.
    static constexpr int sharedLargest = 1024;

    explicit PictureMemory(AppModel& model);
    void subscribe() override;

private:
    void stepShown(Step step);
    void release();

    Step shown_ = Step::sort;
};

} // namespace tessarin
