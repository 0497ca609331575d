// The export window's two keyed reads (the plan with the companions, names and embargoes of the
// chosen objects; the fitness and rights of the shown ones) and the snapshot's read of everything
// at once. A read applies only while the choice it was read for is still the current one.
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/CollectionManagement/DayDates.h"
#include "TessarinCatalog/CollectionManagement/Embargoes.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/ObjectLookups.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinUI/Export/ExportGallery.h"
#include "TessarinUI/Export/ExportRunBar.h"
#include "TessarinUI/Export/ExportView.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/Record/RecordThemes.h"

#include <QHash>

namespace tessarin {

namespace {

// A failed query gives an empty value; the window goes on with it and says nothing.
template <typename Query> auto exportReadOrEmpty(const char* what, Query query) -> decltype(query()) {
    // Only exceptions derived from std::exception become an empty value; anything else passes on
    // to the caller. The query's result type must be constructible from empty braces, as the maps
    // and vectors read here are.
    try {
        return query();
    } catch (const std::exception& error) {
        qCWarning(uiLog).noquote() << "The export window could not read" << what << ":" << error.what();
        return {};
    }
}

// Folds one value into the running key. The seed is shifted and added in on each call, so the
// order of the calls matters: a key has to mix its parts in the same order every time to be
// comparable with the last one.
void exportKeyMix(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// The key starts from the length and takes the ids in list order, so a reordered list counts as a
// change too, not only an added or removed id.
std::size_t exportKeyOf(const std::vector<qint64>& ids) {
    std::size_t seed = ids.size();
    for (qint64 id : ids)
        exportKeyMix(seed, std::hash<qint64>{}(id));
    return seed;
}

std::size_t exportKeyOf(const ExportParts& parts) {
    // Each switch has a bit of its own, which keeps the eight combinations apart: angles and
    // attachments without fragments give 1 | 4 = 5. The two left-out lists are mixed in one after
    // the other, so leaving out object 7 and leaving out attachment 7 are different inputs.
    std::size_t seed = (parts.angles ? 1 : 0) | (parts.fragments ? 2 : 0) | (parts.attachments ? 4 : 0);
    exportKeyMix(seed,
                 exportKeyOf(std::vector<qint64>(parts.leftOutObjects.begin(), parts.leftOutObjects.end())));
    exportKeyMix(seed, exportKeyOf(std::vector<qint64>(parts.leftOutAttachments.begin(),
                                                       parts.leftOutAttachments.end())));
    return seed;
}

// The set sorts the ids and drops duplicates: chosen 9, 4 with planned 4, 12 gives 4, 9, 12. With
// an empty plan the chosen ids remain, so the reads that follow still have objects to ask for.
std::vector<qint64> widerSet(const std::vector<qint64>& chosen, const std::vector<ExportItem>& plan) {
    std::set<qint64> all(chosen.begin(), chosen.end());
    for (const ExportItem& item : plan)
        all.insert(item.id);
    return {all.begin(), all.end()};
}

std::set<qint64> withRights(const std::map<qint64, QString>& rights) {
    std::set<qint64> licensed;
    for (const auto& [id, value] : rights) {
        // Only spaces and tabs are trimmed: a line break counts as a statement.
        qsizetype start = 0;
        // The value is narrowed by two positions rather than copied. A space and a tab move start
        // from 0 to 2, where it meets end, and the id is left out; a value that is empty or absent
        // of other characters ends the same way.
        qsizetype end = value.size();
        while (start < end && (value[start] == ' ' || value[start] == '\t'))
            ++start;
        while (end > start && (value[end - 1] == ' ' || value[end - 1] == '\t'))
            --end;
        if (end > start)
            licensed.insert(id);
    }
    return licensed;
}

// Shared by the background read and the snapshot's read, so that both look at the same field.
const QString kRightsField = QStringLiteral("dc:rights");

} // namespace

// Compares two keys with those of the last reads and starts only the reads whose inputs changed.
// The reads land later, so the run bar and the gallery are first given the data already in the
// state.
void ExportView::refresh() {
    ExportModel& exporting = model_.part<ExportModel>();
    const ExportStepState& choices = exporting.exportStep();
    const EditStepState& edit = model_.part<EditModel>().edit();

    const std::vector<qint64> chosen = exporting.exportIDs();
    std::size_t planKey = exportKeyOf(chosen);
    exportKeyMix(planKey, exportKeyOf(choices.exportParts));
    // The record tick makes every record write reread the plan, whichever object it touched. The
    // fitness key below takes the narrower shownWrites_ instead.
    exportKeyMix(planKey, std::hash<qint64>{}(edit.recordTick));
    if (planKey_ != planKey) {
        // The key is stored before the read starts, so another refresh with the same inputs does
        // not start it again while the first is still running.
        planKey_ = planKey;
        readPlan(chosen);
    }

    // A record tick no write announced came from a write that named no objects: it may touch any.
    if (edit.recordTick != recordTickSeen_) {
        // With tick 5 seen and 6 now current, an announced tick of 6 leaves shownWrites_ alone
        // here, while one still at 5 raises it, which changes the fitness key and rereads the
        // shown objects.
        if (edit.recordTick != recordTickAnnounced_)
            ++shownWrites_;
        recordTickSeen_ = edit.recordTick;
    }
    const std::vector<qint64> shown = shownIDs();
    std::size_t fitnessKey = exportKeyOf(shown);
    exportKeyMix(fitnessKey, std::hash<qint64>{}(shownWrites_));
    exportKeyMix(fitnessKey, std::hash<int>{}(model_.part<RecordThemes>().themesTick()));
    exportKeyMix(fitnessKey, qHash(exportTarget::rawValue(choices.exportTarget)));
    exportKeyMix(fitnessKey, std::hash<qint64>{}(edit.assessmentTick));
    exportKeyMix(fitnessKey, edit.flatOriginals ? 1 : 2);
    if (fitnessKey_ != fitnessKey) {
        fitnessKey_ = fitnessKey;
        readFitness(shown);
    }

    storeLeftOut();
    runBar_->setFacts(state_.plan, state_.embargoes, readiness(), checking());
    // The pinned group is passed on only while nothing is lit.
    gallery_->setInputs({shown, state_.lit ? state_.lit : state_.pinned, state_.partsIndex,
                         state_.fitnessIndex, state_.planIndex});
    emit shownChanged();
}

void ExportView::readPlan(const std::vector<qint64>& chosen) {
    struct PlanRead {
        std::vector<ExportItem> plan;
        std::map<qint64, ObjectExportParts> parts;
        std::map<qint64, QString> names;
        std::map<qint64, QString> embargoes;
    };
    // The worker holds its own share of the library, so the catalog it reads stays alive until the
    // read is done.
    const std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    const ExportParts parts = model_.part<ExportModel>().exportStep().exportParts;
    runInBackground(
        this, planLane_,
        [library, chosen, parts] {
            const Catalog& catalog = library->catalog();
            PlanRead read;
            read.plan = exportReadOrEmpty("the plan", [&] { return exportPlan(catalog, chosen, parts); });
            // The plan has to be read first: it can bring in objects that were not chosen, and
            // their companions, names and embargoes are needed too.
            const std::vector<qint64> wider = widerSet(chosen, read.plan);
            read.parts = exportReadOrEmpty("the companions", [&] { return exportParts(catalog, wider); });
            read.names = exportReadOrEmpty("the file names", [&] { return filenames(catalog, wider); });
            read.embargoes = exportReadOrEmpty("the embargoes",
                                               [&] { return embargoes(catalog, wider, DayDates::today()); });
            return read;
        },
        [this, chosen, parts](PlanRead read) {
            const ExportModel& exporting = model_.part<ExportModel>();
            // The choice may have changed while the read ran. A result for another choice is
            // dropped whole, so the plan never lands beside companions or names of a different
            // choice.
            if (chosen != exporting.exportIDs() || !(parts == exporting.exportStep().exportParts))
                return;
            // The index copies from the plan, so it must be built before the next line moves the
            // plan away. The same holds for the fitness below.
            state_.planIndex = exportWindow::index(read.plan, &ExportItem::id);
            state_.plan = std::move(read.plan);
            state_.partsIndex = std::move(read.parts);
            state_.names = std::move(read.names);
            state_.embargoes = std::move(read.embargoes);
            refreshSoon_->schedule();
        });
}

void ExportView::readFitness(const std::vector<qint64>& shown) {
    struct FitnessRead {
        std::vector<ExportFitness> fitness;
        std::map<qint64, QString> rights;
    };
    state_.reading = true;
    const std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    // The target and the flat originals setting are copied here, before the work goes to the
    // background, so the worker need not look at the model's parts.
    ExportFitnessOptions options;
    options.target = model_.part<ExportModel>().exportStep().exportTarget;
    options.flatOriginals = model_.part<EditModel>().edit().flatOriginals;
    options.library = library;
    runInBackground(
        this, fitnessLane_,
        [library, shown, options] {
            FitnessRead read;
            read.fitness = exportFitness(library->catalog(), shown, options);
            read.rights = exportReadOrEmpty("the rights statements", [&] {
                return metadataValue(library->catalog(), kRightsField, shown);
            });
            return read;
        },
        [this, shown](FitnessRead read) {
            // A newer read, started when the shown objects changed, clears `reading` itself.
            if (shown != shownIDs())
                return;
            state_.licensed = withRights(read.rights);
            state_.fitnessIndex = exportWindow::index(read.fitness, &ExportFitness::id);
            state_.fitness = std::move(read.fitness);
            state_.reading = false;
            refreshSoon_->schedule();
        });
}

// Does the work of both reads on the calling thread and writes straight into the state, so the
// data is there when it returns. It leaves the two keys as they are and schedules no refresh.
void ExportView::readEverythingNow() {
    const Catalog& catalog = model_.library().catalog();
    const ExportModel& exporting = model_.part<ExportModel>();
    const std::vector<qint64> chosen = exporting.exportIDs();
    state_.plan = exportReadOrEmpty(
        "the plan", [&] { return exportPlan(catalog, chosen, exporting.exportStep().exportParts); });
    state_.planIndex = exportWindow::index(state_.plan, &ExportItem::id);
    const std::vector<qint64> wider = widerSet(chosen, state_.plan);
    state_.partsIndex = exportReadOrEmpty("the companions", [&] { return exportParts(catalog, wider); });
    state_.names = exportReadOrEmpty("the file names", [&] { return filenames(catalog, wider); });
    state_.embargoes =
        exportReadOrEmpty("the embargoes", [&] { return embargoes(catalog, chosen, DayDates::today()); });
    // Judges the planned objects, pulled-in ones included, and falls back to the chosen ones when
    // the plan is empty, be it because nothing is planned or because its query failed.
    std::vector<qint64> judged;
    for (const ExportItem& item : state_.plan)
        judged.push_back(item.id);
    if (judged.empty())
        judged = chosen;
    ExportFitnessOptions options;
    options.target = exporting.exportStep().exportTarget;
    options.flatOriginals = model_.part<EditModel>().edit().flatOriginals;
    options.library = model_.sharedLibrary();
    state_.fitness = exportFitness(catalog, judged, options);
    state_.fitnessIndex = exportWindow::index(state_.fitness, &ExportFitness::id);
    state_.licensed = withRights(exportReadOrEmpty(
        "the rights statements", [&] { return metadataValue(catalog, kRightsField, judged); }));
}

} // namespace tessarin
