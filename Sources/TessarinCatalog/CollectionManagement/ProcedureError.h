#pragma once

#include "TessarinCore/Error.h"

#include <QString>

namespace tessarin {

// Why a procedure entry or an embargo was not recorded; the message is one sentence without a full stop.
class ProcedureError : public Error {
public:
    enum class Case { unknownProcedure, missing, notADate, oneAtATime, noObjects };

    static ProcedureError unknownProcedure(const QString& id) {
        return {Case::unknownProcedure, id, QStringLiteral("No procedure called ") + id};
    }
    static ProcedureError missing(const QString& label) {
        return {Case::missing, label, label + QStringLiteral(" is needed")};
    }
    static ProcedureError notADate(const QString& label) {
        return {Case::notADate, label, label + QStringLiteral(" must be a date, yyyy-mm-dd")};
    }
    static ProcedureError oneAtATime(const QString& name) {
        return {Case::oneAtATime, name, name + QStringLiteral(" is recorded for one object at a time")};
    }
    static ProcedureError noObjects() {
        return {Case::noObjects, {}, QStringLiteral("No object to record it for")};
    }

    Case kind() const noexcept { return kind_; }
    // The procedure id, field label or procedure name the sentence names.
    const QString& subject() const noexcept { return subject_; }

    bool operator==(const ProcedureError& other) const {
        return kind_ == other.kind_ && subject_ == other.subject_;
    }

private:
    ProcedureError(Case kind, QString subject, const QString& sentence)
        : Error(sentence), kind_(kind), subject_(std::move(subject)) {}

    Case kind_;
    QString subject_;
};

} // namespace tessarin
