/*
 * Derives an object's present state by replaying its procedure entries from oldest to newest onto
 * an empty status. Later entries overwrite what earlier ones set, so the sorting in from decides
 * the result, and procedures that apply does not know change nothing.
 */
#include "TessarinCore/CollectionManagement/CollectionStatus.h"

#include "TessarinCore/CollectionManagement/Procedures.h"

#include <algorithm>

namespace tessarin {

namespace {

std::optional<QString> valueOf(const ProcedureEntry& entry, const char* key) {
    const auto found = entry.values.find(QString::fromLatin1(key));
    if (found == entry.values.end())
        return std::nullopt;
    return found->second;
}

void applyLoanOut(CollectionStatus& status, const ProcedureEntry& entry) {
    const std::optional<QString> returned = valueOf(entry, "returned");
    const std::optional<QString> borrower = valueOf(entry, "borrower");
    if (returned && !returned->isEmpty()) {
        // A return ends the loan only if it names the current borrower. After a loan to A and then
        // one to B, a returned entry for A leaves B's loan standing.
        if (borrower == status.onLoanTo) {
            status.onLoanTo.reset();
            status.onLoanUntil.reset();
        }
        return;
    }
    status.onLoanTo = borrower;
    status.onLoanUntil = valueOf(entry, "to");
}

void apply(CollectionStatus& status, const ProcedureEntry& entry) {
    const QString& procedure = entry.procedure;
    if (procedure == QLatin1String("location")) {
        const auto place = entry.places.find(QStringLiteral("to"));
        status.location = place == entry.places.end() ? std::nullopt : std::make_optional(place->second);
        status.locationSince = entry.date;
        // A recorded location means the object was found again, so it cancels an earlier loss.
        status.missing = false;
    } else if (procedure == QLatin1String("inventory")) {
        // Any result other than Missing, or none at all, clears the flag.
        status.missing = valueOf(entry, "result") == QStringLiteral("Missing");
    } else if (procedure == QLatin1String("condition")) {
        status.condition = valueOf(entry, "condition");
        status.conditionOn = entry.date;
    } else if (procedure == QLatin1String("loanOut")) {
        applyLoanOut(status, entry);
    } else if (procedure == QLatin1String("damage")) {
        const std::optional<QString> what = valueOf(entry, "what");
        if (what == QStringLiteral("Lost") || what == QStringLiteral("Stolen") ||
            what == QStringLiteral("Destroyed"))
            status.missing = true;
    } else if (procedure == QLatin1String("deaccession")) {
        status.deaccessioned = entry.date;
    }
}

} // namespace

CollectionStatus CollectionStatus::from(const std::vector<ProcedureEntry>& entries) {
    // Pointers avoid copying the entries and stay valid because the vector is not changed here.
    std::vector<const ProcedureEntry*> ordered;
    ordered.reserve(entries.size());
    for (const ProcedureEntry& entry : entries)
        ordered.push_back(&entry);
    std::stable_sort(ordered.begin(), ordered.end(), [](const ProcedureEntry* a, const ProcedureEntry* b) {
        const int byDate = a->date.compare(b->date);
        // Entries of the same date are replayed by id, so the result does not depend on the order
        // they arrive in.
        return byDate != 0 ? byDate < 0 : a->id < b->id;
    });
    CollectionStatus status;
    for (const ProcedureEntry* entry : ordered)
        apply(status, *entry);
    return status;
}

} // namespace tessarin
