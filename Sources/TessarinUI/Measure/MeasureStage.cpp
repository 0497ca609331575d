/*
 * Shows the open object's picture and turns pointer, wheel and key input into calls on the model.
 * A change of a watched model field schedules one refresh, which starts the needed reads, places
 * the controls, asks for a sharper detail and repaints. Previews, catalogue values and silhouettes
 * are read in the background, or at once for a still picture, and each answer is stored in the
 * widget and followed by a repaint. Geometry starts from `fit`, which places the picture from the
 * model's zoom and crop. Zooming and panning write a new zoom to the model, so the picture moves
 * only when the model's state does.
 */
#include "TessarinUI/Measure/MeasureStage.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectFacts/MeasureFacts.h"
#include "TessarinCatalog/Pictures/Previews.h"
#include "TessarinCore/Picture/PictureCache.h"
#include "TessarinUI/Kit/StageZoom.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Measure/MeasureFactsRead.h"
#include "TessarinUI/Measure/MeasureStageControls.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/OncePerTurn.h"
#include "TessarinUI/Model/Record/StoredPictures.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Model/Undo/UndoModel.h"
#include "TessarinUI/Shared/DetailOverlay.h"
#include "TessarinUI/Shared/RotationControl.h"

#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace tessarin {

namespace {

// The margin round the picture at rest: 24 points on every side.
constexpr double stageMargin = 48;

// The object's preview, decoded whole; a null picture when it has none or it cannot be read.
QImage previewPicture(const std::shared_ptr<TessarinLibrary>& library, qint64 id) {
    // The catalogue lookup and the decoding both sit inside the try, so a failure ends as a logged
    // null picture and no standard exception leaves a background job.
    try {
        const std::optional<QString> path = previewPath(library->catalog(), id);
        if (!path)
            return {};
        QImageReader reader(library->url(*path));
        // Any orientation stored in the file is left unapplied, so width, height and pixel
        // positions are those of the stored pixels.
        reader.setAutoTransform(false);
        QImage picture = reader.read();
        if (picture.isNull())
            qCWarning(uiLog) << "The preview could not be shown:" << reader.errorString();
        return picture;
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The preview could not be found:" << error.what();
        return {};
    }
}

// Wheel steps in points: a trackpad gives its own, a mouse wheel 40 points a notch.
QPointF wheelPoints(const QWheelEvent* event) {
    // The angle comes in units of 120 a notch, so 120 gives 40 points, and a fine wheel that
    // reports 30 gives 10.
    if (!event->pixelDelta().isNull())
        return QPointF(event->pixelDelta());
    return QPointF(event->angleDelta()) / 120.0 * 40.0;
}

} // namespace

const QColor& MeasureStage::measureColor() {
    static const QColor color = QColor::fromRgbF(0.16f, 0.42f, 0.85f);
    return color;
}

const QColor& MeasureStage::referenceColor() {
    static const QColor color = QColor::fromRgbF(0.93f, 0.49f, 0.13f);
    return color;
}

MeasureStage::MeasureStage(AppModel& model, qint64 objectId, const ViewEnv& env, QImage picture,
                           QWidget* parent)
    : QWidget(parent), model_(model), id_(objectId), env_(env), picture_() {
    setObjectName(QStringLiteral("measureStage"));
    setFocusPolicy(Qt::ClickFocus);
    // Qt no longer clears the background with this attribute, so paintEvent has to cover the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The picture goes through setPicture and not the initializer list, because drawing uses
    // `levels_`, which is filled there.
    if (!picture.isNull())
        setPicture(std::move(picture));
    else if (env_.isSnapshot)
        setPicture(previewPicture(model_.sharedLibrary(), objectId));

    auto* badge = new ZoomBadge(env_, this);
    connect(badge, &QAbstractButton::clicked, this, [this] { measure().setMeasureZoom(MeasureZoom{}); });
    zoomBadge_ = badge;
    auto* lock = new Padlock(env_, this);
    connect(lock, &QAbstractButton::clicked, this, [this] { measure().setBoxLocked(!state().boxLocked); });
    padlock_ = lock;
    toolbar_ = new MeasureStageToolbar(model_, id_, env_, this);
    turningGrid_ = new TurningGrid(this);
    turningGrid_->hide();
    // The turning grid was created after the toolbar and covers the whole stage, so without this
    // it would lie over the toolbar.
    toolbar_->raise();
    using M = MeasureModel::Field;
    refresh_ =
        refreshOnFields(this, [this] { refresh(); }, measure(),
                        {M::liveBox, M::refSegment, M::measureTick, M::measureZoom, M::measureTool,
                         M::measurePoints, M::editingMeasurement, M::smoothPolygon, M::cropDraft, M::cropFill,
                         M::measureCrop, M::boxLocked, M::showRuler, M::showGrid, M::cropReleased,
                         M::measureSettings, M::measureImageSize, M::measureSilhouette});
    using E = EditModel::Field;
    // Shares the refresher of the measure fields. A new detail tile also has to bring a repaint.
    scheduleOnFields(refresh_, model_.part<EditModel>(),
                     {E::rotationKept, E::rotationDraft, E::rotationWorking, E::detailTile});
    // A picture change in the catalogue for this object decodes the preview again; the id is given
    // by a function that returns this stage's fixed object.
    scheduleOnObject(
        new OncePerTurn(this, [this] { readPicture(); }), model_.part<CatalogChanges>(),
        [this] { return std::optional<qint64>(id_); }, Change::pictures);
    refresh();
    // A still picture has already tried to read its preview above, so only a live stage starts a
    // read here.
    if (picture_.isNull() && !env_.isSnapshot)
        readPicture();
}

// Keeps `levels_` in step with `picture_`: empty for a null picture, otherwise starting with the
// full-size copy. Smaller halvings of the old picture must go, or they would be drawn at small
// zooms.
void MeasureStage::setPicture(QImage picture) {
    picture_ = std::move(picture);
    levels_.clear();
    if (!picture_.isNull())
        levels_.push_back(picture_.convertToFormat(QImage::Format_RGB32));
}

// Decoded away from the window: a large preview takes longer than many frames.
void MeasureStage::readPicture() {
    const auto take = [this](QImage picture) {
        pictureRead_.reset();
        // A failed read leaves the picture already on the stage in place.
        if (picture.isNull())
            return;
        setPicture(std::move(picture));
        // Size, zoom and tick may be the same as before, so the remembered view is forgotten to
        // make askDetail ask again for the new picture.
        askedView_.reset();
        refresh();
    };
    // A still picture cannot wait for the background.
    if (env_.isSnapshot) {
        take(previewPicture(model_.sharedLibrary(), id_));
        return;
    }
    // The job gets its own share of the library and a copy of the id, so the work in the
    // background doesn't touch the widget.
    const std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    runInBackground(
        this, pictureRead_, [library, id = id_] { return previewPicture(library, id); }, take);
}

// The preview already contains the kept turn, so only the difference is applied on screen: kept 90
// and draft 92.5 give 2.5 degrees.
double MeasureStage::draftTurn() const {
    const EditStepState& edit = model_.part<EditModel>().edit();
    return edit.rotationDraft - edit.rotationKept;
}

bool MeasureStage::isTurning() const {
    return model_.part<EditModel>().edit().isTurning();
}

MeasureModel& MeasureStage::measure() const {
    return model_.part<MeasureModel>();
}

const MeasureStepState& MeasureStage::state() const {
    return measure().measure();
}

void MeasureStage::refresh() {
    readCatalog();
    readSilhouette();
    placeControls();
    askDetail();
    update();
}

void MeasureStage::askDetail() {
    if (picture_.isNull())
        return;
    const MeasureStepState& s = state();
    const DetailView view{size(), s.measureZoom, s.measureTick};
    // An arriving detail tile schedules a refresh, which comes back here. The comparison stops
    // that refresh from asking for the same tile again.
    if (askedView_ == view)
        return;
    askedView_ = view;
    const StageZoom::Visible shown = StageZoom::visible(size(), fit(room()), picture_.width());
    model_.part<EditModel>().askDetail(id_, DetailStage::measure, shown.rect, shown.width, shown.needed);
}

// The stage's catalogue values follow the measure tick and are read away from the window, so that
// neither a redraw nor the tick itself waits for the catalogue.
void MeasureStage::readCatalog() {
    const MeasureStepState& s = state();
    if (readTick_ == s.measureTick)
        return;
    // Noted before the read starts, so further refreshes at the same tick don't start a second
    // one. The initial -1 lets the first refresh read.
    readTick_ = s.measureTick;
    const auto take = [this](std::optional<MeasureFacts> facts) {
        factsRead_.reset();
        // Without facts the defaults replace the old values, so no scale, measurement or crop of
        // an earlier read stays on the stage.
        const MeasureFacts read = facts ? std::move(*facts) : MeasureFacts{};
        scale_ = read.scale;
        ppm_.reset();
        // Only a valid metric calibration with a positive figure gives a scale. The object factor
        // divides it, and a factor of zero or less counts as 1: 12 pixels per mm with a factor of
        // 0.8 gives 15.
        if (read.calibration && read.calibration->isMetricValid && read.calibration->pxPerMm > 0)
            ppm_ = read.calibration->pxPerMm / (read.objectFactor > 0 ? read.objectFactor : 1);
        saved_ = read.measurements;
        crop_ = read.crop;
        update();
    };
    // A still picture cannot wait for the background.
    if (env_.isSnapshot) {
        take(readMeasureFacts(model_.library(), id_));
        return;
    }
    const std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    runInBackground(
        this, factsRead_, [library, id = id_] { return readMeasureFacts(*library, id); }, take);
}

namespace {

// The silhouette halved again and again down to 128 pixels wide; none when there is no picture.
std::vector<QImage> silhouetteHalvings(const QImage& silhouette) {
    // Ordered from largest to smallest, which silhouetteLevel relies on. A width of 1000 gives
    // 1000, 500, 250 and 125.
    std::vector<QImage> levels;
    if (silhouette.isNull())
        return levels;
    levels.push_back(silhouette.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    while (levels.back().width() > 128) {
        // This reference is good only until push_back, which may move the vector's contents; the
        // scaled image is finished before that happens.
        const QImage& last = levels.back();
        // The height stays at least 1, because a very flat silhouette would otherwise halve to
        // zero and become a null image.
        levels.push_back(last.scaled(last.width() / 2, std::max(1, last.height() / 2), Qt::IgnoreAspectRatio,
                                     Qt::SmoothTransformation));
    }
    return levels;
}

} // namespace

// Decoded away from the window, as the preview is; an answer for a silhouette no longer asked for
// is dropped.
void MeasureStage::readSilhouette() {
    const std::optional<QString>& path = state().measureSilhouette;
    if (path == silhouettePath_)
        return;
    // Remembered before the read and kept when it fails, so an unreadable file is not tried again
    // on each refresh, only after the path has changed.
    silhouettePath_ = path;
    silhouetteLevels_.clear();
    // The running job must be marked before its handle is let go; otherwise its late answer could
    // replace the levels of the new path.
    if (silhouetteRead_)
        silhouetteRead_->dropped = true;
    silhouetteRead_.reset();
    if (!path)
        return;
    // The path is copied into the callback because `path` refers to the model's state, which can
    // change before the answer comes.
    const auto take = [this, path = *path](std::vector<QImage> levels) {
        silhouetteRead_.reset();
        if (levels.empty())
            qCWarning(uiLog) << "The silhouette could not be read:" << path;
        silhouetteLevels_ = std::move(levels);
        update();
    };
    // A still picture cannot wait for the background.
    if (env_.isSnapshot) {
        take(silhouetteHalvings(uncachedPicture(model_, path)));
        return;
    }
    // Resolved here, so the job needs nothing but the finished file name.
    const QString file = resolveStoredPath(model_.library().root(), *path);
    runInBackground(
        this, silhouetteRead_, [file] { return silhouetteHalvings(PictureCache::decodeFile(file, 0)); },
        take);
}

// Searches from the smallest level upwards: with widths 1000, 500, 250 and 125, a shown width of
// 200 takes 250 and 1500 takes 1000. There must be at least one level.
const QImage& MeasureStage::silhouetteLevel(double shownWidth) const {
    for (auto level = silhouetteLevels_.rbegin(); level != silhouetteLevels_.rend(); ++level)
        if (level->width() >= shownWidth)
            return *level;
    return silhouetteLevels_.front();
}

std::optional<double> MeasureStage::pixelsPerMm() const {
    return ppm_;
}

// The model's image size goes before the decoded picture's, so the layout can be known before the
// preview arrives. Without a positive size the result is an empty rectangle.
QRectF MeasureStage::fit(QSizeF stage) const {
    const MeasureStepState& s = state();
    const double w = s.measureImageSize ? s.measureImageSize->width() : picture_.width();
    const double h = s.measureImageSize ? s.measureImageSize->height() : picture_.height();
    if (w <= 0 || h <= 0)
        return {};
    // At rest the kept crop is fitted and centred instead of the whole picture; the returned
    // rectangle is still that of the whole picture.
    QRectF focus(0, 0, 1, 1);
    if (s.measureZoom.isFitted())
        if (const auto cropped = cropFocus())
            focus = *cropped;
    // The tighter side decides. A 2000 by 1000 picture on a 900 by 640 stage, at z 1 without pan,
    // gets min(592 / 1000, 852 / 2000) = 0.426 and lies at (24, 107), 852 by 426. The lower bound
    // of 1 keeps the scale positive on a stage smaller than the margin.
    const double k =
        s.measureZoom.z * std::min(std::max(stage.height() - stageMargin, 1.0) / (h * focus.height()),
                                   std::max(stage.width() - stageMargin, 1.0) / (w * focus.width()));
    return {s.measureZoom.x + stage.width() / 2 - w * k * focus.center().x(),
            s.measureZoom.y + stage.height() / 2 - h * k * focus.center().y(), w * k, h * k};
}

QSizeF MeasureStage::room() const {
    return room_.of(*this);
}

QRectF MeasureStage::pictureRect() const {
    return fit(room());
}

std::optional<QRectF> MeasureStage::cropFocus() const {
    const MeasureStepState& s = state();
    // The crop tool needs the whole picture in view, so choosing it turns the focus off, as
    // releasing the crop does.
    if (s.cropReleased || s.measureTool == MeasureTool::crop || !s.measureCrop || !s.measureImageSize)
        return std::nullopt;
    const double w = s.measureImageSize->width();
    const double h = s.measureImageSize->height();
    const CropSquare& c = *s.measureCrop;
    // Written as negated comparisons so that a NaN is turned away too.
    if (!(c.size > 0) || !(w > 0) || !(h > 0))
        return std::nullopt;
    return QRectF(c.x / w, c.y / h, c.size / w, c.size / h);
}

// Zooming or panning from a fitted crop stores a zoom that is no longer fitted, and `fit` then
// stops centring on the crop. Starting from this equivalent zoom keeps the picture from jumping.
// On a 900 by 640 stage, a 2000 by 1000 picture with a crop of 500 at (500, 250) gives z of about
// 2.78 and an offset of (296, 0).
MeasureZoom MeasureStage::effectiveZoom(QSizeF stage) const {
    const MeasureStepState& s = state();
    if (!s.measureZoom.isFitted() || !cropFocus() || !s.measureImageSize)
        return s.measureZoom;
    const double w = s.measureImageSize->width();
    const double h = s.measureImageSize->height();
    const QRectF shown = fit(stage);
    const double base = std::min(std::max(stage.height() - stageMargin, 1.0) / h,
                                 std::max(stage.width() - stageMargin, 1.0) / w);
    const double z = shown.width() / w / base;
    const double k = z * base;
    return {z, shown.x() - (stage.width() / 2 - w * k / 2), shown.y() - (stage.height() / 2 - h * k / 2)};
}

double MeasureStage::scale() const {
    const QRectF r = fit(room());
    const double w = state().measureImageSize ? state().measureImageSize->width() : picture_.width();
    // One factor serves both axes because `fit` keeps the proportions. The fallback of 1 avoids a
    // division by zero when there is no width.
    return w > 0 ? r.width() / w : 1;
}

QPointF MeasureStage::toStage(Point pixel) const {
    const QRectF r = fit(room());
    const double s = scale();
    return {r.left() + pixel.x * s, r.top() + pixel.y * s};
}

Point MeasureStage::toPixel(QPointF stagePoint) const {
    // During a drag the rectangle from the press is used, so a change of layout under way doesn't
    // shift the pixel that belongs to a pointer position.
    const QRectF r = gestureFrame_.isValid() && drag_ ? gestureFrame_ : fit(room());
    const double w = state().measureImageSize ? state().measureImageSize->width() : picture_.width();
    const double s = w > 0 ? r.width() / w : 1;
    return {(stagePoint.x() - r.left()) / s, (stagePoint.y() - r.top()) / s};
}

void MeasureStage::zoomAbout(QPointF at, double factor) {
    const MeasureStepState& s = state();
    if (!s.measureImageSize)
        return;
    const QSizeF stage = room();
    const double w = s.measureImageSize->width();
    const double h = s.measureImageSize->height();
    const MeasureZoom from = effectiveZoom(stage);
    // Limited before the offsets are worked out, so at the smallest or largest zoom the pixel
    // still stays under the pointer.
    const double z = std::clamp(from.z * factor, MeasureZoom::minimum, MeasureZoom::maximum);
    const double base = std::min(std::max(stage.height() - stageMargin, 1.0) / h,
                                 std::max(stage.width() - stageMargin, 1.0) / w);
    const double k = from.z * base;
    const QRectF r(from.x + stage.width() / 2 - w * k / 2, from.y + stage.height() / 2 - h * k / 2, w * k,
                   h * k);
    // First finds the picture pixel under the pointer, then solves `fit` for the offset that puts
    // it back there. With a width of 2000, a stage 900 wide and a base of 0.426, x 237 is pixel
    // 500; going from z 1 to 2 gives offset 213, and the left edge at -189 plus 426 is 237 again.
    const double px = (at.x() - r.left()) / (r.width() / w);
    const double py = (at.y() - r.top()) / (r.width() / w);
    measure().setMeasureZoom({z, at.x() - px * z * base - stage.width() / 2 + z * base * w / 2,
                              at.y() - py * z * base - stage.height() / 2 + z * base * h / 2});
}

void MeasureStage::panBy(QPointF delta) {
    const MeasureZoom from = effectiveZoom(room());
    measure().setMeasureZoom({from.z, from.x + delta.x(), from.y + delta.y()});
}

void MeasureStage::wheelEvent(QWheelEvent* event) {
    const QPointF delta = wheelPoints(event);
    // The exponential makes equal steps up and down cancel out: 40 points zoom by about 1.49, and
    // 40 back return to the start. On macOS, Qt reports Command as the Control modifier and
    // Control as Meta.
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        zoomAbout(event->position(), std::exp(0.01 * delta.y()));
    else if (event->modifiers() & Qt::ShiftModifier && delta.x() == 0)
        panBy({delta.y(), 0});
    else
        panBy(delta);
    event->accept();
}

bool MeasureStage::event(QEvent* event) {
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // Qt gives the pinch as a change in scale, so 0.05 becomes the factor 1.05.
            zoomAbout(gesture->position(), gesture->value() + 1);
            return true;
        }
    }
    return QWidget::event(event);
}

void MeasureStage::keyPressEvent(QKeyEvent* event) {
    const bool command = event->modifiers() & Qt::ControlModifier;
    if (command && event->key() == Qt::Key_Z) {
        model_.part<UndoModel>().undo();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Escape drops the points in progress, the measurement being edited and the reference
        // segment together; saved measurements stay.
        measure().setMeasurePoints({});
        measure().setEditingMeasurement(std::nullopt);
        measure().setRefSegment(std::nullopt);
        return;
    }
    // Compares the typed text, so z and Z both return to the fitted view.
    if (!command && event->text().toLower() == QStringLiteral("z")) {
        measure().setMeasureZoom(MeasureZoom{});
        return;
    }
    // Keys not used here go to the base class, which lets them travel on to the parent.
    QWidget::keyPressEvent(event);
}

void MeasureStage::mousePressEvent(QMouseEvent* event) {
    // Without the model's image size there are no preview pixels to measure in, so no gesture
    // begins.
    if (event->button() != Qt::LeftButton || !state().measureImageSize)
        return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    // Must be set before `begin`: once a drag exists, toPixel converts with this rectangle.
    gestureFrame_ = fit(room());
    const double s = scale();
    begin(toPixel(event->position()), s);
    // The press counts as the first movement too, so a click without any motion still goes through
    // one move step.
    move(toPixel(event->position()));
}

void MeasureStage::mouseMoveEvent(QMouseEvent* event) {
    if (drag_)
        move(toPixel(event->position()));
}

void MeasureStage::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && drag_)
        end();
}

// The controls sit at places worked out from the stage's size, and a new size shows another part
// of the picture. The catalogue doesn't depend on it and is not read.
void MeasureStage::resizeEvent(QResizeEvent*) {
    placeControls();
    askDetail();
}

void MeasureStage::placeControls() {
    const MeasureStepState& s = state();
    zoomBadge_->setVisible(!s.measureZoom.isFitted());
    if (zoomBadge_->isVisible()) {
        static_cast<ZoomBadge*>(zoomBadge_)->setZoom(s.measureZoom.z);
        const QSize badge = zoomBadge_->sizeHint();
        zoomBadge_->setGeometry(width() - 12 - badge.width(), height() - 12 - badge.height(), badge.width(),
                                badge.height());
    }
    turningGrid_->setVisible(isTurning());
    turningGrid_->setGeometry(rect());
    // The padlock belongs to the live box, so it needs the calibrate tool and a box, and it hides
    // during a turn along with the drawings.
    const bool lockShown = s.measureTool == MeasureTool::calibrate && !isTurning() && s.liveBox.has_value();
    padlock_->setVisible(lockShown);
    if (lockShown) {
        static_cast<Padlock*>(padlock_)->setLocked(s.boxLocked);
        const QPointF at = lockPoint(*s.liveBox, fit(room()), scale());
        // Centres the 24-point button on the computed place.
        padlock_->setGeometry(qRound(at.x() - 12), qRound(at.y() - 12), 24, 24);
    }
    toolbar_->setHasScale(ppm_.has_value());
    toolbar_->refresh();
    // Asked after the toolbar's refresh, so the geometry follows its current contents.
    const QSize bar = toolbar_->sizeHint();
    toolbar_->setGeometry(30, 30, bar.width(), bar.height());
}

// With y growing downwards, the largest x - y is the corner furthest to the top right. Of (100,
// 50), (300, 60), (290, 200) and (90, 190) it is (300, 60); at scale 0.5 in a frame at (24, 107)
// the place is (190, 121). On a tie the first corner stays, and a box without corners uses the
// frame's corner.
QPointF MeasureStage::lockPoint(const AutoDims& box, const QRectF& frame, double s) {
    const std::vector<Point> corners = box.corners();
    if (corners.empty())
        return frame.topRight();
    Point best = corners.front();
    for (const Point& corner : corners)
        if (corner.x - corner.y > best.x - best.y)
            best = corner;
    return {frame.left() + best.x * s + 16, frame.top() + best.y * s - 16};
}

void MeasureStage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Comes before the early return, so the stage is filled even when there is no picture to
    // place.
    painter.fillRect(rect(), env_.colors().ground);
    const QRectF frame = fit(room());
    if (frame.isEmpty())
        return;
    drawPicture(painter, frame);
    const EditModel& edit = model_.part<EditModel>();
    // The stored look is read only while there is a tile to check against it.
    if (edit.edit().detailTile && !isTurning())
        paintDetail(painter, edit.edit().detailTile, edit.detailKey(id_, DetailStage::measure), frame);
    // While a turn is drafted, the turning grid stands in for the drawings, which would no longer
    // lie on the turned picture.
    if (!isTurning())
        draw(painter, size(), frame, scale());
}

const QImage& MeasureStage::pictureLevel(double shownWidth) {
    // Levels are made only when needed and then kept. For a 4000 wide picture shown at 900, 2000
    // and 1000 are added; 500 would be too small, so 1000 is drawn. `levels_` must not be empty
    // here.
    while (levels_.back().width() / 2.0 >= shownWidth && levels_.back().width() > 64) {
        const QImage& last = levels_.back();
        levels_.push_back(last.scaled(last.width() / 2, last.height() / 2, Qt::IgnoreAspectRatio,
                                      Qt::SmoothTransformation));
    }
    for (auto level = levels_.rbegin(); level != levels_.rend(); ++level)
        if (level->width() >= shownWidth)
            return *level;
    return levels_.front();
}

// Only the visible part of the picture is drawn, from the smallest halving that still has as many
// pixels as the screen shows.
void MeasureStage::drawPicture(QPainter& painter, const QRectF& frame) {
    // The frame can have a size from the model while no preview has been decoded yet.
    if (levels_.empty())
        return;
    const QRectF visible = frame.intersected(QRectF(rect()));
    if (visible.isEmpty())
        return;
    // The frame is in points, so the device ratio turns it into screen pixels: 450 points at a
    // ratio of 2 need a level 900 wide.
    const QImage& level = pictureLevel(frame.width() * devicePixelRatioF());
    // Turns below 0.05 degrees are drawn straight. Larger ones draw the whole level, because the
    // visible part worked out above holds only for an upright frame.
    if (const double turn = draftTurn(); std::abs(turn) >= 0.05) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Moving the origin to the frame's centre makes the turn pivot there; the frame is shifted
        // back by the same amount when drawn.
        painter.translate(frame.center());
        painter.rotate(turn);
        painter.drawImage(frame.translated(-frame.center()), level);
        painter.restore();
        return;
    }
    // Level pixels per stage point, which carries the visible rectangle over into the level: 1000
    // pixels over 500 points give 2.
    const double k = level.width() / frame.width();
    const QRectF source((visible.left() - frame.left()) * k, (visible.top() - frame.top()) * k,
                        visible.width() * k, visible.height() * k);
    // Smooths until a level pixel covers three points or more; from there on, single pixels are
    // drawn with hard edges.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, k > 1.0 / 3);
    painter.drawImage(visible, level, source);
}

} // namespace tessarin
