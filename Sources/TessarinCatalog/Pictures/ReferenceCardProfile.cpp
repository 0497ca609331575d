/*
 * Fits a colour profile to the chart of a stored reference card and writes it as an ICC file under
 * the library root. buildProfile loads the card, finds and develops the original of its
 * photograph, reads the chart again and fits the profile to the measured squares. It then saves
 * the result in the catalogue and hands the updated card to writeProfileFile. Each step that
 * cannot go on throws a ReferenceCardProfileError whose kind selects the sentence shown.
 */
#include "TessarinCatalog/Pictures/ReferenceCardProfile.h"

#include "TessarinCatalog/Library/LibraryLocation.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/Pictures/ReferenceCards.h"
#include "TessarinCore/Chart/ChartPictures.h"
#include "TessarinCore/Chart/ChartReader.h"
#include "TessarinCore/Chart/ICCProfile.h"
#include "TessarinCore/Chart/ReferenceCard.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/Picture.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace tessarin {

namespace {

QString sentence(ReferenceCardProfileError::Kind kind) {
    using Kind = ReferenceCardProfileError::Kind;
    switch (kind) {
    case Kind::notClassic:
        return QStringLiteral(
            "The enhancement target has grey steps only; a colour profile needs the classic "
            "chart's 24 squares.");
    case Kind::noChartPhotograph:
        return QStringLiteral("The photograph this card was read from is no longer in the library.");
    case Kind::originalMissing:
        return QStringLiteral(
            "The chart photograph's original cannot be reached. Connect the drive it is on and "
            "try again.");
    case Kind::chartNotRead:
        return QStringLiteral("The chart could not be read again in its photograph.");
    case Kind::fitFailed:
        // Shares the return after the switch, which also gives the function a value for every
        // path.
        break;
    }
    return QStringLiteral("No profile could be fitted to this chart.");
}

[[noreturn]] void fail(ReferenceCardProfileError::Kind kind) {
    throw ReferenceCardProfileError(kind);
}

} // namespace

ReferenceCardProfileError::ReferenceCardProfileError(Kind kind) : Error(sentence(kind)), kind_(kind) {}

QString profileURL(const TessarinLibrary& library, qint64 forCard) {
    return QDir(library.root())
        .filePath(LibraryLocation::Folder::referenceCards + QStringLiteral("/card-%1.icc").arg(forCard));
}

std::optional<QString> writeProfileFile(const TessarinLibrary& library, const ReferenceCard& card) {
    if (!card.profile)
        return std::nullopt;
    // A card without a sitting date uses the day it was created: "2024-05-01 09:30:00" gives
    // "2024-05-01".
    const QString date = card.sessionDate ? *card.sessionDate : card.createdAt.left(10);
    const std::optional<QByteArray> bytes = ICCProfile::data(
        *card.profile, QStringLiteral("TESSARIN ") + card.label() + QStringLiteral(" (ColorChecker, matrix)"),
        QStringLiteral("Made by TESSARIN from the sitting's ColorChecker. No rights reserved."), date);
    if (!bytes)
        return std::nullopt;
    const QString path = profileURL(library, card.id);
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw FileError(QStringLiteral("The folder could not be created."), folder);
    QSaveFile file(path);
    // The order matters: the bytes go to a temporary file, and only commit puts it in place of the
    // old one. If opening or writing fails, commit is not reached and an existing profile file
    // stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit())
        throw FileError(file.errorString(), path);
    return path;
}

ChartProfile buildProfile(const TessarinLibrary& library, qint64 forCard) {
    using Kind = ReferenceCardProfileError::Kind;
    const Catalog& catalog = library.catalog();
    std::optional<ReferenceCard> card = referenceCard(catalog, forCard);
    // An unknown or unreadable card is reported with the general "no profile" sentence, as it has
    // no kind of its own.
    if (!card)
        fail(Kind::fitFailed);
    if (card->target != ChartReading::Target::classic)
        fail(Kind::notClassic);
    if (!card->sourceObjectID)
        fail(Kind::noChartPhotograph);
    const std::optional<QString> original = originalPath(catalog, *card->sourceObjectID);
    if (!original)
        fail(Kind::noChartPhotograph);
    if (!QFileInfo::exists(*original))
        fail(Kind::originalMissing);
    const LinearImage picture = LinearImage::of(ChartReader::develop(*original, 0.5));
    if (picture.isEmpty())
        fail(Kind::chartNotRead);
    const std::optional<ChartReading> reading = ChartReader::read(picture, card->corners, std::nullopt);
    if (!reading || reading->target != ChartReading::Target::classic)
        fail(Kind::chartNotRead);
    const std::optional<std::vector<Triple>> squares = ChartReader::linearSquares(picture, *reading);
    if (!squares || squares->size() != 24)
        fail(Kind::chartNotRead);
    // The fit starts from the card's own calibration, with the gain folded into each channel: gain
    // 2 and balance (1.5, 1, 0.5) start at (3, 2, 1). The lift is passed on unchanged.
    const ChartProfile::Start start{{card->tone.gain * card->balance.r, card->tone.gain * card->balance.g,
                                     card->tone.gain * card->balance.b},
                                    card->tone.lift};
    const std::optional<ChartProfile> profile = ChartProfile::fit(*squares, start);
    if (!profile)
        fail(Kind::fitFailed);
    // The catalogue comes first, so an error while writing the file leaves the profile stored, and
    // writeProfileFile can make the file later from the card.
    saveProfile(catalog, *profile, forCard);
    // The card was loaded before the fit; without this line writeProfileFile would write the
    // earlier profile, or nothing.
    card->profile = profile;
    writeProfileFile(library, *card);
    return *profile;
}

} // namespace tessarin
