#pragma once

#include "TessarinCore/Error.h"

#include <QString>

namespace tessarin {

// Why a custom field was not added or renamed; the message is the sentence shown to the user.
class CustomFieldError : public Error {
public:
    enum class Case { exists, noName };

    static CustomFieldError exists(const QString& label) {
        return {Case::exists, label,
                QStringLiteral("There is already a field called “") + label + QStringLiteral("”.")};
    }
    static CustomFieldError noName() { return {Case::noName, {}, QStringLiteral("A field needs a name.")}; }

    Case kind() const noexcept { return kind_; }
    // The trimmed label asked for; empty for noName.
    const QString& label() const noexcept { return label_; }

    bool operator==(const CustomFieldError& other) const {
        return kind_ == other.kind_ && label_ == other.label_;
    }

private:
    CustomFieldError(Case kind, QString label, const QString& sentence)
        : Error(sentence), kind_(kind), label_(std::move(label)) {}

    Case kind_;
    QString label_;
};

} // namespace tessarin
