/*
 * Gathers what the validation rows need to know about one object into a single ValidationFacts.
 * Reads made through validationRead stand apart from one another, so one that throws leaves its
 * own part empty and the next still runs. The record and its theme are read only to count the
 * required fields, and the standards parts are filled only when flatOriginals is set.
 */
#include "TessarinUI/Assessment/ValidationFacts.h"

#include "TessarinCatalog/Assessment/AssessmentReading.h"
#include "TessarinCatalog/Assessment/StandardsInputs.h"
#include "TessarinCatalog/Export/ExportFitness.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Scale/PpiAtObject.h"
#include "TessarinCatalog/Themes/RecordForm.h"
#include "TessarinCatalog/Themes/RecordTheme.h"
#include "TessarinUI/Kit/UiLog.h"

namespace tessarin {

namespace {

// On an exception the result is the default value of whatever `read` returns, such as an empty map
// or vector; `what` names the part in the log.
template <typename Read> auto validationRead(const char* what, Read read) -> decltype(read()) {
    try {
        return read();
    } catch (const std::exception& error) {
        qCWarning(uiLog).noquote() << "The validation rows could not read" << what << ":" << error.what();
        return {};
    }
}

} // namespace

ValidationFacts readValidationFacts(const std::shared_ptr<TessarinLibrary>& library,
                                    const UserDefaults& defaults, qint64 objectId,
                                    std::optional<ExportTarget> target, bool flatOriginals) {
    const Catalog& catalog = library->catalog();
    ValidationFacts facts;
    facts.technicals =
        validationRead("the technical facts", [&] { return imageTechnicals(catalog, objectId); });
    const std::map<QString, QString> values =
        validationRead("the record", [&] { return metadataValues(catalog, objectId); });
    const std::vector<MetadataField> fields = validationRead(
        "the record theme", [&] { return RecordForm::fields(tessarin::theme(catalog, objectId)); });
    // The order in the tie matters: the total comes first, the filled count second.
    std::tie(facts.requiredTotal, facts.requiredFilled) = ExportFitness::metadataCount(fields, values);
    facts.pxPerMm = validationRead("the resolution", [&]() -> std::optional<double> {
        // A known ppi wins and is turned into pixels per millimetre: 300 ppi / 25.4 is about 11.8.
        // Only without one is the full-size figure asked for, which needs no conversion.
        if (const std::optional<double> ppi = ppiAtObject(catalog, objectId))
            return *ppi / 25.4;
        return fullSizePxPerMm(catalog, objectId);
    });
    facts.transport = validationRead("the arrival", [&] { return captureTransport(catalog, objectId); });
    facts.assessment =
        validationRead("the assessment", [&] { return assessment(library, objectId, target, true); });
    facts.carried = fileCarries(*library, objectId, target);
    if (flatOriginals) {
        facts.standards =
            validationRead("the standards input", [&] { return standardsInput(catalog, objectId, target); });
        facts.grades = validationRead(
            "the standards grades", [&] { return flatOriginalGrades(*library, defaults, objectId, target); });
    }
    return facts;
}

} // namespace tessarin
