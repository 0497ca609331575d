#pragma once

#include "TessarinCatalog/Assessment/ExportTarget.h"
#include "TessarinCatalog/Export/ExportCallbacks.h"

#include <QString>
#include <memory>
#include <mutex>
#include <vector>

namespace tessarin {

class TessarinLibrary;
struct ExportRecord;

// The LIDO records of one run gathered to be written as one wrap file, in the order added.
class LidoGathered {
public:
    void add(QString record);
    std::vector<QString> records() const;

private:
    mutable std::mutex lock_;
    std::vector<QString> records_;
};

// The record files of a selection: one CSV for all, or one file per object named by its uid. Only a
// failed CSV write throws; every other failure is counted.
ExportSummary exportFiles(const TessarinLibrary& library, const std::vector<qint64>& ids, ExportTarget target,
                          const QString& folder, bool scaleBar, LidoFiles lido,
                          const ExportProgressCallback& progress = {});

// One object's record file; for LIDO also the pictures and the original's copy it lists, their names
// given `lidoPrefix` inside a gathered record. True when the object counts as written. Throws when a
// step fails.
bool writeRecordFile(const TessarinLibrary& library, const ExportRecord& record, ExportTarget target,
                     const QString& folder, bool scaleBar, LidoFiles lido, const QString& lidoPrefix,
                     const std::shared_ptr<LidoGathered>& gathered, const ExportReport& report);

// The name of the single file of a CSV export.
inline constexpr const char* kExportCsvName = "tessarin-export.csv";

} // namespace tessarin
