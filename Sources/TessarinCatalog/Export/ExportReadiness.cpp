/*
 * Sorts chosen objects into blocked, with reservations and ready for a given export target, and
 * gives the reasons with the ids each one concerns. The target is first mapped to its purpose
 * through a static table, and the purpose decides which checks run. Each check collects ids into a
 * reason, and the three sets are then derived from the reasons, blocked before reservations, so an
 * object lands in exactly one of them. Afterwards overridable and leftOut work from the blocked
 * set and the reasons alone, without the fitness entries.
 */
#include "TessarinCatalog/Export/ExportReadiness.h"

#include "TessarinCatalog/Export/ExportFitness.h"

#include <algorithm>

namespace tessarin {

namespace {

using State = ExportReadiness::State;
using Reason = ExportReadiness::Reason;

// One purpose with its texts and targets. The accessors read id and symbol as Latin-1 but title
// and subtitle as UTF-8, so other characters belong in the latter two.
struct PurposeRow {
    ExportPurpose purpose;
    const char* id;
    const char* title;
    const char* subtitle;
    const char* symbol;
    std::vector<ExportTarget> targets;
};

// The rows must stand in the order of the ExportPurpose enumerators, because purposeRow uses the
// enumerator's value as the index. The table is built on first use and lives until the program
// ends, which keeps the references handed out by targets valid.
const std::vector<PurposeRow>& purposeRows() {
    static const std::vector<PurposeRow> rows = {
        {ExportPurpose::pictures,
         "pictures",
         "Pictures",
         "To use, publish or print",
         "photo",
         {ExportTarget::imageJpeg, ExportTarget::imageTiff, ExportTarget::imageSet}},
        {ExportPurpose::package,
         "package",
         "Archive package",
         "To keep for good",
         "shippingbox",
         {ExportTarget::package}},
        {ExportPurpose::records,
         "records",
         "Records",
         "For another system",
         "doc.text",
         {ExportTarget::lido, ExportTarget::csv, ExportTarget::jsonLd, ExportTarget::dublinCore,
          ExportTarget::xmp, ExportTarget::webAnnotation, ExportTarget::europeana}},
        {ExportPurpose::archive,
         "archive",
         "TESSARIN archive",
         "Publish online",
         "icloud.and.arrow.up",
         {ExportTarget::archive}},
    };
    return rows;
}

const PurposeRow& purposeRow(ExportPurpose purpose) {
    return purposeRows()[size_t(purpose)];
}

// Ids of the entries that `pick` accepts; as a set it is sorted and holds an id once even if the
// entries repeat it.
template <typename Pick> std::set<qint64> selected(const std::vector<ExportFitness>& fitness, Pick pick) {
    std::set<qint64> ids;
    for (const ExportFitness& entry : fitness)
        if (pick(entry))
            ids.insert(entry.id);
    return ids;
}

// A check that caught no object leaves no reason behind, so judge can call this without testing
// for emptiness first.
void add(std::vector<Reason>& reasons, std::set<qint64> ids, const char* id, State state,
         const QString& words, const QString& detail, bool overridable) {
    if (!ids.empty())
        reasons.push_back({QString::fromLatin1(id), state, words, detail, std::move(ids), overridable});
}

// Wording shared by branches of judge whose explanations differ, so the same shortcoming reads
// alike for each purpose.
const QString kFieldsWords = QStringLiteral("missing fields an export needs");
const QString kNoScaleWords = QStringLiteral("without a scale");
const QString kLicenceWords = QStringLiteral("without a licence");

} // namespace

namespace exportPurpose {

QString id(ExportPurpose purpose) {
    return QString::fromLatin1(purposeRow(purpose).id);
}
// The comparison is exact, letter case included; an unknown id gives none.
std::optional<ExportPurpose> fromId(const QString& id) {
    for (const PurposeRow& row : purposeRows())
        if (id == QLatin1String(row.id))
            return row.purpose;
    return std::nullopt;
}
QString title(ExportPurpose purpose) {
    return QString::fromUtf8(purposeRow(purpose).title);
}
QString subtitle(ExportPurpose purpose) {
    return QString::fromUtf8(purposeRow(purpose).subtitle);
}
QString symbol(ExportPurpose purpose) {
    return QString::fromLatin1(purposeRow(purpose).symbol);
}
const std::vector<ExportTarget>& targets(ExportPurpose purpose) {
    return purposeRow(purpose).targets;
}
// The first row listing the target wins, so a target should stand in one row. One that stands in
// none is treated as records and gets the checks of that purpose.
ExportPurpose of(ExportTarget target) {
    for (const PurposeRow& row : purposeRows())
        if (std::find(row.targets.begin(), row.targets.end(), target) != row.targets.end())
            return row.purpose;
    return ExportPurpose::records;
}

} // namespace exportPurpose

// The accepted range follows the values 0 to 2 of State; a new state needs this bound changed with
// it.
std::optional<ExportReadiness::State> exportReadinessState(int raw) {
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return ExportReadiness::State(raw);
}

ExportReadiness ExportReadiness::judge(const std::vector<ExportFitness>& fitness, ExportTarget target,
                                       const std::set<qint64>& licensed, const std::set<qint64>& embargoed,
                                       bool publishing) {
    // Builds a predicate for one light. The inner lambda copies `wanted`, because the parameter is
    // gone by the time the predicate runs.
    const auto light = [](LightOrPending wanted) {
        return [wanted](const ExportFitness& entry) { return entry.overall == wanted; };
    };
    const auto missingFields = [](const ExportFitness& entry) { return !entry.missing.empty(); };
    std::vector<Reason> reasons;
    switch (exportPurpose::of(target)) {
    case ExportPurpose::pictures:
    case ExportPurpose::package: {
        // Kept in a variable because its size also picks the wording: one object gives "not fit as
        // it stands", several give "not fit as they stand". The reason blocks but may be
        // overridden, as the picture can still be written.
        const std::set<qint64> unfit = selected(fitness, light(LightOrPending::red));
        const QString words =
            QStringLiteral("not fit as ") +
            (unfit.size() == 1 ? QStringLiteral("it stands") : QStringLiteral("they stand"));
        add(reasons, unfit, "unfit", State::blocked, words,
            QStringLiteral(
                "A check of the file fails — format, bit depth, colour space, profile or resolution. The "
                "picture can still be written; what it is fit for is the assessment above."),
            true);
        add(reasons, selected(fitness, light(LightOrPending::amber)), "limits", State::reservations,
            QStringLiteral("usable, with reservations"),
            QStringLiteral(
                "A check of the file is orange — format, bit depth, colour space, profile or resolution. "
                "What the picture is fit for is the assessment above."),
            true);
        add(reasons, selected(fitness, light(LightOrPending::pending)), "noscale", State::reservations,
            kNoScaleWords,
            QStringLiteral("No measurements and no scale bar go with them. Set a scale in Edit › Measure."),
            true);
        break;
    }
    case ExportPurpose::records:
        // An embargo applies to this target alone among the records and cannot be overridden.
        // Missing fields, checked next for each records target, are never more than a reservation,
        // and the lights play no part here.
        if (target == ExportTarget::europeana)
            add(reasons,
                selected(fitness, [&](const ExportFitness& entry) { return embargoed.count(entry.id) > 0; }),
                "embargo", State::blocked, QStringLiteral("under embargo"),
                QStringLiteral(
                    "Europeana's records are public, so these are left out until the embargo ends."),
                false);
        add(reasons, selected(fitness, missingFields), "fields", State::reservations, kFieldsWords,
            QStringLiteral(
                "What it is, what it is made of, where it is from, when, and on what licence. Fill them in "
                "Edit › Record."),
            true);
        break;
    case ExportPurpose::archive: {
        const std::set<qint64> unlicensed =
            selected(fitness, [&](const ExportFitness& entry) { return licensed.count(entry.id) == 0; });
        // The same objects weigh differently by intent: publishing blocks them with no override,
        // while sending drafts lets them through with a reservation.
        if (publishing)
            add(reasons, unlicensed, "licence", State::blocked, kLicenceWords,
                QStringLiteral(
                    "The archive publishes nothing without a rights statement. Set one in Edit › Record, "
                    "or send them as drafts."),
                false);
        else
            add(reasons, unlicensed, "licence", State::reservations, kLicenceWords,
                QStringLiteral(
                    "They can go up as drafts, but cannot be published until a rights statement is set."),
                true);
        add(reasons,
            selected(fitness,
                     [&](const ExportFitness& entry) {
                         // When publishing, an unlicensed object is already blocked, so its
                         // missing fields are not listed as well. With object 1 licensed, object 2
                         // not, and both lacking fields, publishing gives licence {2} and fields
                         // {1}; drafts give licence {2} and fields {1, 2}.
                         return missingFields(entry) && (!publishing || licensed.count(entry.id) > 0);
                     }),
            "fields", State::reservations, kFieldsWords,
            QStringLiteral(
                "What it is, what it is made of, where it is from, when. Fill them in Edit › Record."),
            true);
        add(reasons, selected(fitness, light(LightOrPending::pending)), "noscale", State::reservations,
            kNoScaleWords, QStringLiteral("The archive shows them without measurements or true size."), true);
        break;
    }
    }
    // Sorts by falling state value, blocked (2) before reservations (1). The stable sort keeps
    // reasons of equal state in the order the checks added them.
    std::stable_sort(reasons.begin(), reasons.end(),
                     [](const Reason& a, const Reason& b) { return int(a.state) > int(b.state); });
    ExportReadiness readiness;
    // The blocked set must be complete before the reservations are gathered, since the next loop
    // consults it. An embargoed object 5 with missing fields is counted as blocked only, though
    // both reasons still name it.
    for (const Reason& reason : reasons)
        if (reason.state == State::blocked)
            readiness.blocked.insert(reason.ids.begin(), reason.ids.end());
    for (const Reason& reason : reasons)
        if (reason.state == State::reservations)
            for (qint64 id : reason.ids)
                if (!readiness.blocked.count(id))
                    readiness.reservations.insert(id);
    // Whatever no reason claimed is ready, so the three sets together cover the ids passed in and
    // do not overlap.
    for (const ExportFitness& entry : fitness)
        if (!readiness.blocked.count(entry.id) && !readiness.reservations.count(entry.id))
            readiness.ready.insert(entry.id);
    readiness.reasons = std::move(reasons);
    return readiness;
}

// Starts from the blocked set and removes an object as soon as one blocking reason forbids
// overriding, even if another would allow it.
std::set<qint64> ExportReadiness::overridable() const {
    std::set<qint64> out = blocked;
    for (const Reason& reason : reasons)
        if (reason.state == State::blocked && !reason.overridable)
            for (qint64 id : reason.ids)
                out.erase(id);
    return out;
}

// Without the override the whole blocked set stays out. With it, only objects held by a reason
// that cannot be overridden remain: a red light on object 3 for a JPEG leaves nothing out, an
// embargo on object 4 for Europeana still leaves out 4.
std::set<qint64> ExportReadiness::leftOut(bool override) const {
    if (!override)
        return blocked;
    std::set<qint64> out = blocked;
    for (qint64 id : overridable())
        out.erase(id);
    return out;
}

} // namespace tessarin
