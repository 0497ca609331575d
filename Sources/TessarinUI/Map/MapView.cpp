/*
 * Shows a pannable, zoomable tile map with marks, one pin and a scale bar. The view is just
 * centre_ and zoom_: gestures, fits and the animation change them and call update(), and painting
 * derives every position from them. Painting also drives the loading, since a visible tile missing
 * from memory is requested there, first from disk, then from the network, and its arrival triggers
 * the next paint. pending_, failed_ and tiles_ share one key per tile, and replies are checked
 * against the current address before they touch them. Clicks are tested against the same
 * gatherings that painting draws.
 */
#include "TessarinUI/Map/MapView.h"

#include "TessarinCatalog/Network/BoundedReading.h"
#include "TessarinCore/Text/Format.h"
#include "TessarinUI/Kit/Controls.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Map/MapPinArt.h"
#include "TessarinUI/Map/MapProjection.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/Places/Geocoder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineF>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace tessarin {

namespace {

using MapProjection::maxLatitude;
using MapProjection::maxZoom;
using MapProjection::minZoom;
using MapProjection::tileSide;
constexpr double metresPerDegree = 111320;
// A single place is shown in a square of this side.
constexpr double singlePlaceMetres = 20000;
// Room around fitted places for their pins, which stand above their points, and for what floats over the
// map's foot.
constexpr double fitMarginX = 60;
// Larger than headRise() plus the head's radius, which comes to about 48 points for a chosen pin,
// so a pin on the topmost fitted place stays inside the map.
constexpr double fitMarginTop = 80;
constexpr double fitMarginBottom = 90;
constexpr int gatheringMotionMs = 300;
// The bottom band the scale bar and its label stand in, 14 points above the edge.
constexpr int scaleBarRoom = 32;

// Map pictures are drawn once per kind and scale and kept for the life of the process.
// A picture that could not be drawn is not kept, so that the next request draws it again.
QImage pinPicture(const std::vector<Epoch>& epochs, bool chosen, double scale) {
    // The key joins scale, chosen flag and epochs in their order, for example "2*:3:5" for a
    // chosen pin at scale 2 with epochs 3 and 5. The same epochs in another order make another
    // picture, as the wedges follow that order.
    static QHash<QString, QImage> pictures;
    QString key = QString::number(scale) + (chosen ? QStringLiteral("*") : QString());
    for (Epoch epoch : epochs)
        key += QLatin1Char(':') + QString::number(int(epoch));
    const auto found = pictures.constFind(key);
    if (found != pictures.constEnd())
        return *found;
    const auto picture = MapPinArt::pin(epochs, chosen, scale);
    if (!picture)
        return {};
    return *pictures.insert(key, picture->image);
}

// The centre of a pin's round head lies its radius times √2 above the point it marks.
double headRise(bool chosen) {
    // 20 and 17 are the head radii that MapPinArt::pin() draws with. They appear again in
    // paintMarks(), and the click radii in mouseReleaseEvent() build on them, so a new size has to
    // reach all of these places or clicks miss the drawn heads.
    return (chosen ? 20 : 17) * std::sqrt(2.0);
}

QImage gatheringPicture(qint64 count, double scale) {
    static QHash<QString, QImage> pictures;
    const QString key = QString::number(scale) + QLatin1Char('/') + QString::number(count);
    auto found = pictures.find(key);
    if (found != pictures.end())
        return *found;
    const auto picture = MapPinArt::gathering(count, scale);
    if (!picture)
        return {};
    return *pictures.insert(key, picture->image);
}

// Errors that say the service gave no answer at all, as opposed to one tile failing.
bool serviceUnreached(QNetworkReply::NetworkError error) {
    // HTTP errors such as 404 and replies cancelled by a timeout fall under the default: they
    // count against one tile, not against the service. tileFailed() uses the answer to decide
    // whether the whole map is treated as unreachable.
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return true;
    default:
        return false;
    }
}

// A failed tile's wait doubles with each failure in a row, at most this often.
constexpr int mostDoublings = 4;

} // namespace

MapView::MapView(const QString& tileAddress, const QString& cacheFolder, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), address_(tileAddress), cacheFolder_(cacheFolder), env_(env),
      network_(new QNetworkAccessManager(this)) {
    // Nothing is loaded here; the first tiles are asked for by the first paint.
    setMinimumSize(200, 200);
    setCursor(Qt::CrossCursor);
    motion_ = new QVariantAnimation(this);
    motion_->setDuration(gatheringMotionMs);
    motion_->setEasingCurve(QEasingCurve::OutCubic);
    // The animation carries only a fraction from 0 to 1. openGathering() connects the step that
    // turns it into a centre and a zoom.
    motion_->setStartValue(0.0);
    motion_->setEndValue(1.0);
    const Theme& theme = env_.colors();
    zoomIn_ = new SymbolButton(QStringLiteral("plus"), 12, {26, 26}, theme, this);
    zoomOut_ = new SymbolButton(QStringLiteral("minus"), 12, {26, 26}, theme, this);
    for (QAbstractButton* button : {zoomIn_, zoomOut_}) {
        // Child widgets take over the map's cross cursor unless they set one of their own.
        button->setCursor(Qt::ArrowCursor);
        button->setAutoFillBackground(true);
        restylePalette(button, QPalette::Button, theme, &Theme::plate);
        restylePalette(button, QPalette::Window, theme, &Theme::plate);
    }
    Tooltip::attach(zoomIn_, QStringLiteral("Zoom in"), env_.isSnapshot);
    Tooltip::attach(zoomOut_, QStringLiteral("Zoom out"), env_.isSnapshot);
    connect(zoomIn_, &QAbstractButton::clicked, this, [this] { zoomBy(1); });
    connect(zoomOut_, &QAbstractButton::clicked, this, [this] { zoomBy(-1); });
}

// Dropping fitWanted_ keeps a later resize from throwing away the user's zoom, and stopping the
// motion keeps its next step from overwriting it. Dragging and the wheel do the same two things.
void MapView::zoomBy(double steps) {
    fitWanted_ = false;
    motion_->stop();
    zoom_ = std::clamp(zoom_ + steps, minZoom, maxZoom);
    update();
}

// Picks the longest round length of 1, 2 or 5 times a power of ten that fits in `longest` points.
// With 30 metres per point and 100 points, 3000 metres fit: the power is 1000, 5000 is too long,
// 2000 fits, so the bar reads "2 km" and is about 66.7 points wide.
MapView::ScaleBar MapView::scaleBar(double metresPerPoint, double longest) {
    // The floor keeps the logarithm below finite when the product is zero.
    const double most = std::max(metresPerPoint * longest, 1e-9);
    const double power = std::pow(10.0, std::floor(std::log10(most)));
    double metres = power;
    for (double step : {5.0, 2.0, 1.0})
        if (step * power <= most) {
            metres = step * power;
            break;
        }
    const QString label = metres >= 1000 ? Format::trim(metres / 1000) + QStringLiteral(" km")
                                         : Format::trim(metres) + QStringLiteral(" m");
    return {label, metres / metresPerPoint};
}

// Tile keys hold no address, so everything stored under them has to go with the old one; otherwise
// old pictures would be drawn on the new map and old waits would delay it. Requests still under
// way are not cancelled: their callbacks compare the source and drop out.
void MapView::setTileAddress(const QString& address, const QString& overlay) {
    address_ = address;
    overlay_ = overlay;
    tiles_.clear();
    tileBytes_ = 0;
    pending_.clear();
    failed_.clear();
    reached_ = false;
    unreachable_ = false;
    update();
}

QPointF MapView::world(Coordinate c, double zoom) const {
    return MapProjection::world(c.latitude, c.longitude, zoom);
}

MapView::Coordinate MapView::fromWorld(QPointF p, double zoom) const {
    const QPointF c = MapProjection::fromWorld(p, zoom);
    return {c.x(), c.y()};
}

// Takes the difference of two world positions at the current zoom and moves it to the widget's
// middle, where centre_ lies. coordinateAt() is the inverse, and both hold for fractional zooms.
QPointF MapView::pointOf(Coordinate coordinate) const {
    return world(coordinate, zoom_) - world(centre_, zoom_) + QPointF(width() / 2.0, height() / 2.0);
}

MapView::Coordinate MapView::coordinateAt(QPointF point) const {
    return fromWorld(world(centre_, zoom_) + point - QPointF(width() / 2.0, height() / 2.0), zoom_);
}

// Finds the zoom from the pixels one degree should take up. A map 400 points high showing 0.18° at
// the equator needs about 2222 pixels per degree, so the world is 800,000 pixels wide, and
// log2(800,000 / 256) gives zoom 11.6.
void MapView::showRegion(Coordinate centre, double spanDegrees) {
    centre_ = centre;
    // A span of zero would divide by zero below.
    const double span = std::max(spanDegrees, 1e-6);
    // The height shows `span` degrees near the centre: Mercator stretches latitudes by 1 / cos.
    const double stretch = 1 / std::cos(std::clamp(centre.latitude, -maxLatitude, maxLatitude) * M_PI / 180);
    // A widget without height counts as one point high, which keeps the logarithm finite.
    const double pixelsPerDegree = std::max(1, height()) / (span * stretch);
    zoom_ = std::clamp(std::log2(pixelsPerDegree * 360 / tileSide), minZoom, maxZoom);
    update();
}

// Treats a degree of latitude as 111,320 metres everywhere: 20,000 metres become about 0.18°. The
// height of the map shows that length; the width follows from the widget's shape.
void MapView::showMetres(Coordinate centre, double metres) {
    showRegion(centre, metres / metresPerDegree);
}

void MapView::setPin(const std::optional<Coordinate>& pin, const QString& title) {
    pin_ = pin;
    pinTitle_ = title;
    update();
}

// Leaves the view where it is; fitMarks() has to be called afterwards to bring the new marks into
// sight. Gatherings are not stored but worked out anew from marks_ at each paint and click, so
// there is nothing else to refresh.
void MapView::setMarks(std::vector<Mark> marks, const QString& chosen) {
    marks_ = std::move(marks);
    chosenMark_ = chosen;
    update();
}

void MapView::resizeEvent(QResizeEvent*) {
    zoomIn_->move(width() - zoomIn_->width() - 10, 10);
    zoomOut_->move(zoomIn_->x(), zoomIn_->y() + zoomIn_->height() + 1);
    // A fit depends on the widget's size, so it is repeated until the user moves the map or opens
    // a gathering.
    if (fitWanted_)
        fitMarks();
}

void MapView::fitMarks() {
    // Set before the early returns, so that a fit asked for with no marks yet, or with a single
    // one, is also repeated on the next resize.
    fitWanted_ = true;
    if (marks_.empty())
        return;
    if (marks_.size() == 1) {
        showMetres(marks_.front().at, singlePlaceMetres);
        return;
    }
    std::vector<Coordinate> coordinates;
    for (const Mark& mark : marks_)
        coordinates.push_back(mark.at);
    std::tie(centre_, zoom_) = fitting(coordinates);
    update();
}

// Returns the centre and the deepest zoom at which all coordinates lie between the margins. The
// list must not be empty, as its first entry starts the bounds; fitMarks() and openGathering()
// both check that.
std::pair<MapView::Coordinate, double> MapView::fitting(const std::vector<Coordinate>& coordinates) const {
    const QPointF first = world(coordinates.front(), 0);
    double left = first.x(), right = first.x(), top = first.y(), bottom = first.y();
    for (const Coordinate& coordinate : coordinates) {
        const QPointF point = world(coordinate, 0);
        left = std::min(left, point.x());
        right = std::max(right, point.x());
        top = std::min(top, point.y());
        bottom = std::max(bottom, point.y());
    }
    // Bounds are taken at zoom 0, and each level doubles them, so the zoom is the log2 of room
    // over size. A map 800 points wide leaves 680; places 0.5 pixels apart then allow log2(1360),
    // about 10.4. The narrower of the two directions wins.
    const QRectF bounds(QPointF(left, top), QPointF(right, bottom));
    const double roomX = std::max(1.0, width() - 2 * fitMarginX);
    const double roomY = std::max(1.0, height() - fitMarginTop - fitMarginBottom);
    double zoom = maxZoom;
    // Places on one line or one spot have no extent in a direction, which then sets no limit; with
    // neither, maxZoom stays.
    if (bounds.width() > 0)
        zoom = std::min(zoom, std::log2(roomX / bounds.width()));
    if (bounds.height() > 0)
        zoom = std::min(zoom, std::log2(roomY / bounds.height()));
    zoom = std::clamp(zoom, minZoom, maxZoom);
    // The middle of the places lies in the middle of the room left between the margins.
    const QPointF middle =
        bounds.center() * std::pow(2.0, zoom) - QPointF(0, (fitMarginTop - fitMarginBottom) / 2);
    return {fromWorld(middle, zoom), zoom};
}

// Groups the marks for the current zoom, with members as indexes into marks_ and `at` in world
// pixels at zoom_. The chosen mark is held back from the grouping, so it never disappears into a
// disc, and is appended last as a gathering of its own.
std::vector<PlaceGathering::Gathering> MapView::gatherings() const {
    std::vector<PlaceGathering::Placed> placed;
    std::vector<size_t> index;
    std::optional<size_t> chosen;
    for (size_t i = 0; i < marks_.size(); ++i) {
        if (!chosenMark_.isEmpty() && marks_[i].id == chosenMark_) {
            chosen = i;
            continue;
        }
        placed.push_back({marks_[i].at.latitude, marks_[i].at.longitude, marks_[i].count});
        index.push_back(i);
    }
    std::vector<PlaceGathering::Gathering> gatherings = PlaceGathering::gather(placed, zoom_);
    // gather() saw the list without the chosen mark, so its member numbers are places in `placed`.
    // With mark 1 of three chosen, `index` is {0, 2}, and member 1 becomes mark 2.
    for (PlaceGathering::Gathering& gathering : gatherings)
        for (size_t& member : gathering.members)
            member = index[member];
    if (chosen)
        gatherings.push_back({{*chosen}, marks_[*chosen].count, world(marks_[*chosen].at, zoom_)});
    return gatherings;
}

void MapView::openGathering(const PlaceGathering::Gathering& gathering) {
    std::vector<Coordinate> coordinates;
    // The gatheringOpened callback runs before this and may have replaced the marks, in which case
    // an old index can lie past the end.
    for (size_t member : gathering.members)
        if (member < marks_.size())
            coordinates.push_back(marks_[member].at);
    if (coordinates.empty())
        return;
    fitWanted_ = false;
    const auto [toCentre, fitted] = fitting(coordinates);
    const Coordinate fromCentre = centre_;
    // From zoom 12 with a fitted zoom of 11.2 the motion goes to 13; the inner minimum holds the
    // step at maxZoom. Without the extra level, a gathering that already fits the view would not
    // open at all.
    const double fromZoom = zoom_;
    // Always deeper than now, so that every click brings the places further apart.
    const double toZoom = std::max(fitted, std::min(maxZoom, fromZoom + 1));
    // The connection from the previous opening must go first. Otherwise its step would run along
    // with the new one on each value and pull the view towards the old target.
    motion_->stop();
    motion_->disconnect(this);
    connect(motion_, &QVariantAnimation::valueChanged, this, [=, this](const QVariant& value) {
        const double t = value.toDouble();
        zoom_ = fromZoom + (toZoom - fromZoom) * t;
        // Along the straight line between the two views on the world as drawn at the deeper zoom.
        const QPointF a = world(fromCentre, toZoom);
        const QPointF b = world(toCentre, toZoom);
        centre_ = fromWorld(a + (b - a) * t, toZoom);
        update();
    });
    motion_->start();
}

bool MapView::isMoving() const {
    return motion_->state() == QAbstractAnimation::Running;
}

// The prefix lets base and overlay tiles of the same place live side by side in tiles_, pending_
// and failed_.
QString MapView::tileKey(int z, int x, int y, bool overlay) const {
    return (overlay ? QStringLiteral("overlay/") : QString()) +
           QStringLiteral("%1/%2/%3").arg(z).arg(x).arg(y);
}

// The folder name is taken from a hash of the address template, placeholders included, so tiles of
// different sources, overlay and base among them, never share a file. Changing the hash or its
// length leaves the files already stored unused.
QString MapView::tileCachePath(const QString& folder, const QString& address, int z, int x, int y) {
    const QByteArray source =
        QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return folder + QLatin1Char('/') + QString::fromLatin1(source) +
           QStringLiteral("/%1/%2/%3.png").arg(z).arg(x).arg(y);
}

void MapView::keepTile(const QString& key, const QImage& image) {
    // A replaced tile's bytes are taken off first, or tileBytes_ would grow with each replacement
    // and evict tiles too early.
    if (const auto old = tiles_.constFind(key); old != tiles_.constEnd())
        tileBytes_ -= old->image.sizeInBytes();
    tiles_.insert(key, Tile{image, ++tileTurn_});
    tileBytes_ += image.sizeInBytes();
    // Drops the least recently used tiles until the budget holds. The tile just stored has the
    // highest turn and the last one is never removed, so a single picture larger than the whole
    // budget still stays.
    while (tileBytes_ > tileBudgetBytes && tiles_.size() > 1) {
        auto oldest = tiles_.begin();
        for (auto each = tiles_.begin(); each != tiles_.end(); ++each)
            if (each->used < oldest->used)
                oldest = each;
        tileBytes_ -= oldest->image.sizeInBytes();
        tiles_.erase(oldest);
    }
}

bool MapView::fetchesTiles() const {
    const QString scheme = QUrl(address_).scheme();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

// Called on every paint for each missing tile, so it has to be cheap and harmless to repeat: a
// tile under way, or one still waiting after a failure, returns at once. A key stays in pending_
// through both the disk read and the download that may follow.
void MapView::request(int z, int x, int y, bool overlay) {
    const QString key = tileKey(z, x, y, overlay);
    const QString source = overlay ? overlay_ : address_;
    if (pending_.contains(key) || !fetchesTiles())
        return;
    if (const auto failed = failed_.constFind(key);
        failed != failed_.constEnd() && !failed->retryAt.hasExpired())
        return;
    pending_.insert(key);
    const QString cached = cacheFolder_.isEmpty() ? QString() : tileCachePath(cacheFolder_, source, z, x, y);
    if (cached.isEmpty())
        return fetch(key, source, z, x, y, overlay, cached);
    // The disk is read off the window's thread: a paint draws only the tiles in memory.
    runInBackground(
        this, [cached] { return QFile::exists(cached) ? QImage(cached) : QImage(); },
        [this, key, source, z, x, y, overlay, cached](const QImage& image) {
            // A tile of the address the map showed before belongs to another map.
            if (source != (overlay ? overlay_ : address_) || !pending_.contains(key))
                return;
            if (image.isNull())
                return fetch(key, source, z, x, y, overlay, cached);
            // A tile from disk leaves reached_ and unreachable_ alone, since it tells nothing
            // about the service.
            pending_.remove(key);
            keepTile(key, image);
            update();
        });
}

// Downloads one tile, keeps it in memory and, if `cached` names a file, on disk. The key must
// already be in pending_; it is taken out when the reply ends, whether the tile came or not.
void MapView::fetch(const QString& key, const QString& source, int z, int x, int y, bool overlay,
                    const QString& cached) {
    QString address = source;
    address.replace(QLatin1String("{z}"), QString::number(z));
    address.replace(QLatin1String("{x}"), QString::number(x));
    address.replace(QLatin1String("{y}"), QString::number(y));
    QNetworkRequest request{QUrl(address)};
    request.setHeader(QNetworkRequest::UserAgentHeader, Geocoder::userAgent());
    // This timeout starts over whenever data arrives, so it catches a silent server but not a slow
    // trickle. The reading below therefore gets a limit on the whole: 8 MiB (8 << 20 bytes) and
    // four times this time.
    request.setTransferTimeout(times_.timeoutMs);
    QNetworkReply* reply = network_->get(request);
    // A tile is small; a server that sends without end, or drips, is cut off.
    auto* reading = new BoundedReading(reply, qint64(8) << 20, 4 * times_.timeoutMs);
    connect(reply, &QNetworkReply::finished, this, [this, reply, reading, key, cached, source, overlay] {
        reply->deleteLater();
        // A tile of the address the map showed before belongs to another map.
        if (source != (overlay ? overlay_ : address_))
            return;
        // Comes after the source check, because after a change of address this key may stand for a
        // request of the new map.
        pending_.remove(key);
        QByteArray bytes;
        QImage image;
        // An answer that is no picture, such as an error page sent with success, leaves the image
        // null and counts as a failed tile.
        if (reply->error() == QNetworkReply::NoError && !reading->cutOff()) {
            bytes = reading->body();
            image.loadFromData(bytes);
        }
        // The names over the imagery say nothing of whether the base map is reached.
        if (image.isNull()) {
            tileFailed(key, serviceUnreached(reply->error()), overlay);
            return;
        }
        // Forgets the earlier failures, so that a later one starts again from the shortest wait.
        failed_.remove(key);
        if (!overlay) {
            reached_ = true;
            unreachable_ = false;
        }
        keepTile(key, image);
        if (!cached.isEmpty()) {
            // QSaveFile does not create folders. It writes beside the target and renames on
            // commit(), so a disk read at the same time never sees half a tile. If the file cannot
            // be opened, the tile is simply kept in memory only. Only bytes that decoded as a
            // picture get this far.
            QDir().mkpath(cached.section('/', 0, -2));
            QSaveFile file(cached);
            if (file.open(QIODevice::WriteOnly)) {
                file.write(bytes);
                file.commit();
            }
        }
        update();
    });
}

// Sets the wait before this tile is asked for again. The count stops at 5, so the waits are 1, 2,
// 4, 8 and then always 16 times retryMs, and the shift cannot overflow through a growing count.
void MapView::tileFailed(const QString& key, bool serviceUnreached, bool overlay) {
    Failure& failure = failed_[key];
    failure.times = std::min(failure.times + 1, mostDoublings + 1);
    const int wait = times_.retryMs << (failure.times - 1);
    failure.retryAt = QDeadlineTimer(wait);
    // A slow or broken tile among others that came says nothing about the service.
    if (!overlay && (serviceUnreached || !reached_))
        unreachable_ = true;
    // Only painting requests tiles, so a repaint is needed once the wait is over; a tile that has
    // left the view by then is not asked for again.
    QTimer::singleShot(wait, this, [this] { update(); });
    update();
}

// Shows just as many decimals as the step needs: 0.5 gives one, 0.01 gives two, 5 gives none. At
// step 0.5, a latitude of -33.5 reads "33.5° S".
QString MapView::degreeLabel(double degrees, double step, bool latitude) {
    // The tiny subtraction absorbs rounding in the logarithm, which could otherwise push an exact
    // 2 up to 3 decimals.
    const int decimals = std::max(0, int(std::ceil(-std::log10(step) - 1e-9)));
    const QChar hemisphere = latitude ? (degrees < 0 ? QLatin1Char('S') : QLatin1Char('N'))
                                      : (degrees < 0 ? QLatin1Char('W') : QLatin1Char('E'));
    // A value that rounds to nought has no hemisphere.
    const QString value = QString::number(std::abs(degrees), 'f', decimals);
    if (value.toDouble() == 0)
        return value + QChar(0x00B0);
    return value + QChar(0x00B0) + QStringLiteral(" ") + hemisphere;
}

void MapView::paintGraticule(QPainter& p) {
    const Theme& theme = env_.colors();
    const Coordinate topLeft = coordinateAt({0, 0});
    const Coordinate bottomRight = coordinateAt({double(width()), double(height())});
    const double span = std::max(1e-6, topLeft.latitude - bottomRight.latitude);
    // The step is a power of ten that puts between 2 and 20 steps in the height, and more than 12
    // are thinned by five. A span of 7° gives lines every 1°; a span of 15° would give 15 of them,
    // so it gets lines every 5°.
    double step = std::pow(10.0, std::floor(std::log10(span / 2)));
    if (span / step > 12)
        step *= 5;
    std::vector<std::pair<double, double>> rows, columns;
    // Starting from a multiple of the step ties the lines to round degrees, so they move with the
    // map when it is dragged.
    for (double lat = std::floor(bottomRight.latitude / step) * step; lat <= topLeft.latitude; lat += step)
        rows.emplace_back(lat, pointOf({lat, centre_.longitude}).y());
    for (double lon = std::floor(topLeft.longitude / step) * step; lon <= bottomRight.longitude; lon += step)
        columns.emplace_back(lon, pointOf({centre_.latitude, lon}).x());
    p.setPen(QPen(theme.line, 1));
    for (const auto& [lat, y] : rows)
        p.drawLine(QPointF(0, y), QPointF(width(), y));
    for (const auto& [lon, x] : columns)
        p.drawLine(QPointF(x, 0), QPointF(x, height()));
    // Each line says its degrees: latitudes at the left edge, longitudes along the top.
    p.setPen(theme.muted);
    p.setFont(Fonts::system(10));
    // Labels are left out near the top, where the longitudes stand, and near the foot. The columns
    // below likewise skip the left edge with its latitudes and the right edge, where the text
    // would not fit.
    for (const auto& [lat, y] : rows)
        if (y > 14 && y < height() - 30)
            p.drawText(QPointF(4, y - 3), degreeLabel(lat, step, true));
    for (const auto& [lon, x] : columns)
        if (x > 40 && x < width() - 60)
            p.drawText(QPointF(x + 3, 13), degreeLabel(lon, step, false));
    p.setPen(theme.stone);
    p.setFont(Fonts::system(11));
    // Above the scale bar, which takes the map's bottom edge; wrapped on a narrow map.
    p.drawText(rect().adjusted(12, 12, -12, -scaleBarRoom),
               Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap,
               QStringLiteral("The base map is offline — the grid shows degrees of latitude and longitude."));
}

// Draws the credit in the bottom-right corner, opposite the scale bar, and draws nothing for other
// hosts.
void MapView::paintAttribution(QPainter& p) {
    // OpenStreetMap's tiles are shown with their credit, as its tile policy asks.
    if (!QUrl(address_).host().endsWith(QLatin1String("openstreetmap.org")))
        return;
    const QString credit = QStringLiteral("© OpenStreetMap contributors");
    p.setFont(Fonts::system(10));
    const QRectF box = QRectF(p.fontMetrics().boundingRect(credit)).adjusted(-4, -2, 4, 2);
    const QRectF at(width() - box.width(), height() - box.height(), box.width(), box.height());
    p.fillRect(at, QColor(255, 255, 255, 200));
    p.setPen(QColor(0, 0, 0, 200));
    p.drawText(at, Qt::AlignCenter, credit);
}

// The same zoom covers less ground away from the equator, by the cosine of the latitude. At 60°
// and zoom 10 a point is about 76.4 metres; 100 points would be 7640, so the bar shows 5 km and is
// about 65 points wide.
void MapView::paintScale(QPainter& p) {
    // Web Mercator's ground resolution at the centre's latitude.
    const double latitude = std::clamp(centre_.latitude, -maxLatitude, maxLatitude);
    const double metresPerPoint =
        2 * M_PI * 6378137 * std::cos(latitude * M_PI / 180) / (tileSide * std::pow(2.0, zoom_));
    const ScaleBar bar = scaleBar(metresPerPoint, 100);
    const QPointF start(16, height() - 14);
    p.setPen(QPen(QColor(0, 0, 0, 190), 1.5));
    p.drawLine(start, start + QPointF(bar.width, 0));
    p.drawLine(start, start - QPointF(0, 5));
    p.drawLine(start + QPointF(bar.width, 0), start + QPointF(bar.width, -5));
    p.setFont(Fonts::system(10));
    p.drawText(start + QPointF(bar.width + 5, 3), bar.label);
}

void MapView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Tiles without antialiasing, whose blended edges would show as seams.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(rect(), env_.colors().sunken);
    if (fetchesTiles()) {
        // Tiles exist for whole zooms only, so the level below is drawn enlarged by 1 up to 2
        // times. Zoom 3.5 uses level 3 with its 8 tiles a side, each about 362 points wide instead
        // of 256.
        const int z = int(std::floor(zoom_));
        const double scale = std::pow(2.0, zoom_ - z);
        // The widget's top-left corner in enlarged world pixels; dividing by the tile side gives
        // the first column and row in sight.
        const QPointF origin = world(centre_, z) * scale - QPointF(width() / 2.0, height() / 2.0);
        const double side = tileSide * scale;
        const int count = 1 << z;
        const int firstX = int(std::floor(origin.x() / side));
        // Rows stop at the north and south edges of the world, whereas columns may run past either
        // side and are wrapped below.
        const int firstY = std::max(0, int(std::floor(origin.y() / side)));
        const int lastX = int(std::floor((origin.x() + width()) / side));
        const int lastY = std::min(count - 1, int(std::floor((origin.y() + height()) / side)));
        for (int ty = firstY; ty <= lastY; ++ty)
            for (int tx = firstX; tx <= lastX; ++tx) {
                // The remainder of a negative number is negative in C++, hence the second step:
                // column -1 of 8 becomes 7. The tile is still drawn at its unwrapped place, so the
                // world repeats sideways.
                const int wrapped = ((tx % count) + count) % count;
                const QString key = tileKey(z, wrapped, ty, false);
                // Whole pixels at the edges, so that neighbouring tiles meet without a seam.
                const QPointF topLeft(std::floor(tx * side - origin.x()), std::floor(ty * side - origin.y()));
                const QPointF bottomRight(std::floor((tx + 1) * side - origin.x()),
                                          std::floor((ty + 1) * side - origin.y()));
                const QRectF target(topLeft, bottomRight);
                // While the service is unreached the missing tiles are still asked for, so the map
                // comes back when it answers.
                if (const auto found = tiles_.find(key); found != tiles_.end()) {
                    // Marks the tile as just used, so that keepTile() evicts tiles out of sight
                    // before it.
                    found->used = ++tileTurn_;
                    if (!unreachable_)
                        p.drawImage(target, found->image);
                } else
                    request(z, wrapped, ty, false);
                if (overlay_.isEmpty())
                    continue;
                // The overlay follows its base tile at once, so it lies on top of it; it has its
                // own key and arrives on its own.
                if (const auto found = tiles_.find(tileKey(z, wrapped, ty, true)); found != tiles_.end()) {
                    found->used = ++tileTurn_;
                    if (!unreachable_)
                        p.drawImage(target, found->image);
                } else
                    request(z, wrapped, ty, true);
            }
    }
    p.setRenderHint(QPainter::Antialiasing);
    // The grid stands in for the tiles, which are not drawn while unreachable_ is set. The scale
    // bar, marks and pin come afterwards and show in both cases.
    if (isOffline())
        paintGraticule(p);
    else
        paintAttribution(p);
    paintScale(p);
    paintMarks(p);
    if (pin_) {
        const QPointF at = pointOf(*pin_);
        // The tip lies exactly on the coordinate. The left side rises to (-11, -24), a half circle
        // of radius 11 leads over the top, and the right side mirrors the left back to the tip.
        QPainterPath marker;
        marker.moveTo(at);
        marker.cubicTo(at + QPointF(-4, -10), at + QPointF(-11, -16), at + QPointF(-11, -24));
        marker.arcTo(QRectF(at.x() - 11, at.y() - 35, 22, 22), 180, -180);
        marker.cubicTo(at + QPointF(11, -16), at + QPointF(4, -10), at);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(Theme::danger);
        p.drawPath(marker);
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawEllipse(at + QPointF(0, -24), 4, 4);
        if (!pinTitle_.isEmpty()) {
            p.setFont(Fonts::system(11, QFont::DemiBold));
            const QRectF label(at.x() - 120, at.y() + 4, 240, 18);
            p.setPen(QPen(Qt::white, 3));
            // The title is drawn as a path so that it can be stroked in white first and then
            // filled, which keeps it readable on any tile. It is centred by its real bounds, just
            // below the tip.
            QPainterPath text;
            text.addText(QPointF(), p.font(), pinTitle_);
            const QRectF bounds = text.boundingRect();
            text.translate(label.center() - bounds.center());
            p.strokePath(text, QPen(Qt::white, 3));
            p.fillPath(text, env_.colors().ink);
        }
    }
}

// A gathering passed here must come from the current marks_, as its index is used without a check.
// The chosen mark always stands alone, so one member is enough to look at.
bool MapView::isChosen(const PlaceGathering::Gathering& gathering) const {
    return !chosenMark_.isEmpty() && gathering.members.size() == 1 &&
           marks_[gathering.members.front()].id == chosenMark_;
}

void MapView::paintMarks(QPainter& p) {
    // Pictures are drawn for the screen's pixel ratio and placed by their size in points, so they
    // stay sharp; another ratio simply makes new pictures under another key.
    const double scale = devicePixelRatioF();
    const QPointF origin = world(centre_, zoom_) - QPointF(width() / 2.0, height() / 2.0);
    const auto gathered = gatherings();
    auto drawPin = [&](const PlaceGathering::Gathering& gathering, bool chosen) {
        const Mark& mark = marks_[gathering.members.front()];
        const QImage picture = pinPicture(mark.epochs, chosen, scale);
        if (picture.isNull())
            return;
        const QSizeF size = picture.deviceIndependentSize();
        const double radius = chosen ? 20 : 17;
        // Moves the picture up so that its tip, not its middle, meets the place: about 20.5 points
        // for a pin and 24.1 for the chosen one. This equals the offset MapPinArt::pin() returns,
        // which the picture cache does not keep.
        const QPointF centre = gathering.at - origin + QPointF(0, -(radius + headRise(chosen)) / 2);
        p.drawImage(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size), picture);
    };
    // Pins first, the discs over them, the chosen pin on top of all.
    for (const PlaceGathering::Gathering& gathering : gathered)
        if (gathering.members.size() == 1 && !isChosen(gathering))
            drawPin(gathering, false);
    for (const PlaceGathering::Gathering& gathering : gathered) {
        if (gathering.members.size() < 2)
            continue;
        const QImage picture = gatheringPicture(gathering.objects, scale);
        if (picture.isNull())
            continue;
        const QSizeF size = picture.deviceIndependentSize();
        p.drawImage(QRectF(gathering.at - origin - QPointF(size.width() / 2, size.height() / 2), size),
                    picture);
    }
    for (const PlaceGathering::Gathering& gathering : gathered)
        if (isChosen(gathering))
            drawPin(gathering, true);
}

void MapView::mousePressEvent(QMouseEvent* event) {
    // lastDrag_ starts at the press as well, so the first step of a drag includes the few points
    // moved before it was recognised.
    pressAt_ = lastDrag_ = event->position();
    dragged_ = false;
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // Movement below 4 points is still a click, so a slightly shaky hand can hit a pin. Once the
    // drag has begun, small movements count too.
    if (!dragged_ && (event->position() - pressAt_).manhattanLength() < 4)
        return;
    dragged_ = true;
    fitWanted_ = false;
    motion_->stop();
    const QPointF delta = event->position() - lastDrag_;
    lastDrag_ = event->position();
    // The centre moves against the pointer, which makes the map follow it: dragging 10 points to
    // the right moves the centre 10 world pixels to the west.
    centre_ = fromWorld(world(centre_, zoom_) - delta, zoom_);
    update();
}

// Ends a drag silently, or else reports one click to the first thing hit. Each hit returns, so a
// single release never calls two of the handlers for marks, gatherings and bare map.
void MapView::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasDrag = dragged_;
    dragged_ = false;
    if (wasDrag)
        return;
    const QPointF origin = world(centre_, zoom_) - QPointF(width() / 2.0, height() / 2.0);
    const auto gathered = gatherings();
    // Only the round head answers, not the point below it. The radii are the drawn 20 and 17 plus
    // 2 points of tolerance; the discs further down use exactly their drawn radius of 21.
    auto onHead = [&](const PlaceGathering::Gathering& gathering, bool chosen) {
        return QLineF(gathering.at - origin - QPointF(0, headRise(chosen)), event->position()).length() <=
               (chosen ? 22 : 19);
    };
    // The topmost first: the chosen pin, the discs, then the other pins, the last drawn first.
    for (const PlaceGathering::Gathering& gathering : gathered)
        if (isChosen(gathering) && onHead(gathering, true)) {
            if (markClicked)
                markClicked(chosenMark_);
            return;
        }
    for (const PlaceGathering::Gathering& gathering : gathered)
        if (gathering.members.size() > 1 && QLineF(gathering.at - origin, event->position()).length() <= 21) {
            if (gatheringOpened)
                gatheringOpened();
            openGathering(gathering);
            return;
        }
    // Runs backwards because paintMarks() draws these pins forwards: where two overlap, the later
    // one is on top and gets the click.
    for (auto gathering = gathered.rbegin(); gathering != gathered.rend(); ++gathering)
        if (gathering->members.size() == 1 && !isChosen(*gathering) && onHead(*gathering, false)) {
            if (markClicked)
                markClicked(marks_[gathering->members.front()].id);
            return;
        }
    if (clicked)
        clicked(coordinateAt(event->position()));
}

void MapView::wheelEvent(QWheelEvent* event) {
    const QPointF at = event->position();
    // Has to be read before zoom_ changes, as it depends on the old view.
    const Coordinate under = coordinateAt(at);
    fitWanted_ = false;
    motion_->stop();
    // An ordinary wheel notch reports 120, so it moves the zoom by a quarter of a level, and four
    // notches double the scale.
    zoom_ = std::clamp(zoom_ + event->angleDelta().y() / 480.0, minZoom, maxZoom);
    // Keep the point under the pointer where it was.
    centre_ = fromWorld(world(under, zoom_) - at + QPointF(width() / 2.0, height() / 2.0), zoom_);
    update();
}

} // namespace tessarin
