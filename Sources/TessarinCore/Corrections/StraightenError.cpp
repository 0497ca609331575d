/*
 * Turns each case into the sentence that the error's base class stores, so what() and message()
 * carry the text while kind() still answers with the case itself.
 */
#include "TessarinCore/Corrections/StraightenError.h"

namespace tessarin {

namespace {

QString describe(StraightenError::Case errorCase) {
    switch (errorCase) {
    case StraightenError::Case::noOriginal:
        return QStringLiteral("the original file is offline");
    case StraightenError::Case::unreadable:
        return QStringLiteral("the original could not be read");
    case StraightenError::Case::turnedMeanwhile:
        break;
    }
    return QStringLiteral("the photograph was turned meanwhile; try again");
}

} // namespace

StraightenError::StraightenError(Case errorCase) : Error(describe(errorCase)), case_(errorCase) {}

} // namespace tessarin
