#pragma once

#include "TessarinCore/Error.h"

#include <QString>
#include <optional>

namespace tessarin {

class TessarinLibrary;
struct ChartProfile;
struct ReferenceCard;

// Why a card's colour profile could not be built; each case has its sentence for the user.
class ReferenceCardProfileError : public Error {
public:
    enum class Kind { notClassic, noChartPhotograph, originalMissing, chartNotRead, fitFailed };

    explicit ReferenceCardProfileError(Kind kind);
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// reference-cards/card-<id>.icc under the library root, whether or not it exists.
QString profileURL(const TessarinLibrary& library, qint64 forCard);
// Writes the card's profile as its ICC file (atomically, replacing an older one) and returns the
// file's path; nothing, touching no file, when the card has no profile or the profile cannot be
// written as ICC. Throws FileError.
std::optional<QString> writeProfileFile(const TessarinLibrary& library, const ReferenceCard& card);
// Reads the card's chart again in its photograph's original, fits the profile, stores it with the
// card and writes its file. Throws ReferenceCardProfileError, catalogue and file errors; a failure
// before the profile is stored leaves the card as it was. Slow: run it off the main thread.
ChartProfile buildProfile(const TessarinLibrary& library, qint64 forCard);

} // namespace tessarin
