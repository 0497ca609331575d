#pragma once

#include "TessarinCatalog/Assessment/ExportTarget.h"
#include "TessarinCatalog/Export/ExportFitness.h"
#include "TessarinCatalog/Export/ExportParts.h"
#include "TessarinCatalog/Export/ExportReadiness.h"
// The fitness options hold the required fields, so the fitness header needs their type whole.
#include "TessarinCore/Metadata/Metadata.h"

#include <QColor>
#include <QString>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace tessarin {

// A group of objects marked together in the export's gallery; `key` names what lit them
// ("reason:" and a reason's id for the check step).
struct ExportLit {
    std::set<qint64> ids;
    QColor color;
    QString key;
    bool operator==(const ExportLit&) const = default;
};

// What the export window keeps while it shows: the data its reads brought and the view's own
// choices. It starts over each time the export step is shown.
struct ExportWindowState {
    // The object whose checks step 3 shows, as chosen in the gallery.
    std::optional<qint64> focus;
    std::vector<ExportFitness> fitness;
    // A fitness read is running.
    bool reading = false;
    std::optional<ExportLit> lit;
    std::optional<ExportLit> pinned;
    // The plan in plan order.
    std::vector<ExportItem> plan;
    std::map<qint64, ObjectExportParts> partsIndex;
    std::map<qint64, QString> names;
    std::map<qint64, ExportFitness> fitnessIndex;
    std::map<qint64, ExportItem> planIndex;
    // The objects under an embargo that ends today or later, with its last day.
    std::map<qint64, QString> embargoes;
    // The shown objects whose record carries a rights statement.
    std::set<qint64> licensed;
    std::optional<bool> reviewOpen;
    bool everyCheckOpen = false;
    bool fileListOpen = false;
    std::optional<bool> pictureOpen;
    bool namingPreset = false;
    QString presetName;
    std::map<ExportPurpose, ExportTarget> lastTarget;
};

namespace exportWindow {

// The list keyed by the id each element carries; of two elements with one id the first is kept.
template <typename T, typename Key> std::map<qint64, T> index(const std::vector<T>& list, Key T::*key) {
    std::map<qint64, T> byId;
    for (const T& element : list)
        byId.emplace(element.*key, element);
    return byId;
}

// The objects the steps show: the plan's ids when they hold every chosen id (pulled-in pieces
// with them), else the chosen ids; the chosen ids while there is no plan.
std::vector<qint64> shownIDs(const std::vector<qint64>& chosen, const std::vector<ExportItem>& plan);
// `focus` when it is shown, else the first shown object.
std::optional<qint64> focusedObject(const std::optional<qint64>& focus, const std::vector<qint64>& shown);
// The left edge of a thumbnail's floating parts list in the steps column: centred on the thumbnail,
// never nearer the left edge than 8 nor running past the right edge of a 308-wide list.
qreal partsListLeft(qreal columnWidth, qreal thumbMiddle);
// "1 object", "2 objects".
QString counted(qint64 count, const QString& noun);

} // namespace exportWindow

} // namespace tessarin
