#pragma once

#include "TessarinCore/Assessment/FocusMap.h"
#include "TessarinUI/Model/BackgroundJob.h"
#include "TessarinUI/Model/Edit/EditStepState.h"
#include "TessarinUI/Model/ModelPart.h"

#include <QPointF>
#include <QString>
#include <QTimer>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace tessarin {

class DevelopCache;
struct AutoDims;
struct CropSquare;
class UserDefaults;

// Whether the Exposure stage draws the safety circle; on unless switched off.
bool safetyZoneOn(const UserDefaults& defaults);
struct ChangeSet;
struct UndoStep;

// The edit step's develop state and the corrections of the photograph open in it: the turn, dust
// spots, mask strokes, white balance, the look being drafted and the history of these adjustments.
// A catalogue write that changes an object's record raises `recordTick` once, so that the export
// step, which reads the records of the whole selection, reads them again; views of chosen objects
// follow the change sets of the writes instead.
class EditModel : public ModelPart {
    Q_OBJECT
public:
    enum class Field {
        assessmentTick,
        recordTick,
        presentationDraft,
        showClipping,
        flatOriginals,
        showFocusMap,
        rotationKept,
        rotationDraft,
        rotationWorking,
        dustSpots,
        matteEdits,
        matteTool,
        matteAdd,
        matteBrush,
        whiteBalanceTool,
        dustTool,
        dustWorking,
        dustSize,
        editTab,
        exposurePicture,
        clippingOverlay,
        matteOverlay,
        exposureDeveloping,
        presentationAutoRunning,
        exposureCalibrated,
        detailTile,
        backgroundAutoRunning,
        sharpenAutoRunning,
        exposureReading,
        exposurePointing,
        exposureCorners,
        profileBuilding,
        safetyCircle,
        safetyCheck,
        showSafetyZone,
    };
    Q_ENUM(Field)

    // One adjustment of the open object in its history: its place in the undo list and its label.
    struct HistoryEntry {
        std::size_t id = 0;
        QString label;
        bool operator==(const HistoryEntry&) const = default;
    };

    explicit EditModel(AppModel& model);
    ~EditModel() override;
    void subscribe() override;
    void start() override;

    const EditStepState& edit() const { return state_; }
    // The model's one cache of the photograph being worked on, 2400 pixels on its long side.
    DevelopCache& developCache() const { return *developCache_; }
    // The same cache for work that may outlive this model; it guards itself.
    std::shared_ptr<DevelopCache> sharedDevelopCache() const { return developCache_; }
    // Drops the delayed keeping of the drafted look and, with `turn`, of the drafted turn: a run that
    // rewrites them is starting, or the catalogue was rewritten behind the drafts.
    void cancelPendingSaves(bool turn);

    void setPresentationDraft(const Presentation& draft);
    // A change of the look from the panel: drafted, developed at once and kept in the catalogue
    // 0.4 seconds after the last change, or at once when another photograph opens or this one closes.
    void draftPresentation(const Presentation& draft);
    // The chart-true look, kept at once in place of any look waiting to be kept.
    void chartTruePresentation(qint64 objectId);
    // The standard white ground on or off, shown through the card and kept at once.
    void setStandardWhite(bool on, qint64 objectId);
    // A change of the turn from the panel: kept 0.6 seconds after the last change, or at once as above.
    void draftRotation(double degrees);
    void setEditTab(EditTab tab);
    // A photograph opened, or the open one opened again: what waits to be kept is kept, and the step
    // starts afresh from the photograph's stored corrections.
    void photographOpened(std::optional<qint64> objectId);
    // Shows the photograph through its card or as it was taken, and develops it again.
    void setExposureCalibrated(bool calibrated);
    // Develops the open object with the drafted look for the Exposure stage: one development at a
    // time, and at most one more for the state when it ends.
    void developExposure();
    // The shown picture is stale in a way its key does not name (the object's box changed): the key
    // is dropped and the picture developed again.
    void developExposureAnew();
    // The automatic look (exposure, black point, contrast) from the object's tones, worked out in the
    // background and kept as one step.
    void autoPresentation(qint64 objectId);
    // The standard white's background level read from the ground round the object; kept.
    void autoBackground(qint64 objectId);
    // The sharpening the object's outline is short of, measured on the unsharpened picture; kept.
    void autoSharpen(qint64 objectId);
    // A click of the dust brush (fractions of the picture): a click on a healed spot takes it away,
    // any other finds a spot to heal there in the background.
    void dustClick(QPointF at, qint64 objectId);
    // A card's name, sitting date and description as typed; the catalogue trims them. False with a
    // notice when they were not kept.
    bool updateReferenceCard(qint64 card, const QString& name, const QString& sessionDate,
                             const QString& description);
    // Fits, one card at a time in the background, the colour profile of every classic card that has
    // none and was not tried in this run.
    void buildMissingProfiles();
    // Looks for a chart on the photograph; when none is found, asks the user to point at it.
    void readChart(qint64 objectId);
    // Starts pointing by hand: four corner squares, or the two ends of the grey steps.
    void pointAtChart(qint64 objectId, bool strip);
    // One click while pointing (fractions of the picture); the last one needed reads the chart.
    void exposurePoint(QPointF at, qint64 objectId);
    void cancelChartReading();
    // Keeps the reading as a new card that the photograph uses, as one undo step. The photograph
    // stays among the finds unless it shows the chart alone (`chartOnly`), which moves it to
    // Reference cards. False with a notice when it was not kept.
    bool keepReading(qint64 objectId, const QString& name, const QString& sessionDate,
                     const QString& description, bool chartOnly);
    // Takes back a kept card: the photograph uses its earlier card again and the new one is deleted.
    void takeBackKeptCard(const UndoStep& step);
    // Shows the card's ICC profile file in the file manager, writing it first when it is missing.
    void revealProfile(qint64 card);
    // Deletes a card; the photographs that used it use none and are developed again.
    void deleteReferenceCard(qint64 card);
    // The object's square crop set to the square that holds its safety circle; one undo step.
    void cropToSafetyCircle(qint64 objectId);
    // The square round a circle (preview pixels), kept inside a frame of the given size; the flag
    // says whether the frame was too small to hold the whole circle.
    static std::pair<CropSquare, bool> squareRound(QPointF centre, double radius, double width,
                                                   double height);
    // The key of a development of the open object: what it shows and how.
    QString exposureKeyFor(qint64 objectId) const;
    // Names everything a detail of the object on that stage is developed with now; a tile drawn
    // under another key is stale.
    QString detailKey(qint64 objectId, DetailStage stage) const;
    // A stage's view changed: a needed detail is developed once zooming or panning pauses for 0.25
    // seconds; one not needed drops the waiting ask.
    void askDetail(qint64 objectId, DetailStage stage, const QRectF& rect, double width, bool needed);
    // The same without waiting.
    void developDetail(qint64 objectId, DetailStage stage, const QRectF& rect, double width);
    // One detail develop at a time; an ask while one runs is run, with the latest ask, when it ends.
    void runDetail(const DetailAsk& ask);
    const std::optional<DetailAsk>& detailAsk() const { return detailAsk_; }
    bool detailRunning() const { return detailRunning_; }

    // A look or a turn is waiting to be kept.
    bool savePending() const;

    // The three switches are kept in the user's defaults as they change.
    void setShowClipping(bool on);
    void setFlatOriginals(bool on);
    void setShowFocusMap(bool on);
    // Kept in the user's defaults under "showSafetyZone".
    void setShowSafetyZone(bool on);
    void setRotationDraft(double degrees);
    void setMatteTool(bool on);
    void setMatteAdd(bool add);
    void setMatteBrush(double radius);
    void setWhiteBalanceTool(bool on);
    void setDustTool(bool on);
    void setDustSize(double radius);

    // The object's focus map, asking for it to be measured when it is not; read again only after
    // new readings arrived or for another object.
    std::optional<FocusMap> focusMap(qint64 objectId);

    // The record views read the catalogue again: a write they cannot see in a change set happened.
    void bumpRecordTick();
    // Gives the card, or none, to the objects: the open one is developed again and every one's
    // display pictures made again; more than one is told in a notice.
    void chooseReferenceCard(std::optional<qint64> card, const std::vector<qint64>& ids);
    // Links the live objects captured on the day of `object` to the card: those without a card, or,
    // with `replace`, every one not linked to it yet. Undoable; returns how many were linked.
    int offerCardToSitting(qint64 card, qint64 object, bool replace);

    // Keeping corrections. With no look, the drafted look of the open object is kept.
    void keepPresentation(qint64 objectId, const std::optional<Presentation>& look, bool automatic);
    void keepDust(const std::vector<DustSpot>& spots, qint64 objectId, bool remembering);
    // Turns the open object to the drafted angle in the background.
    void keepRotation(qint64 objectId, bool remembering);
    // A turn of the open object written by an undo: kept and drafted, with the spots and strokes the
    // turn carried to the new preview.
    void turnTakenBack(qint64 objectId, double applied);
    void keepMatte(const std::vector<MatteStroke>& strokes, qint64 objectId, bool remembering);
    void addMatteStroke(const std::vector<QPointF>& points, qint64 objectId);
    void clearMatteEdits(qint64 objectId);
    // The white balance from a clicked point (fractions of the shown photograph), found in the
    // background.
    void sampleWhiteBalance(QPointF at, qint64 objectId);
    void clearWhiteBalance(qint64 objectId);

    // The object's adjustments in the undo list, newest first.
    std::vector<HistoryEntry> history(qint64 objectId) const;
    static std::optional<QString> historyLabel(const UndoStep& step, qint64 objectId);
    // Takes back the entry and every newer adjustment of the object, newest first.
    void stepBack(std::size_t entry, qint64 objectId);
    // Back to the chart-true look without dust, turn or mask corrections; one undo step.
    void resetToOriginal(qint64 objectId);
    // Puts one adjustment back as it was; throws the catalogue's errors.
    void takeBackAdjustment(const UndoStep& step);

signals:
    void changed(tessarin::EditModel::Field field);

private:
    void catalogWritten(const ChangeSet& changes);
    void objectOpened(std::optional<qint64> objectId);
    void automaticRunEnded(qint64 objectId, bool reset);
    void readTurnedCorrections(qint64 objectId);
    bool isOpen(qint64 objectId) const;
    // Whether the card is still in the catalogue; true when that cannot be read.
    bool cardStillKept(qint64 card) const;
    // Publishes an automatic change of the draft, shows it through the card and keeps it at once.
    void keepAutomaticDraft(qint64 objectId, const Presentation& look, bool automatic);
    void picturesChanged(qint64 objectId);
    // The safety circle round the object on its picture developed afresh and whitened, in preview
    // pixels; none when a step of it gives nothing.
    std::optional<StandardWhite::Circle> whitenedCircle(qint64 objectId, const AutoDims& dims) const;
    // A kept list of dust spots or mask strokes: the open picture developed with it, and the display
    // pictures made again.
    void correctionsKept(qint64 objectId);
    void turnInBackground(qint64 objectId, double degrees, bool remembering, double before);
    void turnedOpenObject(qint64 objectId, std::optional<double> applied, const QString& failure);
    // Starts the turn that waited for the running one, if any.
    void turnNextWaiting();
    // Keep at once what waits for the pause after the last change, on the object it was drafted on.
    void keepPendingLook();
    void keepPendingTurn();
    void turnClosedObject(const UndoStep& step, qint64 objectId, double degrees);
    template <typename T> void set(Field field, T& slot, T value) {
        store(&EditModel::changed, field, slot, std::move(value));
    }

    EditStepState state_;
    std::shared_ptr<DevelopCache> developCache_;
    struct FocusMapShown;
    std::shared_ptr<FocusMapShown> focusMapShown_;
    std::optional<DetailAsk> detailAsk_;
    QTimer* detailWait_;
    bool detailRunning_ = false;
    bool detailAgain_ = false;
    std::set<qint64> profileTried_;
    struct WaitingTurn {
        double degrees = 0;
        bool remembering = false;
    };
    // Turns asked for while one runs, by object: each is started when the running one ends.
    std::map<qint64, WaitingTurn> turnsWaiting_;
    // The objects whose look and turn wait for the pause before they are kept.
    std::optional<qint64> lookPendingFor_;
    std::optional<qint64> turnPendingFor_;
    bool exposureAgain_ = false;
    // The key of the development running now; none once another object is opened. A request while
    // it runs leaves it as it is, so that the run is shown when it ends.
    std::optional<QString> exposureRunKey_;
    // The shown picture is stale in a way its key does not name; cleared when a development starts.
    bool exposureStale_ = false;
    // The last development wanted the white ground but the object had no box yet.
    bool awaitingBox_ = false;
    QTimer* presentationSave_;
    QTimer* rotationSave_;
    BackgroundJob sampling_;
};

} // namespace tessarin
