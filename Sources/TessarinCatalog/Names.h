#pragma once

#include "TessarinCore/Error.h"

namespace tessarin {

// A name that is blank once white space and line breaks are trimmed. It has no sentence of its own:
// callers word it.
class NameError : public Error {
public:
    enum class Case { empty };

    static NameError empty() { return NameError(Case::empty); }
    Case kind() const noexcept { return kind_; }
    bool operator==(const NameError& other) const { return kind_ == other.kind_; }

private:
    explicit NameError(Case kind) : Error(QStringLiteral("The name is empty.")), kind_(kind) {}
    Case kind_;
};

// The one name check for collections and objects: the text trimmed at both ends; inner spaces, case
// and every other character are kept. Throws NameError::empty() when nothing is left.
QString name(const QString& text);

} // namespace tessarin
