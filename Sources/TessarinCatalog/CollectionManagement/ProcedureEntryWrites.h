#pragma once

#include "TessarinCore/Error.h"

#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace tessarin {

class Catalog;

// Why an entry was not recorded; the message is the sentence, without a final full stop.
class ProcedureError : public Error {
public:
    enum class Case { unknownProcedure, missing, notADate, oneAtATime, noObjects };

    static ProcedureError unknownProcedure(const QString& id) {
        return {Case::unknownProcedure, "No procedure called " + id};
    }
    static ProcedureError missing(const QString& label) { return {Case::missing, label + " is needed"}; }
    static ProcedureError notADate(const QString& label) {
        return {Case::notADate, label + " must be a date, yyyy-mm-dd"};
    }
    static ProcedureError oneAtATime(const QString& name) {
        return {Case::oneAtATime, name + " is recorded for one object at a time"};
    }
    static ProcedureError noObjects() {
        return {Case::noObjects, QStringLiteral("No object to record it for")};
    }

    Case kind() const noexcept { return kind_; }

private:
    ProcedureError(Case kind, const QString& text) : Error(text), kind_(kind) {}
    Case kind_;
};

// Whether the text is a day, yyyy-MM-dd, that the calendar has.
bool isDay(const QString& text);

// Records one entry for the objects after checking the procedure, the objects and every field (the
// earliest failing field is reported); for a procedure that holds one entry per object the objects
// first leave their earlier entry of it. Answers the new entry's id. Throws ProcedureError before
// writing.
qint64 addProcedureEntry(const Catalog& catalog, const QString& procedure, const std::vector<qint64>& objects,
                         const std::map<QString, QString>& values,
                         const std::map<QString, std::vector<QString>>& places, const QString& today);

// Without an object the whole entry goes; with one, only that object's link (and the entry when it
// was the last). Removing what does not exist is no error.
void removeProcedureEntry(const Catalog& catalog, qint64 entry, std::optional<qint64> forObject);

} // namespace tessarin
