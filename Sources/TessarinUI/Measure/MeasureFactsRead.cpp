#include "TessarinUI/Measure/MeasureFactsRead.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinUI/Kit/UiLog.h"

namespace tessarin {

std::optional<MeasureFacts> readMeasureFacts(const TessarinLibrary& library, qint64 objectId) {
    try {
        return measureFacts(library.catalog(), objectId);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The object's measurements could not be read:" << error.what();
        return std::nullopt;
    }
}

} // namespace tessarin
