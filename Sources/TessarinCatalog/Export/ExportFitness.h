#pragma once

#include "TessarinCatalog/Assessment/ExportTarget.h"
#include "TessarinCore/Assessment/AssessmentLevels.h"
#include "TessarinCore/Assessment/Standards.h"
#include "TessarinCore/Assessment/Validation.h"
#include "TessarinCore/Metadata/Metadata.h"

#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tessarin {

class Catalog;
class TessarinLibrary;

// What one object's picture is fit for before an export: its file checks, the minimum record fields
// still empty and, for flat originals, its grades against the imaging standards.
struct ExportFitness {
    qint64 id = 0;
    // "TIFF", "JPEG", another format upper-cased, or "Unknown".
    QString format;
    std::optional<int> bitDepth;
    std::map<CheckResult::Key, LightOrPending> light;
    LightOrPending overall = LightOrPending::green;
    // Labels of the minimum fields the record leaves empty, in the minimum's order.
    std::vector<QString> missing;
    // The assessment of the picture the target writes; none without a library or an original.
    std::optional<Assessment::Result> assessment;
    std::vector<Standards::Grade> grades;

    // The six fields every export record should have: a label and the keys any of which fills it.
    static const std::vector<std::pair<QString, std::vector<QString>>>& minimum();
    static std::vector<QString> missingIn(const std::map<QString, QString>& values);
    // (total, filled) of the required fields among the given ones plus the six minimum fields.
    static std::pair<int, int> metadataCount(const std::vector<MetadataField>& fields,
                                             const std::map<QString, QString>& values);

    bool operator==(const ExportFitness&) const = default;
};

struct ExportFitnessOptions {
    // The required fields counted; none: each object's own record theme.
    std::optional<std::vector<MetadataField>> requiredFields;
    // The target whose written picture is graded.
    std::optional<ExportTarget> target;
    // Grade the pictures against the imaging standards (the flat-originals setting).
    bool flatOriginals = false;
    // Assess each picture with the readings kept so far (nothing is queued for measuring).
    std::shared_ptr<TessarinLibrary> library;
};

// One verdict per object whose original's technical facts can be read, in the order of the ids.
// Never throws.
std::vector<ExportFitness> exportFitness(const Catalog& catalog, const std::vector<qint64>& ids,
                                         const ExportFitnessOptions& options = {});

} // namespace tessarin
