#include "TessarinUI/Edit/EditModel.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Assessment/AssessmentReadings.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/StoredPreferences.h"

namespace tessarin {

EditModel::EditModel(AppModel& model) : ModelPart(model) {
    const UserDefaults& defaults = model.defaults();
    state_.showClipping = boolRead(defaults, QStringLiteral("showClipping"));
    state_.flatOriginals = boolRead(defaults, QStringLiteral("flatOriginals"));
    state_.showFocusMap = boolRead(defaults, QStringLiteral("showFocusMap"));

    AssessmentReadings& readings = model.library().assessmentReadings();
    readings.setMeasuresInBackground(true);
    // Readings arrive on the measuring thread; the tick is raised on the main thread while this
    // model lives.
    QPointer<QObject> self(this);
    readings.setOnMeasured([this, self](qint64) {
        handBack(self, nullptr, [this] {
            store(&EditModel::changed, Field::assessmentTick, state_.assessmentTick,
                  state_.assessmentTick + 1);
        });
    });
}

EditModel::~EditModel() = default;

void EditModel::subscribe() {
    connect(&model_.part<CatalogChanges>(), &CatalogChanges::written, this,
            [this](const ChangeSet& changes) { catalogWritten(changes); });
}

void EditModel::catalogWritten(const ChangeSet& changes) {
    if (changes.what & (Change::record | Change::name | Change::grouping))
        store(&EditModel::changed, Field::recordTick, state_.recordTick, state_.recordTick + 1);
}

void EditModel::setPresentationDraft(const Presentation& draft) {
    store(&EditModel::changed, Field::presentationDraft, state_.presentationDraft, draft);
}

} // namespace tessarin
