/*
 * Holds the edit step's state and turns events from elsewhere into `changed` signals that name the
 * field that moved. Switches are read from the stored defaults at construction; after that,
 * finished measurements raise `assessmentTick` and catalogue writes raise `recordTick`. The ticks
 * are plain counters: a new value says only that something should be read again. Linking a
 * reference card goes the other way, writing to the catalogue, then recording an undo step and
 * announcing the change.
 */
#include "TessarinUI/Edit/EditModel.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Pictures/ReferenceCards.h"
#include "TessarinCore/Assessment/AssessmentReadings.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/StoredPreferences.h"
#include "TessarinUI/Undo/UndoModel.h"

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
    // The measured object's id is dropped, so a reading for any object raises the tick.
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
    // One of these bits is enough, and a change set carrying several still raises the tick once.
    if (changes.what & (Change::record | Change::name | Change::grouping))
        store(&EditModel::changed, Field::recordTick, state_.recordTick, state_.recordTick + 1);
}

void EditModel::setPresentationDraft(const Presentation& draft) {
    store(&EditModel::changed, Field::presentationDraft, state_.presentationDraft, draft);
}

int EditModel::offerCardToSitting(qint64 card, qint64 object, bool replace) {
    const Catalog& catalog = model_.library().catalog();
    try {
        const std::optional<QString> day = captureDay(catalog, object);
        // Without a capture day the sitting is the given object alone.
        const std::vector<qint64> sitting =
            day ? objectsCapturedOn(catalog, *day) : std::vector<qint64>{object};
        const std::map<qint64, qint64> links = referenceCardIDs(catalog, sitting);
        std::vector<qint64> linked;
        std::vector<ReferenceCardLink> before;
        for (qint64 id : sitting) {
            const auto link = links.find(id);
            const std::optional<qint64> current =
                link == links.end() ? std::nullopt : std::optional<qint64>(link->second);
            // With card 2 and objects 5 (card 2), 6 (card 3) and 7 (none), only 7 is linked;
            // `replace` adds 6.
            if (current == card || (current && !replace))
                continue;
            linked.push_back(id);
            // Keeps the earlier card, or none, for undo.
            before.push_back({id, current});
        }
        // Nothing to link leaves no undo step and no announcement.
        if (linked.empty())
            return 0;
        // Written first: if this throws, neither the undo step nor the announcement below happens.
        setReferenceCard(catalog, card, linked);
        model_.part<UndoModel>().remember(UndoStep{UndoStep::CardLinks{std::move(before)}});
        model_.part<CatalogChanges>().announce({linked, Change::pictures});
        return int(linked.size());
    } catch (const std::exception& error) {
        model_.part<NoticeModel>().setFailure(QStringLiteral("The reference card could not be given to the "
                                                             "sitting: ") +
                                              QString::fromUtf8(error.what()));
        return 0;
    }
}

void EditModel::bumpRecordTick() {
    store(&EditModel::changed, Field::recordTick, state_.recordTick, state_.recordTick + 1);
}

} // namespace tessarin
