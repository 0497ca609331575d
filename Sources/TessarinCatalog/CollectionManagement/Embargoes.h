#pragma once

#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace tessarin {

class Catalog;

// Sets the embargo's last day, trimmed of spaces and tabs; none or a blank day clears it. Throws
// ProcedureError::notADate for anything else that is not a day, before writing.
void setEmbargo(const Catalog& catalog, qint64 of, const std::optional<QString>& until);
// Embargoed on every day up to and including the stored last day.
bool isEmbargoed(const Catalog& catalog, qint64 of, const QString& today);
// The embargoed objects among the ids, each with its last day; objects in the trash count too.
std::map<qint64, QString> embargoes(const Catalog& catalog, const std::vector<qint64>& of,
                                    const QString& today);

} // namespace tessarin
