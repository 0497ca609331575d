#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tessarin {

// What the procedure-entry sheet edits: a procedure, the objects one entry is for, and the entry
// being rewritten (none for a new one).
struct ProcedureForm {
    QString procedureID;
    std::vector<qint64> objectIDs;
    std::optional<qint64> entryID;

    bool operator==(const ProcedureForm&) const = default;
    // "<procedure>-<entry or -1>-<ids joined by ,>".
    QString id() const {
        QStringList ids;
        for (qint64 each : objectIDs)
            ids << QString::number(each);
        return procedureID + '-' + QString::number(entryID.value_or(-1)) + '-' + ids.join(',');
    }
};

} // namespace tessarin
