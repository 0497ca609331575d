#pragma once

#include "TessarinCatalog/Assessment/ExportTarget.h"

#include <QString>
#include <array>
#include <optional>
#include <set>
#include <vector>

namespace tessarin {

struct ExportFitness;

// The four kinds of export under which the export window offers the targets.
enum class ExportPurpose { pictures, package, records, archive };

namespace exportPurpose {

inline constexpr std::array<ExportPurpose, 4> allCases = {ExportPurpose::pictures, ExportPurpose::package,
                                                          ExportPurpose::records, ExportPurpose::archive};
QString id(ExportPurpose purpose);
std::optional<ExportPurpose> fromId(const QString& id);
QString title(ExportPurpose purpose);
QString subtitle(ExportPurpose purpose);
// The name of the icon shown beside the purpose.
QString symbol(ExportPurpose purpose);
const std::vector<ExportTarget>& targets(ExportPurpose purpose);
// The purpose whose targets hold the target.
ExportPurpose of(ExportTarget target);

} // namespace exportPurpose

// Which chosen objects are ready to export, which go with reservations and which are held back,
// with the reasons in words.
struct ExportReadiness {
    enum class State { ready = 0, reservations = 1, blocked = 2 };

    struct Reason {
        QString id;
        State state = State::reservations;
        QString words;
        QString detail;
        std::set<qint64> ids;
        bool overridable = true;

        bool operator==(const Reason&) const = default;
    };

    std::set<qint64> ready;
    std::set<qint64> reservations;
    std::set<qint64> blocked;
    // Blocking reasons first.
    std::vector<Reason> reasons;

    // Of the fitness entries only the id, overall light and missing fields are read; `licensed` and
    // `publishing` only for the archive, `embargoed` only for Europeana.
    static ExportReadiness judge(const std::vector<ExportFitness>& fitness, ExportTarget target,
                                 const std::set<qint64>& licensed, const std::set<qint64>& embargoed,
                                 bool publishing);
    // The blocked objects every blocking reason of which may be overridden.
    std::set<qint64> overridable() const;
    // The objects the export leaves out.
    std::set<qint64> leftOut(bool override) const;

    bool operator==(const ExportReadiness&) const = default;
};

std::optional<ExportReadiness::State> exportReadinessState(int raw);

} // namespace tessarin
