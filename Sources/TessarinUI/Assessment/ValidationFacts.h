#pragma once

#include "TessarinCatalog/Assessment/ExportTarget.h"
#include "TessarinCatalog/Capture/CaptureCatalog.h"
#include "TessarinCatalog/Export/FileCarries.h"
#include "TessarinCatalog/Pictures/ImageTechnicals.h"
#include "TessarinCore/Assessment/AssessmentLevels.h"
#include "TessarinCore/Assessment/Standards.h"

#include <memory>
#include <optional>
#include <vector>

namespace tessarin {

class TessarinLibrary;
class UserDefaults;

// What the validation rows of one object show, read together away from the window: the catalogue,
// the kept readings and the original on its drive may each take their time.
struct ValidationFacts {
    std::optional<ImageTechnicals> technicals;
    int requiredTotal = 0;
    int requiredFilled = 0;
    std::optional<double> pxPerMm;
    std::optional<CaptureTransport> transport;
    std::optional<Assessment::Result> assessment;
    std::vector<CarriedRow> carried;
    // Read only with the flat-originals setting on.
    std::optional<Standards::Input> standards;
    std::vector<Standards::Grade> grades;
};

// A part that cannot be read counts as nothing known; the reason goes to the log. Callable from any
// thread.
ValidationFacts readValidationFacts(const std::shared_ptr<TessarinLibrary>& library,
                                    const UserDefaults& defaults, qint64 objectId,
                                    std::optional<ExportTarget> target, bool flatOriginals);

} // namespace tessarin
