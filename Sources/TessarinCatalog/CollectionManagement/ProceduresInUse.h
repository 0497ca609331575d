#pragma once

#include <QString>
#include <set>
#include <vector>

namespace tessarin {

class Catalog;
struct Procedure;

// The procedures the organisation allows: its stored list (even an empty one), else every procedure.
std::set<QString> allowedProcedureIDs(const Catalog& catalog);
// The allowed procedures the library chose (all allowed ones when it chose none), in standard order.
std::vector<Procedure> enabledProcedures(const Catalog& catalog);

// The local calendar day as yyyy-MM-dd, the form entries are dated with.
QString today();

} // namespace tessarin
