#pragma once

#include "TessarinCore/Assessment/Validation.h"

#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace tessarin {

class Catalog;
struct CardQuery;
struct ObjectCard;

// The sort grid's cards under a query: live top-level objects only, in the query's order. `among`
// restricts to those ids (an empty list gives no card); a negative limit counts as 0.
std::vector<ObjectCard> cards(const Catalog& catalog, const CardQuery& query,
                              const std::optional<std::vector<qint64>>& among = std::nullopt,
                              std::optional<int> limit = std::nullopt);

// Every object's stored colours as hexadecimal texts, bulk and tinge in stored order.
std::map<qint64, std::vector<QString>> colorLists(const Catalog& catalog);

// Pixels per millimetre of the full-size original from a calibration on its (turned) preview.
std::optional<double> fullSize(std::optional<double> pxPerMm, std::optional<double> width,
                               std::optional<double> height, std::optional<double> degrees);

// The overall light of the file checks of an original, from what the catalogue stored at import.
LightOrPending cardLight(const QString& path, const std::optional<QString>& depth,
                         const std::optional<QString>& space, const std::optional<QString>& profile,
                         std::optional<double> pxPerMm);

} // namespace tessarin
