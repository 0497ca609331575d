#pragma once

#include "TessarinUI/Model/ModelTypes.h"

namespace tessarin {

struct ExportStepState {
    ExportScope exportScope = ExportScope::all;
};

} // namespace tessarin
