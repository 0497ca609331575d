#pragma once

#include "TessarinCore/Error.h"

#include <QString>

namespace tessarin {

// Why a place was not made or renamed; the message is the sentence shown to the user.
class PlaceError : public Error {
public:
    enum class Case { noName, notFound };

    static PlaceError noName() { return {Case::noName, QStringLiteral("A place needs a name.")}; }
    static PlaceError notFound() { return {Case::notFound, QStringLiteral("That place no longer exists.")}; }

    Case kind() const noexcept { return kind_; }

private:
    PlaceError(Case kind, const QString& sentence) : Error(sentence), kind_(kind) {}

    Case kind_;
};

} // namespace tessarin
