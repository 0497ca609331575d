/*
 * Reads a grey or colour chart from a photograph, turns the reading into a reference card and fits
 * profiles for cards that lack one. A reading starts in readChart or pointAtChart, collects
 * clicked points through exposurePoint when needed, and ends in keepReading or cancelChartReading;
 * the exposure fields of the state carry it between these calls. Keeping a card starts
 * buildMissingProfiles, which fits one profile at a time in the background and calls itself for
 * the next. takeBackKeptCard undoes a kept card, including its profile file.
 */
#include "TessarinUI/Model/Edit/EditModel.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/Pictures/ReferenceCardProfile.h"
#include "TessarinCatalog/Pictures/ReferenceCards.h"
#include "TessarinCore/Chart/ChartProfile.h"
#include "TessarinCore/Chart/ChartReader.h"
#include "TessarinCore/Chart/ReferenceCard.h"
#include "TessarinCore/Picture/ExposureValue.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/ShowInFiles.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>

namespace tessarin {

namespace {

const QString turnedChartNotice =
    QStringLiteral("Set the rotation back to 0° to read a chart in this photograph.");

// Copies x and y unchanged and in click order. No turn is applied, which is why the chart readings
// are refused while the photograph is rotated.
std::vector<Point> chartPoints(const std::vector<QPointF>& points) {
    std::vector<Point> out;
    for (const QPointF& point : points)
        out.push_back({point.x(), point.y()});
    return out;
}

// Carries the result of a fit from the worker to the model. The problem text is filled only when
// the fit failed.
struct ProfileOutcome {
    bool built = false;
    QString problem;
};

} // namespace

// Gives cards that were left without a profile a new try at the start.
void EditModel::start() {
    buildMissingProfiles();
}

// Fits the missing profiles as a chain: pick one card, fit it in the pool, clear the building
// field, call again. The chain ends when no classic card is left that has neither a profile nor an
// earlier try. A call during a running fit returns at once and loses nothing, because the next
// link reads the cards afresh.
void EditModel::buildMissingProfiles() {
    if (state_.profileBuilding)
        return;
    std::vector<ReferenceCard> cards;
    try {
        cards = referenceCards(model_.library().catalog());
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "Reading the reference cards failed:" << error.what();
        return;
    }
    std::optional<qint64> next;
    for (const ReferenceCard& card : cards)
        if (card.target == ChartReading::Target::classic && !card.profile && !profileTried_.count(card.id)) {
            next = card.id;
            break;
        }
    if (!next)
        return;
    const qint64 card = *next;
    // Marked before the fit starts, so a card whose fit fails is not picked again by the next
    // link. Without this the chain would take the same failing card forever.
    profileTried_.insert(card);
    set(Field::profileBuilding, state_.profileBuilding, next);
    // The worker shares ownership of the library, so it stays valid for as long as the fit runs.
    std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    runInPool(
        model_.upkeep(), this,
        [library, card]() -> ProfileOutcome {
            try {
                buildProfile(*library, card);
                return {true, {}};
            } catch (const std::exception& error) {
                // The error becomes a text here, in the worker, and is put into the state later,
                // by the completion below.
                return {false, QString::fromUtf8(error.what())};
            }
        },
        [this, card](ProfileOutcome outcome) {
            if (outcome.built && !cardStillKept(card)) {
                // Taken back or deleted while its profile was fitted: the file has no card.
                QFile::remove(profileURL(model_.library(), card));
            } else if (outcome.built) {
                // Clears a problem noted by an earlier failed fit, now that the card has a
                // profile.
                state_.profileProblems.erase(card);
                std::vector<qint64> users;
                try {
                    // When this read fails the list stays empty, so no picture is refreshed, but
                    // the profile counts as built and the chain goes on.
                    users = objectsUsingCard(model_.library().catalog(), card);
                } catch (const std::exception& error) {
                    qCWarning(uiLog) << "Reading the photographs of a card failed:" << error.what();
                }
                const std::optional<qint64> open = model_.part<SortModel>().grid().openObject;
                // The card's new profile is not named in the picture's key.
                if (open && std::find(users.begin(), users.end(), *open) != users.end())
                    developExposureAnew();
                if (!users.empty())
                    model_.part<MeasureModel>().refreshDisplayPictures(users);
            } else {
                // Kept by card id, so one card's failure neither stops the chain nor hides another
                // card's problem.
                state_.profileProblems[card] = outcome.problem;
            }
            set(Field::profileBuilding, state_.profileBuilding, std::optional<qint64>());
            // The building field must be cleared first, because this call returns at once while it
            // is set.
            buildMissingProfiles();
        });
}

// Looks for a chart without help and falls back to asking for four corner clicks. The old reading,
// corners and pointing are cleared first, and the photograph is developed uncalibrated, so the
// chart is seen without the current card and look. The search runs within this call, not in the
// background.
void EditModel::readChart(qint64 objectId) {
    NoticeModel& notices = model_.part<NoticeModel>();
    if (state_.rotationKept != 0) {
        notices.setNotice(turnedChartNotice);
        return;
    }
    set(Field::exposureReading, state_.exposureReading, std::optional<ChartReading>());
    set(Field::exposureCorners, state_.exposureCorners, std::vector<QPointF>());
    set(Field::exposurePointing, state_.exposurePointing, false);
    set(Field::exposureCalibrated, state_.exposureCalibrated, false);
    developExposure();
    std::optional<QString> original;
    try {
        original = originalPath(model_.library().catalog(), objectId);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "Reading the original's path failed:" << error.what();
    }
    // Covers both an original that is not there and a path that could not be read. The earlier
    // reading is already cleared by now, and pointing stays off.
    if (!original) {
        notices.setNotice(QStringLiteral("The original of this photograph cannot be reached, so there is "
                                         "nothing to read the chart from."));
        return;
    }
    if (std::optional<ChartReading> reading = ChartReader::read(*original)) {
        set(Field::exposureReading, state_.exposureReading, std::move(reading));
        return;
    }
    // The fallback asks for a chart, so a strip choice left from an earlier pointing must not
    // survive: exposurePoint would then stop after two clicks instead of four.
    state_.exposurePointingStrip = false;
    set(Field::exposurePointing, state_.exposurePointing, true);
    notices.setNotice(QStringLiteral("No chart found by looking. Click the centres of its four corner "
                                     "squares on the photograph — any order."));
}

// Starts the clicking directly, without searching first. The strip flag is set before pointing
// goes on, because exposurePoint reads it to know how many clicks to wait for.
void EditModel::pointAtChart(qint64 objectId, bool strip) {
    if (state_.rotationKept != 0) {
        model_.part<NoticeModel>().setNotice(turnedChartNotice);
        return;
    }
    set(Field::exposureReading, state_.exposureReading, std::optional<ChartReading>());
    set(Field::exposureCorners, state_.exposureCorners, std::vector<QPointF>());
    state_.exposurePointingStrip = strip;
    set(Field::exposurePointing, state_.exposurePointing, true);
    set(Field::exposureCalibrated, state_.exposureCalibrated, false);
    if (isOpen(objectId))
        developExposure();
}

// Collects one click and reads the chart once enough are there. Clicks that arrive while pointing
// is off are ignored.
void EditModel::exposurePoint(QPointF at, qint64 objectId) {
    if (!state_.exposurePointing)
        return;
    std::vector<QPointF> corners = state_.exposureCorners;
    corners.push_back(at);
    const bool strip = state_.exposurePointingStrip;
    set(Field::exposureCorners, state_.exposureCorners, corners);
    // A strip needs its two ends, a chart its four corners. The third click on a chart is
    // therefore stored and nothing else happens; the fourth goes on to the reading.
    if (corners.size() < (strip ? 2u : 4u))
        return;
    set(Field::exposurePointing, state_.exposurePointing, false);
    try {
        if (const std::optional<QString> original = originalPath(model_.library().catalog(), objectId)) {
            const std::vector<Point> points = chartPoints(corners);
            // The strip's points go in as the third argument with the corners left empty; a
            // chart's four points go in as the corners.
            std::optional<ChartReading> reading = strip ? ChartReader::read(*original, std::nullopt, points)
                                                        : ChartReader::read(*original, points);
            // On success the corners stay in the state, since keepReading stores them with a
            // pointed classic chart.
            if (reading) {
                set(Field::exposureReading, state_.exposureReading, std::move(reading));
                return;
            }
        }
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "Reading the original's path failed:" << error.what();
    }
    // Reached when the points gave no reading or the original could not be had. The corners are
    // emptied and pointing goes back on, so the next click counts as the first again.
    model_.part<NoticeModel>().setNotice(
        strip ? QStringLiteral(
                    "Those two points do not make a strip of grey steps — try again on the centres of "
                    "the lightest and darkest.")
              : QStringLiteral("Those four points do not make a chart with a neutral row — try again on the "
                               "centres of the corner squares."));
    set(Field::exposureCorners, state_.exposureCorners, std::vector<QPointF>());
    set(Field::exposurePointing, state_.exposurePointing, true);
}

// Clears the reading and returns to the calibrated view, but does not develop. A caller that wants
// the picture renewed calls developExposure afterwards, as keepReading does.
void EditModel::cancelChartReading() {
    set(Field::exposureReading, state_.exposureReading, std::optional<ChartReading>());
    set(Field::exposurePointing, state_.exposurePointing, false);
    set(Field::exposureCorners, state_.exposureCorners, std::vector<QPointF>());
    set(Field::exposureCalibrated, state_.exposureCalibrated, true);
}

// A failed read answers true on purpose: the caller deletes the fitted profile file on false, and
// an unreadable catalog is no proof that the card is gone.
bool EditModel::cardStillKept(qint64 card) const {
    try {
        return referenceCard(model_.library().catalog(), card).has_value();
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "Reading the reference card failed:" << error.what();
        return true;
    }
}

// Stores the current reading as a card and gives it to the photograph. Returns false when there is
// no reading or the card could not be kept; the reading then stays in the state, so the user can
// correct the name and try again.
bool EditModel::keepReading(qint64 objectId, const QString& name, const QString& sessionDate,
                            const QString& description, bool chartOnly) {
    if (!state_.exposureReading)
        return false;
    const ChartReading reading = *state_.exposureReading;
    std::optional<std::vector<Point>> corners;
    // Corners are stored only when a classic chart was pointed at. A chart found by looking has no
    // clicks to store, and a strip has only two ends.
    if (reading.found == ChartReading::Found::pointed && reading.target == ChartReading::Target::classic)
        corners = chartPoints(state_.exposureCorners);
    const Catalog& catalog = model_.library().catalog();
    NoticeModel& notices = model_.part<NoticeModel>();
    // Neither read stops the card from being kept: an unreadable original path keeps it without an
    // exposure value, an unreadable earlier card keeps it without an undo step.
    std::optional<double> ev;
    try {
        if (const std::optional<QString> original = originalPath(catalog, objectId))
            ev = ExposureValue::of(*original);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The original's path was not read; the card is kept without an exposure value:"
                         << error.what();
    }
    // Two levels with different meanings: the outer one is empty when the earlier card could not
    // be read, the inner one when the photograph had no card. Only the first case leaves out the
    // undo step.
    std::optional<std::optional<qint64>> before;
    try {
        before = referenceCardID(catalog, objectId);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The photograph's card was not read; keeping the card makes no undo step:"
                         << error.what();
    }
    try {
        const qint64 card = addReferenceCard(catalog, reading, name, sessionDate, description, objectId,
                                             corners, ev, !chartOnly);
        try {
            // The card exists before the photograph points to it. If this second step fails, the
            // new card is deleted and the error goes on to the handlers below, which show the
            // notice.
            setReferenceCard(catalog, card, {objectId});
        } catch (...) {
            tessarin::deleteReferenceCard(catalog, card); // no card the photograph does not use
            throw;
        }
        if (before)
            model_.part<UndoModel>().remember(UndoStep{UndoStep::CardKept{card, objectId, *before}});
    } catch (const ReferenceCardError& error) {
        notices.setNotice(
            error.kind() == ReferenceCardError::Kind::noName
                ? QStringLiteral("A card needs a name, so it can be told from the next sitting's.")
                : QStringLiteral("The card was not kept: ") + QString::fromUtf8(error.what()));
        return false;
    } catch (const std::exception& error) {
        notices.setNotice(QStringLiteral("The card was not kept: ") + QString::fromUtf8(error.what()));
        return false;
    }
    // Runs after the card is stored, so a new classic card is found by the chain. If a fit is
    // already running, this returns and the chain reaches the card later.
    buildMissingProfiles();
    // Must come before developExposure: it turns the calibrated flag back on, and the picture is
    // then developed with the new card.
    cancelChartReading();
    developExposure();
    picturesChanged(objectId);
    model_.part<CatalogChanges>().announce(
        {{objectId}, chartOnly ? Change::pictures | Change::presence : Change::pictures});
    model_.part<SortModel>().reload();
    notices.setNotice(
        chartOnly ? QStringLiteral("Kept. The chart photograph has moved to Reference cards in the sidebar.")
                  : QStringLiteral("Kept. The photograph stays among the objects and is developed with its "
                                   "new card."));
    return true;
}

// Undoes keepReading. The users are read while the card still exists, the photograph gets its
// earlier card back, and only then are the card and its profile file deleted. Errors are not
// caught here and reach the caller. A fit still running for this card removes its own file when it
// ends, through cardStillKept.
void EditModel::takeBackKeptCard(const UndoStep& step) {
    const auto& kept = std::get<UndoStep::CardKept>(step.kind);
    const Catalog& catalog = model_.library().catalog();
    // Photographs given the card since, without a step of their own, are left with none.
    std::vector<qint64> users = objectsUsingCard(catalog, kept.card);
    restoreReferenceCards(catalog, {{kept.object, kept.before}});
    tessarin::deleteReferenceCard(catalog, kept.card);
    QFile::remove(profileURL(model_.library(), kept.card));
    state_.profileProblems.erase(kept.card);
    // The photograph may use another card by now and so be missing from the list, yet the restore
    // has changed it, so it needs a refresh as well.
    if (std::find(users.begin(), users.end(), kept.object) == users.end())
        users.push_back(kept.object);
    model_.part<MeasureModel>().refreshDisplayPictures(users);
    // Developed in the next turn, once the undo has set every field it changes.
    if (std::any_of(users.begin(), users.end(), [this](qint64 id) { return isOpen(id); }))
        QTimer::singleShot(0, this, [this] { developExposureAnew(); });
    model_.part<CatalogChanges>().announce({users, Change::pictures | Change::presence});
    model_.part<SortModel>().reload();
    bumpRecordTick();
    model_.part<NoticeModel>().setNotice(QStringLiteral("The reference card is taken back."));
}

// Shows the card's profile file in its folder. An existing file is shown as it is; a missing one
// is first written again from the card. A card that is gone or cannot be read ends the call
// without a notice.
void EditModel::revealProfile(qint64 cardId) {
    std::optional<ReferenceCard> card;
    try {
        card = referenceCard(model_.library().catalog(), cardId);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "Reading the reference card failed:" << error.what();
    }
    if (!card)
        return;
    NoticeModel& notices = model_.part<NoticeModel>();
    QString path = profileURL(model_.library(), cardId);
    if (!QFileInfo::exists(path)) {
        try {
            const std::optional<QString> written = writeProfileFile(model_.library(), *card);
            if (!written) {
                notices.setFailure(QStringLiteral("This card has no profile to show."));
                return;
            }
            path = *written;
        } catch (const std::exception& error) {
            notices.setFailure(QStringLiteral("The profile could not be written again: ") +
                               QString::fromUtf8(error.what()));
            return;
        }
    }
    showInFiles(model_, {path}, QFileInfo(path).absolutePath());
}

} // namespace tessarin
