#pragma once

#include "TessarinCatalog/Canvas/CanvasPiece.h"
#include "TessarinCatalog/Canvas/CanvasPieceShape.h"
#include "TessarinUI/Canvas/CanvasCaptionPlace.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/Canvas/CanvasViewport.h"

#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <variant>

class QMenu;
class QTimer;

namespace tessarin {

class AppModel;
class CanvasModel;
struct CanvasState;
class CanvasNotesPanel;
class CanvasOpacityPanel;
class CanvasStagePictures;
class CanvasZoomControl;

// A colour from "#" and six hexadecimal digits; anything else gives grey.
QColor colorFromHex(const QString& text);
// "Sort By" (name, height, length, date added) and "Clean Up", offered from two pieces on.
void addArrangeItems(QMenu* menu, CanvasModel& canvases);

// The true-scale surface of the open canvas: ground, grid, background picture, pieces, selection
// outline, captions, notes, the placing marker, measuring, rulers and the scale bar, bottom to top.
// Pieces are moved and turned by hand, the canvas is panned and zoomed; every change goes through
// the canvas model.
class CanvasStage : public QWidget {
public:
    CanvasStage(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);
    ~CanvasStage() override;

    // Whether the ground picture or a cut-out is still being made; the stage repaints when it is.
    bool isPreparingPictures() const;

    // The model's viewport, or the one that fits the canvas into the stage.
    CanvasViewport viewport() const;
    // The topmost piece whose object (not merely its picture) lies under the canvas point.
    std::optional<CanvasPiece> hit(QPointF mm) const;
    // A piece's size label past its file name: the object's measured length and width in whole
    // millimetres (its rectangle's without a measurement), and its margin after them.
    static std::pair<QString, QString> sizeLabel(const CanvasPiece& piece, const CanvasState& state);
    // Where the turn handle of a piece stands, in millimetres: above its object's top-right corner.
    static QPointF turnHandle(const CanvasPiece& piece, double scale);
    // Pieces whose turned picture may reach into a stage of this size.
    static std::vector<CanvasPiece> inView(const std::vector<CanvasPiece>& pieces,
                                           const CanvasViewport& viewport, QSizeF size);
    // The wheel: with the zoom key (Ctrl or Meta) held, a zoom by e^(0.01 × the vertical delta)
    // about the pointer; otherwise a pan by the delta. Deltas are points.
    static CanvasViewport wheeled(const CanvasViewport& view, QPointF at, QPointF delta, bool zoomKey);
    // A pinch zooms by 1 + its magnification about the pointer.
    static CanvasViewport pinched(const CanvasViewport& view, QPointF at, double magnification);
    // The background's frame after a drag from `at` to `mm` (canvas millimetres) of the whole picture
    // (sx = sy = 0), a side or a corner: the opposite side stays, no side grows shorter than 5 mm,
    // and a corner keeps the proportions unless `freely`.
    static QRectF resizedBackground(const QRectF& start, int sx, int sy, QPointF at, QPointF mm, bool freely);
    // The scale bar's length in millimetres, the longest standard length within 260 points, and its
    // caption for a scale.
    static std::pair<double, QString> scaleBar(double scale);
    // A measured distance with one decimal, in centimetres from 100 mm, and its 95 % margin.
    static QString measureLabel(double mm, std::optional<double> margin);
    // A note pin's bubble text: at most three lines of 200 points; empty for a note without text,
    // which shows its dot alone.
    static QString pinBubbleText(const QString& text);
    // The selected piece's title, note, caption lines and removal, then the arrange items.
    QMenu* pieceMenu();
    // Pieces whose object has no usable margin, so no band.
    int withoutBand() const;
    // Stores the fitted viewport when the model holds none.
    void settleViewport();
    // Puts the zoom control at the bottom right with the current zoom.
    void placeOverlays();
    CanvasZoomControl* zoomControl() const { return zoom_; }
    CanvasOpacityPanel* opacityPanel() const { return opacity_; }
    CanvasNotesPanel* notesPanel() const { return notes_; }
    // Where the background's lock button stands on the stage; none without a background.
    std::optional<QPointF> lockButton(const CanvasViewport& view) const;
    // The toolbar button a background picture is dropped on to take it away; `overTrash` follows a
    // whole-picture drag over it (within 6 points).
    void setTrashTarget(QWidget* trash, std::function<void(bool)> overTrashChanged);
    bool overTrash() const { return overTrash_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The tooltip of what lies under a stage point: the rulers' corner, the turn handle, the lock
    // and the delete button; empty elsewhere.
    QString helpAt(QPointF at) const;
    struct MoveDrag {
        qint64 id;
        QPointF offset;
        bool moved = false;
    };
    struct TurnDrag {
        qint64 id;
        double startR;
        double startA;
        bool moved = false;
    };
    struct PanDrag {
        QPointF start;
        CanvasViewport from;
        bool moved = false;
    };
    struct PinDrag {
        int index;
        QPointF offset;
        bool moved = false;
    };
    struct ObjectPinDrag {
        qint64 noteID;
        QPointF offset;
        // Where the pin was pressed, on the stage: a click there opens the note, not a move.
        QPointF pressed;
        bool moved = false;
    };
    struct OriginDrag {};
    struct BackgroundDrag {
        // The side of the frame being dragged; both 0 moves the whole picture.
        int sx = 0;
        int sy = 0;
        QRectF start;
        QPointF at;
        bool moved = false;
    };
    using Drag = std::variant<std::monostate, MoveDrag, TurnDrag, PanDrag, PinDrag, ObjectPinDrag, OriginDrag,
                              BackgroundDrag>;

    // The press decides what the drag does; the drag then follows the pointer to `at` (the press
    // point too, so a still click acts like a drag that ends where it began), and the release or the
    // lost left button ends it: a click's own action (a note's text) only on a real release.
    void beginDrag(QMouseEvent* event);
    void dragTo(QPointF at, Qt::KeyboardModifiers held);
    void endDrag(bool released);
    void paintGrid(QPainter& painter, const CanvasViewport& view);
    void paintBackground(QPainter& painter, const CanvasViewport& view);
    // The outline, handles and lock button of the background picture, over the pieces.
    void paintBackgroundControls(QPainter& painter, const CanvasViewport& view) const;
    void paintPieces(QPainter& painter, const CanvasViewport& view);
    void paintMarginBands(QPainter& painter, const CanvasViewport& view);
    void paintSelection(QPainter& painter, const CanvasViewport& view) const;
    void paintCaptions(QPainter& painter, const CanvasViewport& view);
    void paintNotes(QPainter& painter, const CanvasViewport& view) const;
    void paintMeasuring(QPainter& painter, const CanvasViewport& view) const;
    void paintScaleBar(QPainter& painter, const CanvasViewport& view) const;
    void paintBlip(QPainter& painter, const CanvasViewport& view) const;
    // Redraws the marker while it grows and fades, and takes it away 1.2 s after it appeared.
    void animateBlip();
    std::optional<QPointF> deleteButton(const CanvasViewport& view) const;
    // The background handle (side x, side y) within 8 points of a stage point; none when the picture
    // is locked or absent.
    std::optional<std::pair<int, int>> backgroundHandle(QPointF stage, const CanvasViewport& view) const;
    std::optional<int> canvasPinAt(QPointF stage, const CanvasViewport& view) const;
    std::optional<qint64> objectPinAt(QPointF stage, const CanvasViewport& view) const;
    bool overTrashAt(QPointF stage) const;
    static QString lengthText(double mm, double centimetresFrom,
                              const std::function<QString(double)>& number);
    std::optional<CanvasPiece> selectedPiece() const;
    // The silhouette a piece is cut out by on the stage at the view's scale; none without one.
    QImage shownSilhouette(const CanvasPiece& piece, const CanvasViewport& view) const;
    static bool nearTurnHandle(const CanvasPiece& piece, QPointF at, const CanvasViewport& view);
    void setOverTrash(bool over);
    // Scrolls and pinches are not taken while a sheet or the lightbox lies over the stage.
    bool coveredByASheet() const;

    AppModel& model_;
    ViewEnv env_;
    CanvasZoomControl* zoom_;
    CanvasOpacityPanel* opacity_;
    CanvasNotesPanel* notes_;
    Drag drag_;
    PointedTooltip tooltip_;
    // When the turn handle was last pressed, and when and where the last press fell, in the
    // events' milliseconds: a second press soon after, in the same place, is a double press.
    std::optional<quint64> lastTurnPress_;
    std::optional<std::pair<quint64, QPointF>> lastStill_;
    QPointer<QWidget> trash_;
    std::function<void(bool)> overTrashChanged_;
    bool overTrash_ = false;
    QTimer* blipFrames_;
    // The ground picture and the cut-outs, made off the window's thread.
    std::unique_ptr<CanvasStagePictures> pictures_;
    struct GridKey {
        QSize size;
        double scale = 0;
        QPointF origin;
        qreal ratio = 1;
        bool operator==(const GridKey&) const = default;
    };
    GridKey gridKey_;
    QImage grid_;
    // Piece pictures as they were last shown, by picture, device size and turn.
    using PictureKey = std::tuple<qint64, int, int, double>;
    std::map<PictureKey, QImage> scaledPictures_;
    // Piece captions as they were last shown, by device pixel ratio, grey stage, size label, their
    // texts, and each text line's point size, weight and colour: each one's size on the stage, and
    // its picture once drawn on a stage that is not turned or scaled. Measuring the texts of every
    // caption on every frame of a drag took longer than placing them.
    using CaptionKey = std::tuple<qreal, bool, bool, QStringList, std::vector<std::tuple<qreal, int, QRgb>>>;
    struct KeptCaption {
        QSizeF size;
        QImage picture;
    };
    std::map<CaptionKey, KeptCaption> captions_;
    // What the captions' places were worked out from: the pieces, the cache keys of the silhouettes
    // they were seen by, the size labels, the label and grey switches and the scale.
    struct CaptionPlaceKey {
        std::vector<CanvasPiece> pieces;
        std::vector<qint64> silhouettes;
        QStringList texts;
        bool labels = false;
        bool grey = false;
        double scale = 0;
        bool operator==(const CaptionPlaceKey&) const = default;
    };
    CaptionPlaceKey captionPlaceKey_;
    // What is seen of each piece as the places were last worked out, by object, with the piece and
    // silhouette it was made from: a drag changes one piece, and the others are not made again.
    struct KeptShape {
        CanvasPiece piece;
        qint64 silhouette;
        PieceShape shape;
    };
    std::map<qint64, KeptShape> captionShapes_;
    // Each caption's centre, in drawing order, on a stage whose canvas origin is its top-left corner.
    CaptionPlaces captionPlaces_;
};

} // namespace tessarin
