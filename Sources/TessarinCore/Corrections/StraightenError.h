#pragma once

#include "TessarinCore/Error.h"

namespace tessarin {

// Why a photograph's pictures could not be made again from its original.
class StraightenError : public Error {
public:
    enum class Case { noOriginal, unreadable, turnedMeanwhile };

    explicit StraightenError(Case errorCase);
    Case kind() const noexcept { return case_; }
    bool operator==(const StraightenError& other) const { return case_ == other.case_; }

private:
    Case case_;
};

} // namespace tessarin
