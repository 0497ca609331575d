/*
 * Draws the open canvas of pieces to scale and turns mouse, wheel, pinch and key input into
 * changes of CanvasModel. Positions are held in canvas millimetres; a CanvasViewport maps them to
 * widget points, and painting and hit testing share the same geometry helpers so that a control
 * answers where it is drawn. paintEvent lays the layers from the ground up to the scale bar,
 * leaning on the grid, scaled pictures and captions kept from earlier frames. A press goes through
 * beginDrag, which puts one kind of drag into drag_; dragTo carries it out and endDrag closes it
 * and empties drag_. A state without a viewport is shown fitted, and settleViewport stores that
 * fit once the stage is visible and has a size.
 */
#include "TessarinUI/Canvas/CanvasStage.h"

#include "TessarinCatalog/Canvas/CanvasPiece.h"
#include "TessarinCatalog/Canvas/CanvasPieceShape.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Picture/PictureCache.h"
#include "TessarinCore/Text/Format.h"
#include "TessarinUI/Canvas/CanvasCaptionPlace.h"
#include "TessarinUI/Canvas/CanvasGroundControls.h"
#include "TessarinUI/Canvas/CanvasNotesPanel.h"
#include "TessarinUI/Canvas/CanvasStagePictures.h"
#include "TessarinUI/Canvas/CanvasZoomControl.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/LineLimit.h"
#include "TessarinUI/Kit/MenuHeading.h"
#include "TessarinUI/Kit/MenuMnemonics.h"
#include "TessarinUI/Kit/Rulers.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"
#include "TessarinUI/Model/Edit/EditTab.h"
#include "TessarinUI/Model/Record/StoredPictures.h"
#include "TessarinUI/Model/Settings/ShortcutStore.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>

namespace tessarin {

namespace {

// These colours do not follow the theme, because the ground they are drawn on is white or the
// canvas's own grey and not a theme colour.
const QColor stageInk = QColor::fromRgbF(22 / 255.0, 24 / 255.0, 29 / 255.0);
const QColor stageRed = QColor::fromRgbF(1.0, 92 / 255.0, 56 / 255.0);
// Measured in widget points, not millimetres: turnHandle divides it by the scale, so the handle
// keeps its distance from the object at every zoom.
constexpr double turnHandleRise = 34;
// Drawn radius of the turn and delete handles. The delete button also takes presses within exactly
// this distance, while the turn handle has a slightly larger reach of its own in nearTurnHandle.
constexpr double handleRadius = 13;
// Used for finding pins, not for drawing them: both pin searches add 3, so a press counts within
// 10 points of the note's point although the dot itself reaches only 6.
constexpr double pinRadius = 7;
// A note pin's dot, in points across.
constexpr double pinDot = 12;

// The y axis points down, so angles grow clockwise: a point straight to the right gives 0, one
// straight below gives 90. The result lies between -180 and 180 and therefore jumps by 360 when
// the pointer crosses the left-hand side.
double degreesOf(QPointF from, QPointF to) {
    return qRadiansToDegrees(std::atan2(to.y() - from.y(), to.x() - from.x()));
}

// Turns an offset clockwise on a y-down plane, the same sense as QPainter::rotate, so outlines
// worked out here lie on pictures the painter has turned. For example (1, 0) by 90 degrees becomes
// (0, 1), from right to below.
QPointF turned(QPointF offset, double degrees) {
    const double a = qDegreesToRadians(degrees);
    return {std::cos(a) * offset.x() - std::sin(a) * offset.y(),
            std::sin(a) * offset.x() + std::cos(a) * offset.y()};
}

// The piece's object rectangle on the stage, as four turned corners.
QPolygonF objectOutline(const CanvasPiece& piece, const CanvasViewport& view) {
    // The turn is about the centre of the piece, not of its object rectangle. The two differ when
    // the object sits off-centre in its photograph, so the rectangle's corners swing round a point
    // that need not be its own middle.
    const QPointF c = piece.centre();
    QPolygonF outline;
    const QRectF box = piece.box.translated(piece.x, piece.y);
    // The order matters to callers: paintSelection takes element 1 as the top right corner to
    // start its dashed line from.
    for (const QPointF& corner : {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()})
        outline << view.screen(c + turned(corner - c, piece.r));
    return outline;
}

// An active handle swaps its colours, filled with the selection colour under a white symbol, so
// the one being dragged stands out. The pixel ratio is handed on so that the symbol is made for
// the screen it is drawn on.
void paintHandle(QPainter& painter, QPointF at, const QString& symbol, bool active, const Theme& theme,
                 qreal pixelRatio) {
    painter.setPen(QPen(active ? Theme::selection : theme.accent, 1.5));
    painter.setBrush(active ? Theme::selection : QColor(Qt::white));
    painter.drawEllipse(at, handleRadius, handleRadius);
    constexpr int markSize = 11;
    const QPixmap mark =
        Symbols::pixmap(symbol, markSize, active ? QColor(Qt::white) : theme.accent, pixelRatio);
    painter.drawPixmap(at - QPointF(markSize, markSize) / 2, mark);
}

} // namespace

// Reads digits as red, green and blue from the high byte down, with or without a leading #: FF5C38
// gives 255, 92, 56. Empty text and text that is not a hexadecimal number give grey, so a caller
// gets a paintable colour whatever a note has stored.
QColor colorFromHex(const QString& text) {
    QString digits = text.startsWith('#') ? text.mid(1) : text;
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    if (digits.isEmpty() || !ok)
        return QColor(Qt::gray);
    return QColor::fromRgb((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
}

// The overlays are child widgets and are only created here; placeOverlays gives them their
// positions and decides whether the notes and opacity panels show. Both panels start hidden, so
// nothing flashes up before the first placing.
CanvasStage::CanvasStage(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), env_(env) {
    setObjectName(QStringLiteral("canvasStage"));
    setFocusPolicy(Qt::StrongFocus);
    // Followed without a button held too, for the tooltips of the rulers' corner and the handles.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    zoom_ = new CanvasZoomControl(model, *this, env);
    opacity_ = new CanvasOpacityPanel(model, env, this);
    opacity_->hide();
    notes_ = new CanvasNotesPanel(model, *this, env);
    notes_->hide();
    pictures_ =
        std::make_unique<CanvasStagePictures>(this, model.pictures(), env.isSnapshot, [this] { update(); });
    // Runs only while a blip is on show: a change of the blip field on a visible stage starts it,
    // and animateBlip or hideEvent stops it. An interval of 16 ms gives about 60 frames a second.
    blipFrames_ = new QTimer(this);
    blipFrames_->setInterval(16);
    connect(blipFrames_, &QTimer::timeout, this, [this] { animateBlip(); });
    connect(&model.part<CanvasModel>(), &CanvasModel::changed, this, [this](CanvasModel::Field field) {
        if (field == CanvasModel::Field::blip && model_.part<CanvasModel>().state().blip && isVisible())
            blipFrames_->start();
    });
}

// Defaulted here, where CanvasStagePictures is a complete type, which the smart pointer holding it
// needs in order to delete it.
CanvasStage::~CanvasStage() = default;

bool CanvasStage::isPreparingPictures() const {
    return pictures_->isPreparing();
}

// One tick of the animation. When the blip has been cleared, here or elsewhere, the next tick
// finds none and stops the timer, so no other code has to stop it for a visible stage.
void CanvasStage::animateBlip() {
    const auto& blip = model_.part<CanvasModel>().state().blip;
    if (!blip) {
        blipFrames_->stop();
        return;
    }
    // The drawing has faded to nothing after 850 ms; the blip is dropped from the state at 1200
    // ms, well after its last visible frame. The sequence number says which blip is meant.
    if (blip->born.msecsTo(QDateTime::currentDateTimeUtc()) >= 1200)
        model_.part<CanvasModel>().clearBlip(blip->seq);
    update();
}

void CanvasStage::hideEvent(QHideEvent* event) {
    tooltip_.clear();
    // The pictures prepared for showing are let go with the stage; showing it again prepares them
    // once more.
    scaledPictures_.clear();
    pictures_->clear();
    blipFrames_->stop();
    // The timer is started only by a change that arrives while the stage is visible. A blip left
    // in the state would therefore stay there with no tick to clear it when the stage is shown
    // again.
    if (const auto& blip = model_.part<CanvasModel>().state().blip)
        model_.part<CanvasModel>().clearBlip(blip->seq);
    QWidget::hideEvent(event);
}

// Needs a blip in the state, which paintEvent tests first. The look depends on the time since the
// blip was born and not on counted frames, so late or dropped ticks change its smoothness but not
// its length.
void CanvasStage::paintBlip(QPainter& painter, const CanvasViewport& view) const {
    const CanvasBlip& blip = *model_.part<CanvasModel>().state().blip;
    // A sharp half-size disc that within 0.85 s grows fourfold, softens and fades out.
    const double t = std::clamp(blip.born.msecsTo(QDateTime::currentDateTimeUtc()) / 850.0, 0.0, 1.0);
    // An ease-out: e falls from 1 to 0, quickly at first. The radius goes from 13 × 0.5 = 6.5
    // points to 13 × 4 = 52 and the soft rim from 0 to 16, so at the end the disc is solid to 36
    // points and fades out at 68.
    const double e = std::pow(1 - t, 3);
    const double radius = 13 * (0.5 + 3.5 * (1 - e));
    const double soft = 16 * (1 - e);
    const QPointF at = view.screen(blip.at);
    QColor colour = colorFromHex(CanvasModel::blipColour());
    QColor clear = colour;
    // The rim ends in the same colour at zero alpha. Fading to Qt::transparent, which is a
    // transparent black, could darken the edge on the way.
    clear.setAlphaF(0);
    QRadialGradient disc(at, radius + soft);
    disc.setColorAt(0, colour);
    disc.setColorAt(std::max(0.0, (radius - soft) / (radius + soft)), colour);
    disc.setColorAt(1, clear);
    painter.save();
    // Squaring t holds the disc nearly opaque at first and takes it away late: halfway through the
    // time it still has 0.75 of its opacity, and at the end none.
    painter.setOpacity(1 - t * t);
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc);
    painter.drawEllipse(at, radius + soft, radius + soft);
    painter.restore();
}

// The mapping for everything drawn or pressed. Without a stored viewport it works out a fit for
// the present size at each call and stores nothing, so it can be used while painting.
CanvasViewport CanvasStage::viewport() const {
    const CanvasModel& canvases = model_.part<CanvasModel>();
    if (canvases.state().viewport)
        return *canvases.state().viewport;
    return CanvasViewport::fitting(canvases.fitExtent(), size());
}

// Turns the provisional fit into a stored viewport. From then on a resize leaves the view as it
// is; only clearing the stored viewport, as the reset shortcut does, brings a new fit.
void CanvasStage::settleViewport() {
    // Only a stage on screen has its real size; a fit kept before that would stay wrong.
    if (!model_.part<CanvasModel>().state().viewport && isVisible() && width() > 0 && height() > 0)
        model_.part<CanvasModel>().setViewport(viewport());
}

// The viewport is settled before the overlays are placed, because the opacity panel's position is
// worked out from it.
void CanvasStage::resizeEvent(QResizeEvent*) {
    settleViewport();
    placeOverlays();
}

// Brings the child widgets in line with the state. It has to run again whenever the stage's size,
// the panels' flags or the viewport change, since the widgets do not follow the canvas by
// themselves.
void CanvasStage::placeOverlays() {
    const CanvasState& state = model_.part<CanvasModel>().state();
    notes_->setVisible(state.notesPanel);
    // An open notes panel covers a strip at the right edge, so the zoom control moves left by that
    // width and keeps its 14-point gap from the panel instead of from the stage edge.
    const int right = state.notesPanel ? CanvasNotesPanel::width : 0;
    if (state.notesPanel) {
        notes_->setGeometry(width() - CanvasNotesPanel::width, 0, CanvasNotesPanel::width, height());
        notes_->refresh();
    }
    zoom_->refresh();
    zoom_->move(width() - 14 - right - zoom_->width(), height() - 14 - zoom_->height());
    opacity_->setVisible(state.backgroundOpacityAt && state.background);
    // isVisible is also false while the stage itself is hidden, so the opacity panel is refreshed
    // and placed only when it is really on show. Its middle goes to the canvas point that was
    // double-clicked.
    if (opacity_->isVisible()) {
        opacity_->refresh();
        const QPointF at = viewport().screen(*state.backgroundOpacityAt);
        opacity_->move((at - QPointF(opacity_->width() / 2.0, opacity_->height() / 2.0)).toPoint());
        opacity_->raise();
    }
}

// Centre of the lock button, 18 points in from the background's top right corner both ways, or
// nothing without a background. The inset is in widget points, so the button keeps its place in
// the corner at every zoom.
std::optional<QPointF> CanvasStage::lockButton(const CanvasViewport& view) const {
    const auto& background = model_.part<CanvasModel>().state().background;
    if (!background)
        return std::nullopt;
    return view.screen(QPointF(background->x + background->w, background->y)) + QPointF(-18, 18);
}

// The trash is a widget outside this class's control. Both it and the callback may be left unset:
// overTrashAt then answers false and setOverTrash calls nobody.
void CanvasStage::setTrashTarget(QWidget* trash, std::function<void(bool)> overTrashChanged) {
    trash_ = trash;
    overTrashChanged_ = std::move(overTrashChanged);
}

// The trash has its own coordinates, so the point goes through global ones. A border of 6 points
// round the widget counts as well, which makes the drop easier to hit.
bool CanvasStage::overTrashAt(QPointF stage) const {
    if (!trash_ || !trash_->isVisible())
        return false;
    const QPointF on = trash_->mapFromGlobal(mapToGlobal(stage));
    return QRectF(trash_->rect()).adjusted(-6, -6, 6, 6).contains(on);
}

// Called on every move of a background drag, so it does nothing unless the answer changed. The
// repaint is needed because paintBackground fades the picture by this flag.
void CanvasStage::setOverTrash(bool over) {
    if (over == overTrash_)
        return;
    overTrash_ = over;
    if (overTrashChanged_)
        overTrashChanged_(over);
    update();
}

// Gives a null image for a piece without a silhouette. The picture is asked for at the length of
// the longer side in points, and paintCaptions compares its cacheKey to notice when another image
// has taken its place.
QImage CanvasStage::shownSilhouette(const CanvasPiece& piece, const CanvasViewport& view) const {
    const std::map<qint64, QString>& silhouettes = model_.part<CanvasModel>().state().silhouettes;
    const auto path = silhouettes.find(piece.objectID);
    return path == silhouettes.end() ? QImage()
                                     : model_.part<CanvasPictures>().picture(
                                           path->second, view.scale * std::max(piece.wMm, piece.hMm));
}

// Pieces are painted in list order, so the search runs from the end to find the later of two
// overlapping ones first. The object's rectangle decides, not its silhouette, so a press in an
// empty corner of the rectangle still counts.
std::optional<CanvasPiece> CanvasStage::hit(QPointF mm) const {
    const std::vector<CanvasPiece>& pieces = model_.part<CanvasModel>().state().pieces;
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
        const QPointF c = piece->centre();
        // The point is turned back instead of turning the rectangle. With a piece turned by 90
        // degrees about (50, 50), a press at (50, 40) is tested as (40, 50) against the upright
        // rectangle.
        const QPointF back = c + turned(mm - c, -piece->r);
        if (piece->box.translated(piece->x, piece->y).contains(back))
            return *piece;
    }
    return std::nullopt;
}

// Returns the size and its margin apart, because the label draws the size in bold and the margin
// in the regular weight. The second text is empty when no margin can be given.
std::pair<QString, QString> CanvasStage::sizeLabel(const CanvasPiece& piece, const CanvasState& state) {
    // The size the Measure step gives the object, as its Record shows it (a nail lying aslant is as
    // long as it was measured, not as its upright rectangle); the rectangle's without one.
    double across = piece.box.width(), down = piece.box.height();
    if (const auto size = state.sizes.find(piece.objectID); size != state.sizes.end()) {
        // Measured sizes go longest first, whatever side was stored as the width: 12 wide and 85
        // high reads 85 × 12. The rectangle's own size, used otherwise, keeps width before height.
        across = std::max(size->second.widthMm, size->second.heightMm);
        down = std::min(size->second.widthMm, size->second.heightMm);
    }
    const QString size =
        Format::fixed(across, 0) + QStringLiteral(" × ") + Format::fixed(down, 0) + QStringLiteral(" mm");
    if (const auto margin = state.margins.find(piece.objectID); margin != state.margins.end()) {
        // The margin is worked out for each length separately and shown only when both exist; half
        // a margin would read as if it covered both sides.
        const auto ma = margin->second.margin(across), md = margin->second.margin(down);
        if (ma && md)
            return {size, QStringLiteral("  ± ") + Format::fixed(*ma, 1) + QStringLiteral(" × ") +
                              Format::fixed(*md, 1)};
    }
    return {size, QString()};
}

// The handle stands above the top right corner of the object's rectangle, in the piece's own
// turned frame, and is returned in millimetres. At 2 points per millimetre the rise of 34 points
// becomes 17 mm.
QPointF CanvasStage::turnHandle(const CanvasPiece& piece, double scale) {
    const QPointF c = piece.centre();
    const QPointF offset(piece.x + piece.box.right() - c.x(),
                         piece.y + piece.box.top() - turnHandleRise / scale - c.y());
    return c + turned(offset, piece.r);
}

// Keeps the pieces whose picture could touch the stage and leaves their order unchanged, which the
// painting relies on for what lies on top.
std::vector<CanvasPiece> CanvasStage::inView(const std::vector<CanvasPiece>& pieces,
                                             const CanvasViewport& viewport, QSizeF size) {
    std::vector<CanvasPiece> kept;
    for (const CanvasPiece& piece : pieces) {
        // Half the picture's diagonal is the furthest any part can lie from the centre, so one
        // test holds for every turn. A picture of 30 × 40 mm at 2 points per millimetre reaches 50
        // points, and its centre may lie that far outside.
        const double reach = viewport.scale * std::hypot(piece.wMm, piece.hMm) / 2;
        if (QRectF(QPointF(0, 0), size)
                .adjusted(-reach, -reach, reach, reach)
                .contains(viewport.screen(piece.centre())))
            kept.push_back(piece);
    }
    return kept;
}

// Picks the longest round length that takes at most 260 points. At 4 points per millimetre 50 mm
// takes 200 and 100 mm would take 400, so the bar stands for 50 mm and is captioned in
// centimetres.
std::pair<double, QString> CanvasStage::scaleBar(double scale) {
    // This value stands when even 1 mm is wider than the limit, so at a very high zoom the bar
    // grows past 260 points instead of disappearing.
    double length = 1;
    for (double each : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0, 200.0, 500.0})
        if (each * scale <= 260)
            length = each;
    return {length, lengthText(length, 10, Format::trim)};
}

// The length from which centimetres are used is the caller's choice, and so is the writing of the
// number. The scale bar switches at 10 mm, while measured lengths stay in millimetres up to 100.
QString CanvasStage::lengthText(double mm, double centimetresFrom,
                                const std::function<QString(double)>& number) {
    return mm < centimetresFrom ? number(mm) + QStringLiteral(" mm")
                                : number(mm / 10) + QStringLiteral(" cm");
}

// Length and margin choose their units separately: 120 mm with a margin of 1.5 mm is written in
// centimetres with the margin still in millimetres. Without a margin the sign is left out, too.
QString CanvasStage::measureLabel(double mm, std::optional<double> margin) {
    const auto oneDecimal = [](double value) { return Format::fixed(value, 1); };
    QString text = lengthText(mm, 100, oneDecimal);
    if (margin)
        text += QStringLiteral("  ± ") + lengthText(*margin, 10, oneDecimal);
    return text;
}

// The order of the calls is the stacking order. The pieces must come after the ground and the
// background, since those drawn whole are multiplied with what is already there; the background's
// controls come after the pieces so that a piece cannot hide them.
void CanvasStage::paintEvent(QPaintEvent*) {
    const CanvasState& state = model_.part<CanvasModel>().state();
    const CanvasViewport view = viewport();
    const Theme& theme = env_.colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double level = state.grey ? state.greyLevel : 1.0;
    painter.fillRect(rect(), QColor::fromRgbF(level, level, level));
    if (state.grid)
        paintGrid(painter, view);
    if (state.pieces.empty()) {
        painter.setFont(Fonts::system(13));
        painter.setPen(theme.muted);
        const QRectF box(width() / 2.0 - 210, height() / 2.0 - 40, 420, 80);
        painter.drawText(
            box, Qt::AlignCenter | Qt::TextWordWrap,
            QStringLiteral("No calibrated objects on this canvas yet — select objects in Sort and add "
                           "them, after setting their scale in Measure."));
    }
    if (state.background)
        paintBackground(painter, view);
    paintPieces(painter, view);
    if (state.marginBands)
        paintMarginBands(painter, view);
    if (state.background)
        paintBackgroundControls(painter, view);
    paintSelection(painter, view);
    paintCaptions(painter, view);
    if (state.notesShown)
        paintNotes(painter, view);
    if (state.blip)
        paintBlip(painter, view);
    paintMeasuring(painter, view);
    if (state.rulers) {
        ViewAids::rulers(painter, view.screen(state.rulerOrigin), view.scale, size());
        QColor corner = theme.accent;
        corner.setAlphaF(0.25);
        painter.fillRect(QRectF(0, 0, 20, 20), corner);
    }
    paintScaleBar(painter, view);
}

// Lines start from the rulers' origin, not from the canvas's, so moving the zero point moves the
// grid with it. That is why the origin on the stage is part of the key.
void CanvasStage::paintGrid(QPainter& painter, const CanvasViewport& view) {
    const QPointF origin = view.screen(model_.part<CanvasModel>().state().rulerOrigin);
    const qreal ratio = devicePixelRatioF();
    const GridKey key{size(), view.scale, origin, ratio};
    // The grid is drawn once per view and size: a drag of pieces repaints many frames over it.
    if (!(key == gridKey_) || grid_.isNull()) {
        gridKey_ = key;
        // The image has as many pixels as the screen shows, and its ratio is set before drawing so
        // that the code below can go on in widget points.
        grid_ = QImage((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        grid_.setDevicePixelRatio(ratio);
        grid_.fill(Qt::transparent);
        QPainter lines(&grid_);
        for (const auto& [step, alpha] : {std::pair{1.0, 0.055}, std::pair{10.0, 0.13}}) {
            const double d = view.scale * step;
            // Lines closer than 4 points would merge into a grey tone. Millimetre lines thus
            // appear from a scale of 4 points per millimetre and centimetre lines from 0.4.
            if (d < 4)
                continue;
            QColor ink = stageInk;
            ink.setAlphaF(alpha);
            // Starts at the last line at or before the left edge. With the origin at 25 and a step
            // of 10, floor(-2.5) is -3, so x begins at -5, which is skipped, and the lines fall at
            // 5, 15 and 25.
            for (double x = origin.x() + std::floor(-origin.x() / d) * d; x <= width(); x += d)
                if (x >= 0)
                    lines.fillRect(QRectF(x, 0, 1, height()), ink);
            for (double y = origin.y() + std::floor(-origin.y() / d) * d; y <= height(); y += d)
                if (y >= 0)
                    lines.fillRect(QRectF(0, y, width(), 1), ink);
        }
    }
    painter.drawImage(QPointF(0, 0), grid_);
}

// Needs a background in the state, which the caller tests. A picture that comes back null is left
// out for this frame while its frame and controls are still drawn.
void CanvasStage::paintBackground(QPainter& painter, const CanvasViewport& view) {
    const CanvasBackground& background = *model_.part<CanvasModel>().state().background;
    const QImage picture = pictures_->background(model_.library().url(background.path));
    const QRectF frame(view.screen(background.rect().topLeft()),
                       view.screen(background.rect().bottomRight()));
    painter.save();
    // Over the trash the picture fades, so the drop reads as taking it away.
    painter.setOpacity(overTrash_ ? std::min(background.alpha(), 0.35) : background.alpha());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!picture.isNull())
        painter.drawImage(frame, picture);
    painter.restore();
}

// The outline and the eight handles belong to an unlocked background only. The lock button is
// drawn in both states, as it is the way to unlock it again.
void CanvasStage::paintBackgroundControls(QPainter& painter, const CanvasViewport& view) const {
    const CanvasBackground& background = *model_.part<CanvasModel>().state().background;
    const QRectF frame(view.screen(background.rect().topLeft()),
                       view.screen(background.rect().bottomRight()));
    if (!background.locked) {
        QColor outline = env_.colors().ink;
        outline.setAlphaF(0.7 * outline.alphaF());
        QPen dashed(outline, 1);
        dashed.setDashPattern({5, 4});
        painter.setPen(dashed);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
        painter.setPen(QPen(env_.colors().ink, 1));
        painter.setBrush(Qt::white);
        // The signs name the handle: -1 is left or top, 0 the middle, 1 right or bottom, as in
        // backgroundHandle and resizedBackground. The pair 0, 0 would be the centre and has no
        // handle.
        for (int sx : {-1, 0, 1})
            for (int sy : {-1, 0, 1})
                if (sx || sy)
                    painter.drawRect(QRectF(frame.center().x() + frame.width() * sx / 2 - 4,
                                            frame.center().y() + frame.height() * sy / 2 - 4, 8, 8));
    }
    const QPointF lock = *lockButton(view);
    painter.setPen(QPen(env_.colors().line, 1));
    painter.setBrush(Qt::white);
    painter.drawEllipse(lock, 11, 11);
    painter.drawPixmap(lock - QPointF(5, 5), Symbols::pixmap(background.locked ? QStringLiteral("lock.fill")
                                                                               : QStringLiteral("lock.open"),
                                                             10, env_.colors().ink, devicePixelRatioF()));
}

// Works in two passes: first the pieces that could be cut out, painted normally, then those shown
// whole, painted in multiply mode. Whole pieces therefore come after every cut-out of the frame,
// whatever their place in the list.
void CanvasStage::paintPieces(QPainter& painter, const CanvasViewport& view) {
    const CanvasState& state = model_.part<CanvasModel>().state();
    CanvasPictures& pictures = model_.part<CanvasPictures>();
    const std::vector<CanvasPiece> shown = inView(state.pieces, view, size());
    const qreal ratio = devicePixelRatioF();
    // Collects what this frame used and replaces scaledPictures_ at the end. Pictures at an old
    // zoom or turn, or of pieces out of view, are dropped this way, so the store does not grow
    // with each step of a zoom.
    std::map<PictureKey, QImage> kept;
    // Each picture is scaled to the size it is shown at (and, on a plain stage, turned by its
    // piece's turn) once, and then only placed while pieces move: scaling or turning every picture
    // on every frame would make dragging stutter, and the raster engine hands each transformed
    // draw to a thread pool.
    const auto prepared = [&](const QImage& picture, QSize pixels, double turn) {
        // The cacheKey changes with the image's content, so a picture loaded anew or at another
        // size is prepared again and not mistaken for the old one.
        const PictureKey key{picture.cacheKey(), pixels.width(), pixels.height(), turn};
        QImage result;
        if (const auto found = scaledPictures_.find(key); found != scaledPictures_.end()) {
            result = found->second;
        } else {
            result = picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            if (turn != 0)
                result = result.transformed(QTransform().rotate(turn), Qt::SmoothTransformation);
            result.setDevicePixelRatio(ratio);
        }
        kept[key] = result;
        return result;
    };
    // Read before any piece is drawn, because draw adds its own translation and rotation. Placing
    // at whole device pixels only works while widget points map straight to the screen, so with
    // any other transform the pictures go through the painter.
    const bool plain = painter.transform().type() == QTransform::TxNone;
    const auto draw = [&](const CanvasPiece& piece, const QImage& picture) {
        if (picture.isNull())
            return;
        const double w = view.scale * piece.wMm, h = view.scale * piece.hMm;
        // At least one pixel each way: scaling to an empty size would give a null image for a tiny
        // piece or a far zoom.
        const QSize pixels = QSizeF(w * ratio, h * ratio).toSize().expandedTo(QSize(1, 1));
        const QPointF centre = view.screen(piece.centre());
        painter.save();
        painter.translate(centre);
        painter.rotate(piece.r);
        // The clip is set in the piece's turned frame, and Qt keeps it in place when the transform
        // is reset further down. It must therefore come before resetTransform.
        if (piece.objectBox) {
            const QRectF body = piece.shownBody();
            painter.setClipRect(QRectF(view.scale * body.x() - w / 2, view.scale * body.y() - h / 2,
                                       view.scale * body.width(), view.scale * body.height()),
                                Qt::IntersectClip);
        }
        if (!plain) {
            painter.drawImage(QRectF(-w / 2, -h / 2, w, h), prepared(picture, pixels, 0));
            painter.restore();
            return;
        }
        // Copied at whole device pixels with its middle on the piece's centre (a turned picture's
        // bounding box keeps the picture's middle), so nothing is resampled per frame.
        const QImage placed = prepared(picture, pixels, std::fmod(piece.r, 360.0));
        // Worked out in device pixels, rounded and then divided back. At a ratio of 2 a centre at
        // 100.3 points is pixel 200.6; a picture 101 pixels wide starts at 150.1, rounded to 150,
        // which is 75 points.
        const QPointF corner = centre * ratio - QPointF(placed.width(), placed.height()) / 2;
        painter.resetTransform();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QPointF(std::round(corner.x()), std::round(corner.y())) / ratio, placed);
        painter.restore();
    };
    // A cut-out is its photograph within the object's silhouette only: nothing of the ground it was
    // shot on (its shadow, the board's dark edges) reaches the canvas. A silhouette that misses the
    // object gives none (a null picture), and the piece is drawn whole, as is a piece still being
    // cut for the first time.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Points into shown, which stays unchanged until the second pass has run.
    std::vector<const CanvasPiece*> whole;
    for (const CanvasPiece& piece : shown) {
        const auto silhouette = state.silhouettes.find(piece.objectID);
        if (silhouette == state.silhouettes.end()) {
            whole.push_back(&piece);
            continue;
        }
        const double longest = view.scale * std::max(piece.wMm, piece.hMm);
        const QImage photograph = pictures.picture(piece.imagePath, longest);
        const QImage outline = pictures.picture(silhouette->second, longest);
        // Without its photograph there is nothing to draw in either pass, so the piece waits for a
        // later frame.
        if (photograph.isNull())
            continue;
        // An unreadable silhouette leaves the piece whole, as the PDF prints it.
        if (outline.isNull()) {
            whole.push_back(&piece);
            continue;
        }
        const QString silhouetteFile = resolveStoredPath(model_.library().root(), silhouette->second);
        const std::optional<QImage> cut = pictures_->cutOut(piece, photograph, outline, silhouetteFile);
        if (cut && !cut->isNull())
            draw(piece, *cut);
        else
            whole.push_back(&piece);
    }
    // Multiplying leaves the stage as it is under white and darkens it under everything else, so
    // the light ground of an uncut photograph does not show as a white rectangle.
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    for (const CanvasPiece* piece : whole)
        draw(*piece, pictures.picture(piece->imagePath, view.scale * std::max(piece->wMm, piece->hMm)));
    painter.restore();
    // Only after both passes, since prepared still looks pictures up in the old store while the
    // new one fills.
    scaledPictures_ = std::move(kept);
    pictures_->endFrame();
}

// Gives nothing unless the selected object is among the pieces, so callers must test the result or
// know that it is.
std::optional<QPointF> CanvasStage::deleteButton(const CanvasViewport& view) const {
    const CanvasState& state = model_.part<CanvasModel>().state();
    for (const CanvasPiece& piece : state.pieces)
        if (state.selection == piece.objectID) {
            // 34 points above the object's top-left corner, in the piece's own turned frame.
            const QPointF c = piece.centre();
            const QPointF corner(piece.x + piece.box.left(), piece.y + piece.box.top() - 34 / view.scale);
            return view.screen(c + turned(corner - c, piece.r));
        }
    return std::nullopt;
}

// Takes the geometry from the same functions the mouse code uses, turnHandle and deleteButton, so
// the handles lie where presses are looked for.
void CanvasStage::paintSelection(QPainter& painter, const CanvasViewport& view) const {
    const CanvasState& state = model_.part<CanvasModel>().state();
    for (const CanvasPiece& piece : state.pieces) {
        if (state.selection != piece.objectID)
            continue;
        const QPolygonF outline = objectOutline(piece, view);
        painter.setPen(QPen(env_.colors().accent, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolygon(outline);
        const QPointF handle = view.screen(turnHandle(piece, view.scale));
        const QPointF topRight = outline[1];
        painter.setPen(QPen(env_.colors().accent, 1, Qt::DashLine));
        painter.drawLine(topRight, handle);
        const bool turning = std::holds_alternative<TurnDrag>(drag_);
        paintHandle(painter, handle, QStringLiteral("arrow.clockwise"), turning, env_.colors(),
                    devicePixelRatioF());
        // Can be dereferenced here because the loop has just found the selected piece in the same
        // list deleteButton searches.
        paintHandle(painter, *deleteButton(view), QStringLiteral("xmark"), false, env_.colors(),
                    devicePixelRatioF());
    }
}

// Counts the pieces that paintMarginBands leaves without a band. The two tests must stay the same,
// or the count would no longer fit what is drawn.
int CanvasStage::withoutBand() const {
    const CanvasState& state = model_.part<CanvasModel>().state();
    int count = 0;
    for (const CanvasPiece& piece : state.pieces) {
        const auto margin = state.margins.find(piece.objectID);
        const std::optional<double> e =
            margin == state.margins.end() ? std::nullopt : margin->second.expanded();
        if (!e || !std::isfinite(*e) || *e <= 0 || *e >= 1)
            ++count;
    }
    return count;
}

// A band is the object's outline enlarged by its relative margin with the shrunken outline cut out
// of it. For a margin of 0.1 on an object 50 mm long the outlines are 55 and 45 mm long, which
// leaves 2.5 mm at each end.
void CanvasStage::paintMarginBands(QPainter& painter, const CanvasViewport& view) {
    const CanvasState& state = model_.part<CanvasModel>().state();
    CanvasPictures& pictures = model_.part<CanvasPictures>();
    const QColor tint = stageRed;
    for (const CanvasPiece& piece : inView(state.pieces, view, size())) {
        const auto margin = state.margins.find(piece.objectID);
        if (margin == state.margins.end())
            continue;
        const std::optional<double> e = margin->second.expanded();
        // The margin is a share of the size, so it has to lie strictly between 0 and 1. At 0 the
        // two outlines would coincide, and from 1 on the inner one would shrink to nothing or turn
        // negative.
        if (!e || !std::isfinite(*e) || *e <= 0 || *e >= 1)
            continue;
        const QPointF c = piece.centre();
        // Scaling goes about the middle of the object's rectangle, turned with the piece. About
        // the picture's centre instead, an object lying off-centre would shift as it grew and the
        // band would be wider on one side.
        const QPointF scalingCentre =
            c + turned(piece.box.translated(piece.x, piece.y).center() - c, piece.r);
        QImage silhouette;
        // Asked for at the size of the enlarged outline, the larger of the two it is drawn at.
        // Without a silhouette the object's rectangle stands in for the outline.
        if (const auto path = state.silhouettes.find(piece.objectID); path != state.silhouettes.end())
            silhouette =
                pictures.picture(path->second, (1 + *e) * view.scale * std::max(piece.wMm, piece.hMm));
        // The object's outline grown or shrunk by k about the middle of its rectangle, as a mask.
        const auto outline = [&](double k) {
            QImage mask(size(), QImage::Format_ARGB32_Premultiplied);
            mask.fill(Qt::transparent);
            QPainter shape(&mask);
            shape.setRenderHint(QPainter::Antialiasing);
            shape.setRenderHint(QPainter::SmoothPixmapTransform);
            if (!silhouette.isNull()) {
                // The silhouette covers the whole picture, so its centre moves too: it is k times
                // as far from the fixed middle as before. In the other branch the rectangle is
                // already centred on that middle and stays there.
                shape.translate(view.screen(scalingCentre + k * (c - scalingCentre)));
                shape.rotate(piece.r);
                const double w = k * piece.wMm * view.scale, h = k * piece.hMm * view.scale;
                shape.drawImage(QRectF(-w / 2, -h / 2, w, h), silhouette);
            } else {
                shape.translate(view.screen(scalingCentre));
                shape.rotate(piece.r);
                const double w = k * piece.box.width() * view.scale, h = k * piece.box.height() * view.scale;
                shape.fillRect(QRectF(-w / 2, -h / 2, w, h), Qt::black);
            }
            return mask;
        };
        QImage band = outline(1 + *e);
        {
            // DestinationOut removes the inner outline, then SourceIn colours what is left and
            // keeps its soft edges. The block ends this painter before the image is drawn onto the
            // stage.
            QPainter ring(&band);
            ring.setCompositionMode(QPainter::CompositionMode_DestinationOut);
            ring.drawImage(0, 0, outline(1 - *e));
            ring.setCompositionMode(QPainter::CompositionMode_SourceIn);
            ring.fillRect(band.rect(), tint);
        }
        painter.save();
        painter.setOpacity(0.6);
        painter.drawImage(0, 0, band);
        painter.restore();
    }
}

// Runs in four steps: collect the texts, measure them, find each caption a place, draw. Measured
// sizes, rendered pictures and places are kept between frames, so moving one piece does not lay
// out all the texts again.
void CanvasStage::paintCaptions(QPainter& painter, const CanvasViewport& view) {
    const CanvasState& state = model_.part<CanvasModel>().state();
    const Theme& theme = env_.colors();
    const qreal ratio = devicePixelRatioF();
    const bool plainStage = painter.transform().type() == QTransform::TxNone;
    struct Line {
        QString text;
        QFont font;
        QColor colour;
    };
    struct Caption {
        // Refers to the piece inside the model's state instead of copying it, so a Caption must
        // not outlive this call.
        const CanvasPiece& piece;
        std::vector<Line> lines;
        // The size label: the file name, the object's size in whole millimetres and its margin.
        QString plain, bold, after;
        CaptionKey key;
        KeptCaption kept;
    };
    std::vector<Caption> captions;
    for (const CanvasPiece& piece : state.pieces) {
        // A choice never made counts as off. Title and note need both the choice and a text, so
        // switching one on for a piece without a text adds no empty line.
        const CanvasItem::Show show = piece.show.value_or(CanvasItem::Show{});
        std::vector<Line> lines;
        if (show.title.value_or(false) && piece.title)
            lines.push_back({*piece.title, Fonts::system(12, QFont::DemiBold), stageInk});
        if (show.filename.value_or(false))
            lines.push_back({piece.filename, Fonts::system(11), stageInk});
        if (show.note.value_or(false) && piece.note)
            lines.push_back({*piece.note, Fonts::system(11), theme.muted});
        if (lines.empty() && !state.labels)
            continue;
        Caption caption{piece, std::move(lines), {}, {}, {}, {}, {}};
        if (state.labels) {
            caption.plain = piece.filename + QStringLiteral("  ");
            std::tie(caption.bold, caption.after) = sizeLabel(piece, state);
        }
        captions.push_back(std::move(caption));
    }
    const QFont labelFont = Fonts::system(11), labelBold = Fonts::system(11, QFont::Bold);

    for (Caption& caption : captions) {
        // Holds what the picture of a caption depends on: pixel ratio, backing, label switch,
        // texts, and each line's font size, weight and colour. Anything new that alters the
        // drawing has to go in here, or an old picture would be shown.
        caption.key =
            CaptionKey{ratio, state.grey, state.labels, {caption.plain, caption.bold, caption.after}, {}};
        for (const Line& line : caption.lines) {
            std::get<3>(caption.key).append(line.text);
            std::get<4>(caption.key)
                .emplace_back(line.font.pointSizeF(), line.font.weight(), line.colour.rgba());
        }
        if (const auto found = captions_.find(caption.key); found != captions_.end()) {
            caption.kept = found->second;
            continue;
        }
        // The caption's own size on the stage, to find it a place over no other piece.
        const QFontMetricsF labelMetrics(labelFont), boldMetrics(labelBold);
        double blockWidth = 0, blockHeight = 0;
        for (const Line& line : caption.lines) {
            const QFontMetricsF metrics(line.font);
            // The measures must match drawCaption: 4 points of grey backing on either side, 7
            // points beside the label's text and 3 above and below it. A change there needs the
            // same change here, or captions would be placed by a wrong size.
            blockWidth = std::max(blockWidth, metrics.horizontalAdvance(line.text) + (state.grey ? 8 : 0));
            blockHeight += metrics.height() + 1;
        }
        const double labelWidth = state.labels ? labelMetrics.horizontalAdvance(caption.plain) +
                                                     boldMetrics.horizontalAdvance(caption.bold) +
                                                     labelMetrics.horizontalAdvance(caption.after) + 14
                                               : 0;
        const double labelHeight = state.labels ? labelMetrics.height() + 6 : 0;
        caption.kept.size =
            QSizeF(std::max(blockWidth, labelWidth),
                   blockHeight + (caption.lines.empty() || !state.labels ? 0 : 3) + labelHeight);
    }

    // The places are worked out on a stage whose canvas origin is its corner, and kept while the
    // pieces, what is seen of them, the captions and the scale stay the same: a pan moves them all.
    CaptionPlaceKey placeKey{state.pieces, {}, {}, state.labels, state.grey, view.scale};
    for (const CanvasPiece& piece : state.pieces)
        placeKey.silhouettes.push_back(shownSilhouette(piece, view).cacheKey());
    for (const Caption& caption : captions)
        placeKey.texts << caption.bold << caption.after;
    if (!(placeKey == captionPlaceKey_)) {
        // With the offset at zero the results do not depend on the pan. The drawing loop adds
        // view.x and view.y to each centre afterwards.
        const CanvasViewport origin{view.scale, 0, 0};
        std::map<qint64, KeptShape> shapes;
        std::vector<PieceShape> seen;
        for (size_t i = 0; i < state.pieces.size(); ++i) {
            const CanvasPiece& piece = state.pieces[i];
            const qint64 silhouette = placeKey.silhouettes[i];
            const auto found = captionShapes_.find(piece.objectID);
            // A shape is taken over only if both the piece and its silhouette are unchanged. While
            // one piece is dragged, only its own shape is built again.
            KeptShape shape =
                found != captionShapes_.end() && found->second.piece == piece &&
                        found->second.silhouette == silhouette
                    ? found->second
                    : KeptShape{piece, silhouette, PieceShape(piece, shownSilhouette(piece, view))};
            // Holds every piece, those without a caption included, as a caption should keep clear
            // of them as well.
            seen.push_back(shape.shape);
            shapes.emplace(piece.objectID, std::move(shape));
        }
        captionShapes_ = std::move(shapes);
        std::vector<CaptionToPlace> toPlace;
        toPlace.reserve(captions.size());
        for (const Caption& caption : captions) {
            const CanvasPiece& piece = caption.piece;
            const QPointF c = piece.centre();
            // The wished place is 22 points straight down on the screen from the turned middle of
            // the object's bottom edge. On a piece standing on its head that edge is at the top,
            // so the bounding rectangle of the outline is handed over as well.
            const QPointF bottom(piece.x + piece.box.center().x(), piece.y + piece.box.bottom());
            const QPointF below = origin.screen(c + turned(bottom - c, piece.r)) + QPointF(0, 22);
            toPlace.push_back(
                {piece.objectID, below, objectOutline(piece, origin).boundingRect(), caption.kept.size});
        }
        captionPlaces_.place(toPlace, seen, view.scale);
        // The key is moved away, so this has to stay after the loop that reads
        // placeKey.silhouettes.
        captionPlaceKey_ = std::move(placeKey);
    }

    for (size_t i = 0; i < captions.size(); ++i) {
        const std::vector<Line>& lines = captions[i].lines;
        const QString &plain = captions[i].plain, &bold = captions[i].bold, &after = captions[i].after;
        // The centres are matched by index. This holds when the places are kept because the same
        // pieces, flags and texts give the same captions in the same order.
        const QPointF anchor = captionPlaces_.centres()[i] + QPointF(view.x, view.y);

        // Drawn about the caption's middle into a picture kept while its texts stay the same: laying
        // out the texts of every piece on every frame took longer than drawing all the pieces.
        const auto drawCaption = [&](QPainter& into, QPointF origin) {
            double blockHeight = 0;
            for (const Line& line : lines)
                blockHeight += QFontMetricsF(line.font).height() + 1;
            const QFontMetricsF labelMetrics(labelFont), boldMetrics(labelBold);
            const double labelHeight = state.labels ? labelMetrics.height() + 6 : 0;
            const double total = blockHeight + (lines.empty() || !state.labels ? 0 : 3) + labelHeight;
            double y = origin.y() - total / 2;
            if (!lines.empty()) {
                if (state.grey) {
                    double blockWidth = 0;
                    for (const Line& line : lines)
                        blockWidth =
                            std::max(blockWidth, QFontMetricsF(line.font).horizontalAdvance(line.text));
                    into.setPen(Qt::NoPen);
                    into.setBrush(QColor::fromRgbF(1, 1, 1, 0.9));
                    into.drawRoundedRect(
                        QRectF(origin.x() - blockWidth / 2 - 4, y - 1, blockWidth + 8, blockHeight + 2), 4,
                        4);
                }
                for (const Line& line : lines) {
                    const QFontMetricsF metrics(line.font);
                    into.setFont(line.font);
                    into.setPen(line.colour);
                    // Captions keep their natural width: a long title runs past the frame, never cut.
                    into.drawText(QRectF(origin.x() - 200, y, 400, metrics.height()),
                                  Qt::AlignCenter | Qt::TextDontClip, line.text);
                    y += metrics.height() + 1;
                }
                y += 2;
            }
            if (state.labels) {
                const double labelWidth = labelMetrics.horizontalAdvance(plain) +
                                          boldMetrics.horizontalAdvance(bold) +
                                          labelMetrics.horizontalAdvance(after) + 14;
                const QRectF label(origin.x() - labelWidth / 2, y, labelWidth, labelHeight);
                into.setPen(Qt::NoPen);
                QColor backing = stageInk;
                backing.setAlphaF(0.92);
                into.setBrush(backing);
                into.drawRoundedRect(label, 4, 4);
                into.setPen(Qt::white);
                double x = label.left() + 7;
                const double baseline = label.top() + 3 + labelMetrics.ascent();
                into.setFont(labelFont);
                into.drawText(QPointF(x, baseline), plain);
                x += labelMetrics.horizontalAdvance(plain);
                into.setFont(labelBold);
                into.drawText(QPointF(x, baseline), bold);
                x += boldMetrics.horizontalAdvance(bold);
                into.setFont(labelFont);
                into.drawText(QPointF(x, baseline), after);
            }
        };
        // On a transformed painter the caption is drawn directly, so its text goes through the
        // transform itself and is not a resampled picture. The kept entry then holds a size but no
        // picture.
        if (!plainStage) {
            drawCaption(painter, anchor);
            continue;
        }
        QImage& caption = captions[i].kept.picture;
        if (caption.isNull()) {
            // Wide enough for the 400-point text lines, the label and the grey backing.
            const QFontMetricsF labelMetrics(labelFont), boldMetrics(labelBold);
            double width = 0, height = state.labels ? labelMetrics.height() + 6 + 3 : 0;
            for (const Line& line : lines) {
                const QFontMetricsF metrics(line.font);
                // At least 400, since drawCaption centres each line in a rectangle that wide; a
                // longer line widens the picture, because the text is drawn without clipping and
                // would otherwise end at the image's edge.
                width = std::max({width, 400.0, metrics.horizontalAdvance(line.text) + 8});
                height += metrics.height() + 1;
            }
            if (state.labels)
                width = std::max(width, labelMetrics.horizontalAdvance(plain) +
                                            boldMetrics.horizontalAdvance(bold) +
                                            labelMetrics.horizontalAdvance(after) + 14);
            // Rounded up to an even number of pixels so that the middle falls between two pixels
            // and half the width is whole. At a ratio of 1 a width of 400.5 gives 404.5, half of
            // it rounds up to 203, and the picture is 406 wide.
            const QSize pixels(int(std::ceil((width + 4) * ratio / 2)) * 2,
                               int(std::ceil((height + 6) * ratio / 2)) * 2);
            caption = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            caption.setDevicePixelRatio(ratio);
            caption.fill(Qt::transparent);
            QPainter drawing(&caption);
            drawing.setRenderHint(QPainter::Antialiasing);
            drawCaption(drawing, QPointF(pixels.width(), pixels.height()) / ratio / 2);
        }
        const QPointF corner = anchor * ratio - QPointF(caption.width(), caption.height()) / 2;
        painter.drawImage(QPointF(std::round(corner.x()), std::round(corner.y())) / ratio, caption);
    }
    // Only captions of this frame are kept. Two with the same texts and look have the same key and
    // share one entry.
    std::map<CaptionKey, KeptCaption> kept;
    for (Caption& caption : captions)
        kept[caption.key] = std::move(caption.kept);
    captions_ = std::move(kept);
}

// Gives the signs of the handle under the pointer, such as 1, 0 for the middle of the right edge.
// A locked background has none. On a very small frame several can be in reach, and then the first
// in the list wins.
std::optional<std::pair<int, int>> CanvasStage::backgroundHandle(QPointF stage,
                                                                 const CanvasViewport& view) const {
    const auto& background = model_.part<CanvasModel>().state().background;
    if (!background || background->locked)
        return std::nullopt;
    const QRectF frame(view.screen(background->rect().topLeft()),
                       view.screen(background->rect().bottomRight()));
    const std::pair<int, int> handles[] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0},
                                           {1, 1},   {0, 1},  {-1, 1}, {-1, 0}};
    for (const auto& [sx, sy] : handles) {
        const QPointF at(frame.center().x() + frame.width() * sx / 2,
                         frame.center().y() + frame.height() * sy / 2);
        if (QLineF(at, stage).length() <= 8)
            return std::pair{sx, sy};
    }
    return std::nullopt;
}

// Returns a position in the list and not an id, because canvas notes are addressed by index. The
// search runs backwards, as a later note is painted over an earlier one.
std::optional<int> CanvasStage::canvasPinAt(QPointF stage, const CanvasViewport& view) const {
    const std::vector<CanvasAnnotation>& notes = model_.part<CanvasModel>().state().annotations;
    for (int i = int(notes.size()) - 1; i >= 0; --i)
        if (QLineF(view.screen({notes[size_t(i)].x, notes[size_t(i)].y}), stage).length() <= pinRadius + 3)
            return i;
    return std::nullopt;
}

// Object notes have ids of their own, so the result stays good if the list changes. A note without
// a point on this canvas cannot be hit.
std::optional<qint64> CanvasStage::objectPinAt(QPointF stage, const CanvasViewport& view) const {
    // From the last to the first, so that of overlapping pins the one drawn on top is taken.
    const CanvasModel& canvases = model_.part<CanvasModel>();
    const std::vector<ObjectNote>& notes = canvases.state().objectNotes;
    for (auto note = notes.rbegin(); note != notes.rend(); ++note)
        if (const auto at = canvases.canvasPoint(*note);
            at && QLineF(view.screen(*at), stage).length() <= pinRadius + 3)
            return note->id;
    return std::nullopt;
}

// Cuts a note to three lines of at most 200 points in the font paintNotes uses. The widths must
// agree with the rectangle measured there. An empty note gives an empty text and so a dot without
// a bubble.
QString CanvasStage::pinBubbleText(const QString& text) {
    if (text.isEmpty())
        return {};
    return withinLines(text, Fonts::system(11), 200, 3);
}

void CanvasStage::paintNotes(QPainter& painter, const CanvasViewport& view) const {
    const CanvasModel& canvases = model_.part<CanvasModel>();
    const QFont font = Fonts::system(11);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    // The dot's centre on the note's point, the bubble to its right, their tops level.
    const auto pin = [&](QPointF at, const QColor& colour, const QString& text) {
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(colour);
        painter.drawEllipse(at, pinDot / 2, pinDot / 2);
        const QString shown = pinBubbleText(text);
        if (shown.isEmpty())
            return;
        const QRectF words =
            metrics.boundingRect(QRectF(0, 0, 200, 1000), Qt::AlignLeft | Qt::AlignTop, shown);
        // With a dot of 12 points the bubble starts 12 points right of the note's point, 6 beyond
        // the dot's edge. Its padding of 6 and 3 points is taken off again when the text is drawn.
        const QRectF bubble(at.x() - pinDot / 2 + pinDot + 6, at.y() - pinDot / 2, words.width() + 12,
                            words.height() + 6);
        painter.setPen(QPen(colour, 1.5));
        painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.95));
        painter.drawRoundedRect(bubble, 3, 3);
        painter.setPen(stageInk);
        painter.drawText(bubble.adjusted(6, 3, -6, -3), Qt::AlignLeft | Qt::AlignTop, shown);
    };
    for (const CanvasAnnotation& note : canvases.state().annotations)
        pin(view.screen({note.x, note.y}), colorFromHex(note.colorOrDefault()), note.text);
    for (const ObjectNote& note : canvases.state().objectNotes)
        if (const auto at = canvases.canvasPoint(note))
            pin(view.screen(*at), colorFromHex(note.color.value_or(CanvasModel::objectNoteColourHex())),
                note.text);
}

// One point gives just a dot; the line and the length need two. The length is taken in millimetres
// between the stored points, so zooming does not change it.
void CanvasStage::paintMeasuring(QPainter& painter, const CanvasViewport& view) const {
    const CanvasState& state = model_.part<CanvasModel>().state();
    if (state.measurePoints.empty())
        return;
    painter.save();
    if (state.measurePoints.size() == 2) {
        painter.setPen(QPen(stageRed, 2));
        painter.drawLine(view.screen(state.measurePoints[0]), view.screen(state.measurePoints[1]));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(stageRed);
    for (const QPointF& point : state.measurePoints)
        painter.drawEllipse(view.screen(point), 4, 4);
    if (state.measurePoints.size() == 2) {
        const QPointF p0 = state.measurePoints[0], p1 = state.measurePoints[1];
        const double mm = QLineF(p0, p1).length();
        // The margin only holds for a length measured within one object's picture.
        std::optional<double> margin;
        // Looks for the topmost piece under each end, so where pieces overlap the upper one
        // decides. If the ends lie on different pieces, or one on none, the length is shown
        // without a margin.
        const auto first = hit(p0), second = hit(p1);
        if (first && second && first->objectID == second->objectID)
            if (const auto found = state.measureMargins.find(first->objectID);
                found != state.measureMargins.end())
                margin = found->second.margin(mm);
        const QString text = measureLabel(mm, margin);
        const QFont font = Fonts::system(12);
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        const QSizeF size(metrics.horizontalAdvance(text) + 16, metrics.height() + 4);
        // The label sits 40 points right of the line's middle; placed on it, it would cover the
        // line being measured.
        const QPointF centre = view.screen((p0 + p1) / 2) + QPointF(40, 0);
        const QRectF label(centre - QPointF(size.width() / 2, size.height() / 2), size);
        painter.setBrush(stageInk);
        painter.drawRoundedRect(label, 3, 3);
        painter.setPen(Qt::white);
        painter.drawText(label, Qt::AlignCenter, text);
    }
    painter.restore();
}

void CanvasStage::paintScaleBar(QPainter& painter, const CanvasViewport& view) const {
    const CanvasState& state = model_.part<CanvasModel>().state();
    auto [length, caption] = scaleBar(view.scale);
    // Shares the scale bar's caption so that objects left off for want of a calibration are
    // mentioned on the stage itself.
    if (state.skipped > 0)
        caption += QStringLiteral(" · %1 skipped (not calibrated)").arg(state.skipped);
    const QColor ink = env_.colors().ink;
    const QFont font = Fonts::system(11, QFont::Medium);
    const QFontMetricsF metrics(font);
    const double bar = length * view.scale;
    // The backing is as wide as the longer of bar and caption; a short bar often has the longer
    // caption once skipped objects are counted in it. Open rulers push it 20 points to the right,
    // clear of the left one.
    const double inner = std::max(bar, metrics.horizontalAdvance(caption));
    const double left = 14 + (state.rulers ? 20 : 0), bottom = height() - 14;
    const QRectF backing(left, bottom - (8 + 3 + 3 + metrics.height() + 8), inner + 16,
                         8 + 3 + 3 + metrics.height() + 8);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.85));
    painter.drawRoundedRect(backing, 3, 3);
    painter.setBrush(ink);
    painter.drawRect(QRectF(backing.left() + 8, backing.top() + 8, bar, 3));
    painter.setPen(ink);
    painter.setFont(font);
    painter.drawText(QRectF(backing.left() + 8, backing.top() + 14, inner, metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, caption);
    painter.restore();
}

// The drag is carried out once at the press itself, so a measure such as the ruler origin takes
// effect at once. The thresholds in dragTo keep a mere press from counting as a turn, a pan, a
// moved pin or a moved background.
void CanvasStage::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    beginDrag(event);
    dragTo(event->position(), event->modifiers());
}

// The tests run in order of precedence and the first that fits takes the press: lock, delete, turn
// handle, double click on the background, rulers' corner, resize handles, pins, placing,
// measuring, and last the piece or ground beneath. Moving a test changes which control wins where
// two overlap.
void CanvasStage::beginDrag(QMouseEvent* event) {
    CanvasModel& canvases = model_.part<CanvasModel>();
    const CanvasState& state = canvases.state();
    const CanvasViewport view = viewport();
    const QPointF at = event->position();
    const QPointF mm = view.mm(at);
    drag_ = std::monostate{};
    // Any press on the stage closes the opacity panel; a double click on the background opens it
    // again further down.
    if (state.backgroundOpacityAt)
        canvases.setBackgroundOpacityAt(std::nullopt);
    if (const auto lock = lockButton(view); lock && QLineF(*lock, at).length() <= 11) {
        canvases.setCanvasBackgroundLocked(!state.background->locked);
        return;
    }
    if (const auto button = deleteButton(view); button && QLineF(*button, at).length() <= handleRadius) {
        canvases.removeCanvasSelection();
        return;
    }
    const quint64 time = event->timestamp();
    if (const auto piece = selectedPiece(); piece && nearTurnHandle(*piece, at, view)) {
        // The first press starts a turn and a second one within the system's double-click time
        // sets the piece straight. The stored time is dropped then, so a third quick press begins
        // a new turn instead of resetting again.
        if (lastTurnPress_ && time - *lastTurnPress_ < quint64(QApplication::doubleClickInterval())) {
            lastTurnPress_.reset();
            canvases.resetCanvasTurn(piece->objectID);
            return;
        }
        lastTurnPress_ = time;
        drag_ = TurnDrag{piece->objectID, piece->r, degreesOf(piece->centre(), mm)};
        update();
        return;
    }
    // Two presses within 350 ms and 6 points on a part of the background that no piece covers open
    // the opacity panel there. It works for a locked background as well, and comes before the
    // resize handles and the move.
    if (lastStill_ && time - lastStill_->first < 350 && QLineF(lastStill_->second, at).length() < 6 &&
        state.background && state.background->rect().contains(mm) && !hit(mm)) {
        lastStill_.reset();
        canvases.setBackgroundOpacityAt(mm);
        return;
    }
    lastStill_ = std::pair{time, at};
    if (state.rulers && at.x() <= 20 && at.y() <= 20) {
        drag_ = OriginDrag{};
        return;
    }
    if (const auto handle = backgroundHandle(at, view)) {
        drag_ = BackgroundDrag{handle->first, handle->second, state.background->rect(), mm};
        return;
    }
    if (state.notesShown) {
        if (const auto index = canvasPinAt(at, view)) {
            // The offset from the note's point to the pointer is kept so that a pin grabbed at its
            // edge does not jump to be centred under the pointer.
            const CanvasAnnotation& note = state.annotations[size_t(*index)];
            drag_ = PinDrag{*index, mm - QPointF(note.x, note.y)};
            return;
        }
        if (const auto noteID = objectPinAt(at, view)) {
            for (const ObjectNote& note : state.objectNotes)
                if (note.id == *noteID)
                    if (const auto point = canvases.canvasPoint(note))
                        drag_ = ObjectPinDrag{*noteID, mm - *point, at};
            return;
        }
    }
    if (state.placing) {
        // Placing ends with the first press, so one press sets one note. Pins were tested before,
        // so a press on an existing pin takes hold of that pin and leaves placing on.
        canvases.setPlacing(false);
        canvases.placeCanvasNote(mm);
        return;
    }
    if (state.measuring) {
        canvases.canvasMeasureClick(mm);
        return;
    }
    const auto piece = hit(mm);
    if (!piece) {
        // Off every piece the press clears the selection and then moves the background if it is
        // unlocked and under the pointer; otherwise it pans. Locking the background thus makes it
        // possible to pan from on top of it.
        canvases.selectCanvasPiece(std::nullopt);
        if (state.background && !state.background->locked && state.background->rect().contains(mm))
            drag_ = BackgroundDrag{0, 0, state.background->rect(), mm};
        else
            drag_ = PanDrag{at, view};
        return;
    }
    // The first press on a piece only selects it; a press on the selected piece moves it.
    if (state.selection != piece->objectID) {
        canvases.selectCanvasPiece(piece->objectID);
        return;
    }
    drag_ = MoveDrag{piece->objectID, mm - QPointF(piece->x, piece->y)};
}

// Returns a copy, so the caller can go on using it after a call that changes the model's pieces.
std::optional<CanvasPiece> CanvasStage::selectedPiece() const {
    const CanvasState& state = model_.part<CanvasModel>().state();
    for (const CanvasPiece& piece : state.pieces)
        if (state.selection == piece.objectID)
            return piece;
    return std::nullopt;
}

// The reach of 15 points is a little more than the drawn radius, so the handle can be taken at its
// very rim.
bool CanvasStage::nearTurnHandle(const CanvasPiece& piece, QPointF at, const CanvasViewport& view) {
    return QLineF(view.screen(turnHandle(piece, view.scale)), at).length() <= 15;
}

void CanvasStage::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    tooltip_.show(env_.isSnapshot || event->buttons() != Qt::NoButton ? QString() : helpAt(at));
    // The release can go elsewhere (to a menu opened by another button meanwhile): a drag whose
    // left button is no longer held has ended, and the piece stops following the bare pointer.
    if (!std::holds_alternative<std::monostate>(drag_) && !(event->buttons() & Qt::LeftButton)) {
        // Ends the drag as not released: what has been moved is still closed as an edit, but an
        // unmoved pin does not open its text.
        endDrag(false);
        return;
    }
    dragTo(at, event->modifiers());
}

// Applies the pointer's position to the drag in hand and does nothing without one. The first real
// movement opens the edit, once, and sets moved; endDrag relies on that flag to close only edits
// that were opened.
void CanvasStage::dragTo(QPointF at, Qt::KeyboardModifiers held) {
    CanvasModel& canvases = model_.part<CanvasModel>();
    const CanvasViewport view = viewport();
    const QPointF mm = view.mm(at);
    if (auto* move = std::get_if<MoveDrag>(&drag_)) {
        if (!move->moved)
            canvases.beginCanvasEdit();
        move->moved = true;
        canvases.placeCanvasPiece(move->id, mm.x() - move->offset.x(), mm.y() - move->offset.y());
    } else if (auto* turn = std::get_if<TurnDrag>(&drag_)) {
        for (const CanvasPiece& piece : canvases.state().pieces)
            if (piece.objectID == turn->id) {
                // Measured from the angle at the press, so the piece does not jump when the handle
                // is taken. Crossing the left-hand side shifts the value by 360, which gives the
                // same turn: from 170 to -170 is -340, the same as 20 on.
                double by = degreesOf(piece.centre(), mm) - turn->startA;
                if (!turn->moved && std::abs(by) <= 0.2)
                    break;
                if (!turn->moved)
                    canvases.beginCanvasEdit();
                turn->moved = true;
                double degrees = turn->startR + by;
                // Snaps the resulting turn, not the amount added. A piece at 7 degrees turned by
                // 12 comes to 19 and snaps to 15, so it can be brought back to a right angle from
                // any start.
                if (held & Qt::ShiftModifier)
                    degrees = std::round(degrees / 15) * 15;
                canvases.turnCanvasPiece(turn->id, degrees);
                break;
            }
    } else if (auto* pan = std::get_if<PanDrag>(&drag_)) {
        if (!pan->moved && at == pan->start)
            return;
        pan->moved = true;
        // Taken from the viewport at the press and the whole way since, not added up from move to
        // move, so the canvas point grabbed stays under the pointer.
        CanvasViewport next = pan->from;
        next.x += at.x() - pan->start.x();
        next.y += at.y() - pan->start.y();
        canvases.setViewport(next);
    } else if (auto* pin = std::get_if<PinDrag>(&drag_)) {
        const auto& notes = canvases.state().annotations;
        // A shortcut such as undo can change the notes while the button is held, so the index is
        // checked at each move.
        if (pin->index < 0 || size_t(pin->index) >= notes.size())
            return;
        const CanvasAnnotation& note = notes[size_t(pin->index)];
        // The pin must come more than half a millimetre from its place before it counts as moved;
        // until then letting go is a click and opens the note's text.
        if (!pin->moved && QLineF(QPointF(note.x, note.y), mm - pin->offset).length() <= 0.5)
            return;
        if (!pin->moved)
            canvases.beginCanvasEdit();
        pin->moved = true;
        canvases.placeCanvasAnnotation(pin->index, mm - pin->offset);
    } else if (auto* objectPin = std::get_if<ObjectPinDrag>(&drag_)) {
        if (!objectPin->moved && at == objectPin->pressed)
            return;
        objectPin->moved = true;
        canvases.placeObjectNote(objectPin->noteID, mm - objectPin->offset);
    } else if (std::holds_alternative<OriginDrag>(drag_)) {
        canvases.setRulerOrigin(mm);
    } else if (auto* background = std::get_if<BackgroundDrag>(&drag_)) {
        // Only a drag of the whole picture can end in the trash. Pulling a handle over it just
        // resizes.
        if (background->sx == 0 && background->sy == 0)
            setOverTrash(overTrashAt(at));
        if (!background->moved && QLineF(view.screen(background->at), at).length() <= 1)
            return;
        if (!background->moved)
            canvases.beginCanvasEdit();
        background->moved = true;
        // Computed from the rectangle and the pointer at the press, so going back to the starting
        // point restores the starting size, and Shift can be pressed or let go midway.
        canvases.placeCanvasBackground(resizedBackground(background->start, background->sx, background->sy,
                                                         background->at, mm, held & Qt::ShiftModifier));
    }
}

// With both signs 0 the rectangle moves by the pointer's way. Otherwise the side or corner
// opposite the handle stays fixed and the pulled one goes to the pointer, a middle handle changing
// one dimension only.
QRectF CanvasStage::resizedBackground(const QRectF& start, int sx, int sy, QPointF at, QPointF mm,
                                      bool freely) {
    if (sx == 0 && sy == 0)
        return start.translated(mm - at);
    constexpr double shortest = 5;
    const double anchorX = sx < 0 ? start.right() : start.left();
    const double anchorY = sy < 0 ? start.bottom() : start.top();
    // No side gets shorter than 5 mm. Pulling a handle past the opposite side therefore stops at
    // that length and does not turn the rectangle inside out.
    double width = sx == 0 ? start.width() : std::max(sx < 0 ? anchorX - mm.x() : mm.x() - anchorX, shortest);
    double height =
        sy == 0 ? start.height() : std::max(sy < 0 ? anchorY - mm.y() : mm.y() - anchorY, shortest);
    // A corner keeps the picture's proportions unless Shift is held.
    if (sx != 0 && sy != 0 && !freely) {
        // The larger of the two factors wins, so the picture reaches the pointer in both
        // directions. Pulling the bottom right corner of 100 × 50 to 120 × 55 gives factors 1.2
        // and 1.1 and a result of 120 × 60.
        const double factor = std::max(width / start.width(), height / start.height());
        width = start.width() * factor;
        height = start.height() * factor;
    }
    // Set last, from the final width and height: when the left or top is pulled, the fixed side is
    // right or bottom, and the origin follows from the size after the proportions were applied.
    const double x = sx < 0 ? anchorX - width : sx > 0 ? anchorX : start.left();
    const double y = sy < 0 ? anchorY - height : sy > 0 ? anchorY : start.top();
    return {x, y, width, height};
}

void CanvasStage::mouseReleaseEvent(QMouseEvent* event) {
    // Only the button that began the drag ends it; another button let go meanwhile changes nothing.
    if (event->button() != Qt::LeftButton)
        return;
    endDrag(true);
}

// Closes whatever drag is in hand; released tells a real release from a drag found to be over in
// mouseMoveEvent, and only a release may open a note's text. An edit is closed just where dragTo
// opened one.
void CanvasStage::endDrag(bool released) {
    CanvasModel& canvases = model_.part<CanvasModel>();
    if (const auto* move = std::get_if<MoveDrag>(&drag_); move && move->moved)
        canvases.endCanvasEdit();
    else if (const auto* turn = std::get_if<TurnDrag>(&drag_); turn && turn->moved)
        canvases.endCanvasEdit();
    else if (const auto* pin = std::get_if<PinDrag>(&drag_); pin && pin->moved)
        canvases.dropCanvasAnnotation(pin->index);
    else if (pin && released && size_t(pin->index) < canvases.state().annotations.size())
        // A click on a note opens its text.
        model_.part<WindowState>().setNamePrompt(NamePrompts::CanvasAnnotationEdit{
            pin->index, canvases.state().annotations[size_t(pin->index)].text});
    else if (const auto* objectPin = std::get_if<ObjectPinDrag>(&drag_);
             objectPin && released && !objectPin->moved) {
        for (const ObjectNote& note : canvases.state().objectNotes)
            if (note.id == objectPin->noteID)
                model_.part<WindowState>().setNamePrompt(NamePrompts::ObjectNoteEdit{note.id, note.text});
    } else if (const auto* background = std::get_if<BackgroundDrag>(&drag_);
               background && background->moved) {
        // Let go over the trash, the picture goes: the move and the removal are one undo step.
        if (overTrash_) {
            setOverTrash(false);
            canvases.removeCanvasBackground(true);
        } else {
            canvases.endCanvasEdit();
        }
    }
    // Cleared last, because the pointers tested above point into drag_.
    drag_ = std::monostate{};
    update();
}

void CanvasStage::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click arrives as this event; the press's own timing tests decide
    // what it does, so a quick second click on a button is a click. Only the rulers' corner answers
    // the double click itself.
    if (event->button() != Qt::LeftButton)
        return;
    CanvasModel& canvases = model_.part<CanvasModel>();
    if (canvases.state().rulers && QRectF(0, 0, 20, 20).contains(event->position()))
        canvases.setRulerOrigin({});
    else
        mousePressEvent(event);
}

// A pan adds the delta as it is. Zooming takes its exponential, so that equal steps multiply
// equally and a step back undoes a step forward: one notch of 15 points gives a factor of about
// 1.16.
CanvasViewport CanvasStage::wheeled(const CanvasViewport& view, QPointF at, QPointF delta, bool zoomKey) {
    if (zoomKey)
        return view.zoomed(view.scale * std::exp(0.01 * delta.y()), at);
    CanvasViewport next = view;
    next.x += delta.x();
    next.y += delta.y();
    return next;
}

// The gesture reports the change since its last event, so the factor is 1 plus it: 0.1 enlarges by
// a tenth.
CanvasViewport CanvasStage::pinched(const CanvasViewport& view, QPointF at, double magnification) {
    return view.zoomed(view.scale * (1 + magnification), at);
}

bool CanvasStage::coveredByASheet() const {
    return model_.part<WindowState>().isLightboxOpen();
}

// Under an open sheet the event is ignored and left to the parent widget, so the canvas does not
// move behind the sheet.
void CanvasStage::wheelEvent(QWheelEvent* event) {
    if (coveredByASheet())
        return event->ignore();
    // A trackpad reports points; a wheel reports eighths of a degree, a notch counting 15 points.
    const QPointF delta =
        !event->pixelDelta().isNull() ? QPointF(event->pixelDelta()) : QPointF(event->angleDelta()) / 8.0;
    const bool zoomKey = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    model_.part<CanvasModel>().setViewport(wheeled(viewport(), event->position(), delta, zoomKey));
    event->accept();
}

// Uses the same positions and reaches as beginDrag, so a tooltip appears exactly where a press
// would act. Change a radius in both places. An empty text takes the tooltip away.
QString CanvasStage::helpAt(QPointF at) const {
    const CanvasViewport view = viewport();
    const CanvasState& state = model_.part<CanvasModel>().state();
    if (state.rulers && at.x() <= 20 && at.y() <= 20)
        return QStringLiteral("Drag onto the canvas to set where 0 begins · double-click to reset");
    if (const auto piece = selectedPiece(); piece && nearTurnHandle(*piece, at, view))
        return QStringLiteral("Drag to turn (Shift snaps to 15°) · double-click to set it straight");
    if (const auto lock = lockButton(view); lock && QLineF(*lock, at).length() <= 11)
        return state.background->locked ? QStringLiteral("Background locked — click to move and size it")
                                        : QStringLiteral("Lock the background");
    if (const auto button = deleteButton(view); button && QLineF(*button, at).length() <= handleRadius)
        return QStringLiteral("Take off the canvas (the object stays in the catalog)");
    return {};
}

void CanvasStage::leaveEvent(QEvent* event) {
    tooltip_.clear();
    QWidget::leaveEvent(event);
}

// Pinches arrive as native gestures, which have no handler of their own in QWidget, so they are
// picked out here. Under an open sheet they go on to the base class.
bool CanvasStage::event(QEvent* event) {
    if (event->type() == QEvent::NativeGesture) {
        const auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture && !coveredByASheet()) {
            model_.part<CanvasModel>().setViewport(
                pinched(viewport(), gesture->position(), gesture->value()));
            return true;
        }
    }
    return QWidget::event(event);
}

// Undo and redo are tested before the user's shortcuts. A key that nothing here uses goes to the
// base class, so that the parent widgets still get it.
void CanvasStage::keyPressEvent(QKeyEvent* event) {
    CanvasModel& canvases = model_.part<CanvasModel>();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const std::optional<KeyCombo> combo = keyCombo(*event);
    if (event->key() == Qt::Key_Z && (modifiers & Qt::ControlModifier)) {
        if (modifiers & Qt::ShiftModifier)
            canvases.redoCanvas();
        else
            canvases.undoCanvas();
    } else if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        canvases.removeCanvasSelection();
    } else if (event->key() == Qt::Key_Escape) {
        canvases.showCanvases();
    } else if (combo && ShortcutStore::shared().action(*combo) == ShortcutAction::resetView) {
        canvases.setViewport(std::nullopt);
    } else {
        return QWidget::keyPressEvent(event);
    }
    // After the view was reset there is no stored viewport, and this stores the new fit at once.
    // After other keys it changes nothing as long as a viewport is stored.
    settleViewport();
}

// Sorting or cleaning up needs at least two pieces, so with fewer the items are shown but
// disabled. The actions keep a reference to the model, which must outlive the menu.
void addArrangeItems(QMenu* menu, CanvasModel& canvases) {
    const bool some = canvases.state().pieces.size() >= 2;
    QMenu* sortBy = menu->addMenu(QStringLiteral("Sort By"));
    sortBy->setEnabled(some);
    const std::pair<CanvasArrangement, const char*> orders[] = {{CanvasArrangement::name, "Name"},
                                                                {CanvasArrangement::height, "Height"},
                                                                {CanvasArrangement::length, "Length"},
                                                                {CanvasArrangement::added, "Date Added"}};
    // A structured binding cannot be captured by name in C++17, so the lambda takes its own copy
    // of by.
    for (const auto& [by, title] : orders)
        sortBy->addAction(QString::fromLatin1(title), [&canvases, by = by] { canvases.arrangeCanvas(by); });
    menu->addAction(QStringLiteral("Clean Up"),
                    [&canvases] { canvases.arrangeCanvas(CanvasArrangement::cleanUp); })
        ->setEnabled(some);
}

// The menu deletes itself on closing, so the caller shows it once and does not keep the pointer.
// Without a selected piece it holds only the items for arranging.
QMenu* CanvasStage::pieceMenu() {
    CanvasModel& canvases = model_.part<CanvasModel>();
    const CanvasState& state = canvases.state();
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto selected =
        std::find_if(state.pieces.begin(), state.pieces.end(),
                     [&](const CanvasPiece& piece) { return piece.objectID == state.selection; });
    if (selected != state.pieces.end()) {
        // Copied, and the id and texts are captured by value, because the actions run later, when
        // the state's pieces may have been replaced.
        const CanvasPiece piece = *selected;
        addMenuHeading(menu, piece.filename);
        AppModel& model = model_;
        const qint64 id = piece.objectID;
        QMenu* openIn = menu->addMenu(QStringLiteral("Open In"));
        for (EditTab tab : allEditTabs)
            openIn->addAction(tessarin::title(tab),
                              [&model, id, tab] { model.part<SortState>().openStraightOn(id, tab); });
        menu->addSeparator();
        menu->addAction(QStringLiteral("Set Title…"), [&model, id, title = piece.title.value_or(QString())] {
            model.part<WindowState>().setNamePrompt(NamePrompts::CanvasPieceTitle{id, title});
        });
        menu->addAction(QStringLiteral("Set Note…"), [&model, id, note = piece.note.value_or(QString())] {
            model.part<WindowState>().setNamePrompt(NamePrompts::CanvasPieceNote{id, note});
        });
        menu->addSeparator();
        // Only the switched choice changes; the others stay as they are, absent ones included.
        const CanvasItem::Show show = piece.show.value_or(CanvasItem::Show{});
        // Takes a pointer to the member to switch, so one lambda serves all three choices. The
        // action starts from the choices as they were when the menu was opened and passes no title
        // or note, only the choices.
        const auto toggle = [&](const QString& title, std::optional<bool> CanvasItem::Show::*flag,
                                bool enabled) {
            QAction* action = menu->addAction(title, [&canvases, id, show, flag] {
                CanvasItem::Show next = show;
                next.*flag = !(show.*flag).value_or(false);
                canvases.setCanvasCaption(id, std::nullopt, std::nullopt, next);
            });
            action->setCheckable(true);
            action->setChecked((show.*flag).value_or(false));
            action->setEnabled(enabled);
        };
        toggle(QStringLiteral("Show Filename"), &CanvasItem::Show::filename, true);
        toggle(QStringLiteral("Show Custom Title"), &CanvasItem::Show::title, piece.title.has_value());
        toggle(QStringLiteral("Show Custom Note"), &CanvasItem::Show::note, piece.note.has_value());
        menu->addSeparator();
        menu->addAction(QStringLiteral("Remove from Canvas"),
                        [&canvases] { canvases.removeCanvasSelection(); });
        menu->addSeparator();
    }
    addArrangeItems(menu, canvases);
    // Called when all items are in place, so that those added by addArrangeItems are included.
    giveMnemonics(menu);
    return menu;
}

void CanvasStage::contextMenuEvent(QContextMenuEvent* event) {
    // The menu speaks of the selected piece, wherever on the stage it is opened.
    pieceMenu()->popup(event->globalPos());
}

} // namespace tessarin
