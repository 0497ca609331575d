#pragma once

#include "TessarinCatalog/Canvas/CanvasArrangement.h"
#include "TessarinCatalog/Canvas/CanvasCard.h"
#include "TessarinCatalog/Canvas/CanvasPiece.h"
#include "TessarinCatalog/ObjectParts/PinnedNotes.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCore/Scale/HeightMargin.h"
#include "TessarinUI/Model/BackgroundJob.h"
#include "TessarinUI/Model/Canvas/CanvasViewport.h"
#include "TessarinUI/Model/ModelPart.h"
#include "TessarinUI/Model/ModelTypes.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tessarin {

struct CanvasPDFOptions;

// A canvas named for a question about it.
struct CanvasRef {
    qint64 id = 0;
    QString name;
    bool operator==(const CanvasRef&) const = default;
};

// What the canvas part publishes: the canvases, the one open canvas and how the stage shows it.
struct CanvasState {
    std::vector<CanvasCard> cards;
    GallerySort sort = GallerySort::opened;
    GalleryFilter filter;
    std::optional<qint64> openCanvasID;
    QString name;
    // Drawing order, the last on top.
    std::vector<CanvasPiece> pieces;
    std::map<qint64, HeightMargin> margins;
    std::map<qint64, HeightMargin> measureMargins;
    // Each object's size as the Measure step gives it, for its caption.
    std::map<qint64, ObjectSizeMm> sizes;
    std::vector<CanvasAnnotation> annotations;
    std::optional<CanvasBackground> background;
    int skipped = 0;
    std::optional<qint64> selection;
    // None: the stage fits everything in view.
    std::optional<CanvasViewport> viewport;
    std::optional<CanvasRef> toDelete;
    bool canUndo = false;
    bool canRedo = false;
    std::optional<QPointF> backgroundOpacityAt;
    std::map<qint64, QString> silhouettes;
    bool grid = false;
    bool rulers = false;
    bool grey = false;
    double greyLevel = 0.4613;
    bool labels = false;
    bool marginBands = false;
    bool measuring = false;
    bool notesShown = false;
    bool placing = false;
    QString noteColour = QStringLiteral("#ff5c38");
    bool notesPanel = false;
    std::vector<QPointF> measurePoints;
    QPointF rulerOrigin;
    std::vector<ObjectNote> objectNotes;
    bool clearNotesAsk = false;
    std::optional<CanvasBlip> blip;
    bool autoEverythingAsk = false;
    bool resetEverythingAsk = false;
    bool autoEverythingRunning = false;
};

// The canvases of the application model: the list for the gallery and the sidebar, the one canvas
// open on the stage with its own undo history, and every change to it. The open canvas lives in
// memory and each finished change writes the whole arrangement back, with the items that could
// not be drawn. Failures set the notice bar's failure; nothing is thrown to callers.
class CanvasModel : public ModelPart {
    Q_OBJECT
public:
    enum class Field {
        cards,
        sort,
        filter,
        open,
        pieces,
        margins,
        annotations,
        background,
        skipped,
        selection,
        viewport,
        toDelete,
        history,
        backgroundOpacityAt,
        silhouettes,
        display,
        measurePoints,
        rulerOrigin,
        objectNotes,
        clearNotesAsk,
        blip,
        autoEverything,
    };
    Q_ENUM(Field)

    static constexpr double greyCard = 0.4613;
    static constexpr double greyCardSnap = 0.015;
    static constexpr int historyLimit = 50;
    static const std::vector<QString>& noteColours();
    static QString objectNoteColourHex() { return QStringLiteral("#f59e0b"); }
    static QString blipColour() { return QStringLiteral("#12d66b"); }
    // "#RRGGBB" of a grey level, the three parts equal.
    static QString greyHex(double level);
    // The name shown for a stored canvas name (hidden canvases get a description).
    static QString displayName(const QString& stored);

    explicit CanvasModel(AppModel& model);
    ~CanvasModel() override;
    void subscribe() override;
    void start() override;

    const CanvasState& state() const { return state_; }
    std::vector<CanvasCard> arrangedCanvases() const;
    // What the stage shows when it fits everything: the pieces and the background picture.
    std::optional<QRectF> fitExtent() const;

    // Where the open panels ask for files; tests replace them. None: cancelled.
    std::function<std::optional<QString>()> chooseBackground;
    std::function<std::optional<QString>(const QString& proposedName)> choosePDF;
    // Delay between the placing marker and the note prompt, in seconds.
    double notePromptDelay = 0.4;

    // Lifecycle (opening, closing, history).
    void reloadCards();
    void showCanvases();
    void openCanvas(qint64 id, const std::vector<qint64>& adding = {});
    void closeCanvas();
    void undoCanvas();
    void redoCanvas();
    void keepCanvasPreview();
    void refreshCanvasPieces();
    void loadCanvasObjectNotes();
    // Makes the white silhouettes of the pieces' objects, and of the object open in Measure while
    // the measure tab is shown, and publishes their paths: at once with `now`, else in the
    // background, where a newer run overtakes an older one.
    void prepareSilhouettes(bool now);

    // Gallery state and plain display values.
    void setSort(GallerySort sort);
    void setFilter(GalleryFilter filter);
    void setViewport(std::optional<CanvasViewport> viewport);
    void setToDelete(std::optional<CanvasRef> canvas);
    void setBackgroundOpacityAt(std::optional<QPointF> at);
    void setGrid(bool on);
    void setRulers(bool on);
    void setGreyLevel(double level);
    void setLabels(bool on);
    void setMarginBands(bool on);
    void setNotesPanel(bool open);
    void setNoteColour(const QString& colour);
    void setRulerOrigin(QPointF origin);
    void setClearNotesAsk(bool ask);
    void setAutoEverythingAsk(bool ask);
    void setResetEverythingAsk(bool ask);
    void setAutoEverythingRunning(bool running);
    // Switches that act on each other: measuring and placing never run together, the notes panel
    // follows the notes, and the grey ground starts at the grey-card level.
    void setMeasuring(bool on);
    void setPlacing(bool on);
    void setNotesShown(bool shown);
    void setGrey(bool on);

    // Editing the open canvas.
    void selectCanvasPiece(std::optional<qint64> objectID);
    void beginCanvasEdit();
    void placeCanvasPiece(qint64 objectID, double x, double y);
    void turnCanvasPiece(qint64 objectID, double degrees);
    void endCanvasEdit();
    void resetCanvasTurn(qint64 objectID);
    void removeCanvasSelection();
    void arrangeCanvas(CanvasArrangement by);
    void pickCanvasBackground();
    void removeCanvasBackground(bool remembered);
    void setCanvasBackgroundOpacity(double opacity);
    void endCanvasBackgroundOpacity();
    void setCanvasBackgroundLocked(bool locked);
    void placeCanvasBackground(const QRectF& frame);

    // Making and changing canvases.
    void createCanvas(const QString& name, const std::vector<qint64>& adding);
    void addSelection(qint64 toCanvas);
    void openGroupOnCanvas();
    void openAnglesOnCanvas();
    void renameCanvas(qint64 id, const QString& name);
    void deleteCanvas(qint64 id);
    void setCanvasRating(int rating, qint64 id);
    void setCanvasFlag(std::optional<Flag> flag, qint64 id);
    void setCanvasColorLabel(std::optional<ColorLabel> label, qint64 id);
    void setCanvasNote(const QString& note, qint64 id);
    void setCanvasNoteVisible(bool visible, qint64 id);

    // Measuring, geometry, notes and captions.
    void canvasMeasureClick(QPointF at);
    std::optional<CanvasPiece> pieceUnder(QPointF at) const;
    std::optional<QPointF> canvasPoint(const ObjectNote& note) const;
    static QPointF fraction(QPointF at, const CanvasPiece& piece);
    void placeCanvasNote(QPointF at);
    void blip(QPointF at, double age);
    // Takes the marker away, unless a newer one has replaced it.
    void clearBlip(int seq);
    void addCanvasAnnotation(double x, double y, const QString& text, const std::optional<QString>& colour,
                             bool isPublic);
    void editCanvasAnnotation(int index, const QString& text);
    void deleteCanvasAnnotation(int index);
    void setCanvasAnnotationColor(int index, const QString& colour);
    void setCanvasAnnotationPublic(int index, bool isPublic);
    void placeCanvasAnnotation(int index, QPointF at);
    void dropCanvasAnnotation(int index);
    void clearCanvasNotes();
    void addObjectNote(qint64 objectID, double x, double y, const QString& text,
                       const std::optional<QString>& colour, bool isPublic);
    void editObjectNote(qint64 noteID, const QString& text, const std::optional<QString>& colour,
                        std::optional<bool> isPublic);
    void deleteObjectNote(qint64 noteID);
    void placeObjectNote(qint64 noteID, QPointF at);
    void setCanvasCaption(qint64 objectID, const std::optional<QString>& title,
                          const std::optional<QString>& note, const std::optional<CanvasItem::Show>& show);
    void exportCanvasPDF();
    // Asks for the file, then writes the PDF in the background with every piece cut out; the notice
    // or the failure comes once it is written.
    void saveCanvasPDF(const CanvasPDFOptions& options);

signals:
    void changed(tessarin::CanvasModel::Field field);

private:
    struct Snapshot {
        std::vector<CanvasPiece> pieces;
        std::vector<CanvasAnnotation> annotations;
        std::optional<CanvasBackground> background;
    };
    template <typename T> bool set(Field field, T& slot, T value) {
        return store(&CanvasModel::changed, field, slot, std::move(value));
    }
    void setPieces(std::vector<CanvasPiece> pieces);
    void setAnnotations(std::vector<CanvasAnnotation> annotations);
    void setBackground(std::optional<CanvasBackground> background);
    void setSelection(std::optional<qint64> id);
    void setHistoryFlags();
    void rememberCanvas();
    void saveCanvas();
    void followAttached();
    void askForNote(QPointF at);
    void fail(const QString& leadIn, const std::exception& error);
    void notice(const QString& text);
    CanvasPiece* piece(qint64 objectID);
    bool changeCard(const std::function<void()>& write);
    void stepChanged(Step from, Step to);
    struct Silhouettes {
        std::map<qint64, QString> pieces;
        std::optional<QString> measured;
    };
    void publishSilhouettes(Silhouettes made);

    CanvasState state_;
    std::vector<QString> marginKey_;
    std::vector<CanvasItem> held_;
    std::vector<Snapshot> undoStack_;
    std::vector<Snapshot> redoStack_;
    bool opacityRemembered_ = false;
    int blips_ = 0;
    Step lastStep_ = Step::sort;
    BackgroundJob silhouettesJob_;
    // Tells silhouette work still running that the model is gone, so it stops between objects.
    std::shared_ptr<std::atomic<bool>> closing_ = std::make_shared<std::atomic<bool>>(false);
};

} // namespace tessarin
