/*
 * Draws a pannable, zoomable map from a centre and a fractional zoom, with world and fromWorld
 * converting between coordinates and pixels for painting and for the mouse alike. Painting also
 * drives loading: a tile not in memory is requested during the paint, from disk or else from the
 * network, and a network arrival schedules another paint. A failed download switches the view to
 * the graticule until a new address is set. Marks and the pin are drawn over either background.
 */
#include "TessarinUI/Places/MapView.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Places/MapPinArt.h"

#include <QDir>
#include <QFile>
#include <QLineF>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace tessarin {

namespace {

constexpr double tileSide = 256;
// The latitude at which the Web Mercator map becomes a square. Nearer the poles the projection
// runs off to infinity, so latitudes are clamped to this first.
constexpr double maxLatitude = 85.05112878;
constexpr double minZoom = 1;
constexpr double maxZoom = 19;
constexpr double metresPerDegree = 111320;

} // namespace

MapView::MapView(const QString& tileAddress, const QString& cacheFolder, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), address_(tileAddress), cacheFolder_(cacheFolder), env_(env),
      network_(new QNetworkAccessManager(this)) {
    setMinimumSize(200, 200);
    setCursor(Qt::CrossCursor);
    offline_ = address_.isEmpty();
}

void MapView::setTileAddress(const QString& address) {
    address_ = address;
    // Tiles are keyed by zoom, column and row without the address, so the old service's images
    // would otherwise be drawn for the new one.
    tiles_.clear();
    offline_ = address_.isEmpty();
    update();
}

// Gives a pixel position on the whole world map at this zoom, counted from its north-west corner.
// At zoom 1 the map is 512 wide, and latitude 0, longitude 0 lands at (256, 256).
QPointF MapView::world(Coordinate c, double zoom) const {
    const double size = tileSide * std::pow(2.0, zoom);
    const double lat = std::clamp(c.latitude, -maxLatitude, maxLatitude) * M_PI / 180;
    return {(c.longitude + 180) / 360 * size,
            (1 - std::log(std::tan(lat) + 1 / std::cos(lat)) / M_PI) / 2 * size};
}

// The inverse of world, with the hyperbolic sine written out. Longitude is not wrapped, so a view
// panned past the date line gives values beyond 180; the tile loop in paintEvent copes with such a
// centre.
MapView::Coordinate MapView::fromWorld(QPointF p, double zoom) const {
    const double size = tileSide * std::pow(2.0, zoom);
    const double n = M_PI - 2 * M_PI * p.y() / size;
    return {180 / M_PI * std::atan(0.5 * (std::exp(n) - std::exp(-n))), p.x() / size * 360 - 180};
}

QPointF MapView::pointOf(Coordinate coordinate) const {
    return world(coordinate, zoom_) - world(centre_, zoom_) + QPointF(width() / 2.0, height() / 2.0);
}

MapView::Coordinate MapView::coordinateAt(QPointF point) const {
    return fromWorld(world(centre_, zoom_) + point - QPointF(width() / 2.0, height() / 2.0), zoom_);
}

void MapView::showRegion(Coordinate centre, double spanDegrees) {
    centre_ = centre;
    const double span = std::max(spanDegrees, 1e-6);
    // The height shows `span` degrees near the centre: Mercator stretches latitudes by 1 / cos.
    const double stretch = 1 / std::cos(std::clamp(centre.latitude, -maxLatitude, maxLatitude) * M_PI / 180);
    const double pixelsPerDegree = std::max(1, height()) / (span * stretch);
    // At zoom 0 one tile spans 360 degrees, and each further level doubles the pixels per degree.
    // A height of 512 showing 1 degree at the equator gives log2(512 * 360 / 256), about 9.49; at
    // latitude 60 the stretch is 2 and the zoom one less.
    zoom_ = std::clamp(std::log2(pixelsPerDegree * 360 / tileSide), minZoom, maxZoom);
    update();
}

void MapView::showMetres(Coordinate centre, double metres) {
    showRegion(centre, metres / metresPerDegree);
}

void MapView::setPin(const std::optional<Coordinate>& pin, const QString& title) {
    pin_ = pin;
    pinTitle_ = title;
    update();
}

void MapView::setMarks(std::vector<Mark> marks, const QString& chosen) {
    marks_ = std::move(marks);
    chosenMark_ = chosen;
    update();
}

void MapView::resizeEvent(QResizeEvent*) {
    if (fitWanted_)
        fitMarks();
}

void MapView::fitMarks() {
    // Set before the check for marks, so that a resize fits again, even if the marks arrive after
    // this call. Dragging or using the wheel clears it.
    fitWanted_ = true;
    if (marks_.empty())
        return;
    double north = -90, south = 90, east = -180, west = 180;
    for (const Mark& mark : marks_) {
        north = std::max(north, mark.at.latitude);
        south = std::min(south, mark.at.latitude);
        east = std::max(east, mark.at.longitude);
        west = std::min(west, mark.at.longitude);
    }
    // The longitude extent is converted to the height it needs at this aspect ratio: 6 degrees
    // across a view 900 wide and 600 high count as 4. The floor of 0.02 keeps a single mark, whose
    // extent is zero, from zooming in to the limit.
    const double span = std::max({north - south, (east - west) * height() / std::max(1, width()), 0.02});
    showRegion({(north + south) / 2, (east + west) / 2}, span * 1.8);
}

QString MapView::tileKey(int z, int x, int y) const {
    return QStringLiteral("%1/%2/%3").arg(z).arg(x).arg(y);
}

// Called for each missing tile on every paint, so the pending set is what keeps one tile from
// being fetched repeatedly while its reply is on the way.
void MapView::request(int z, int x, int y) {
    const QString key = tileKey(z, x, y);
    if (pending_.contains(key) || offline_)
        return;
    // The address hash is part of the path, so after a change of address tiles are looked up in a
    // different folder. Without a cache folder the path stays empty and the disk is skipped both
    // ways.
    const QString cached = cacheFolder_.isEmpty() ? QString()
                                                  : cacheFolder_ + QLatin1Char('/') +
                                                        QString::number(qHash(address_)) + '/' + key + ".png";
    if (!cached.isEmpty() && QFile::exists(cached)) {
        QImage image(cached);
        // A cached file that can't be decoded is passed over, and the tile is fetched and written
        // again.
        if (!image.isNull()) {
            tiles_.insert(key, image);
            return;
        }
    }
    QString address = address_;
    address.replace(QLatin1String("{z}"), QString::number(z));
    address.replace(QLatin1String("{x}"), QString::number(x));
    address.replace(QLatin1String("{y}"), QString::number(y));
    QNetworkRequest request{QUrl(address)};
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Tessarin"));
    request.setTransferTimeout(10000);
    pending_.insert(key);
    QNetworkReply* reply = network_->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, key, cached] {
        reply->deleteLater();
        pending_.remove(key);
        const QByteArray bytes = reply->readAll();
        QImage image;
        if (reply->error() == QNetworkReply::NoError)
            image.loadFromData(bytes);
        // A network error and bytes that are no image are treated alike: one such tile puts the
        // whole view offline, which also stops further requests.
        if (image.isNull()) {
            offline_ = true;
            update();
            return;
        }
        tiles_.insert(key, image);
        if (!cached.isEmpty()) {
            QDir().mkpath(cached.section('/', 0, -2));
            // QSaveFile replaces the target only on commit, so an interrupted write leaves no half
            // tile to be read later.
            QSaveFile file(cached);
            if (file.open(QIODevice::WriteOnly)) {
                file.write(bytes);
                file.commit();
            }
        }
        update();
    });
}

void MapView::paintGraticule(QPainter& p) {
    const Theme& theme = env_.colors();
    const Coordinate topLeft = coordinateAt({0, 0});
    const Coordinate bottomRight = coordinateAt({double(width()), double(height())});
    const double span = std::max(1e-6, topLeft.latitude - bottomRight.latitude);
    // Takes the power of ten at or below half the span, then five times that if it would give more
    // than 12 lines. A span of 3 degrees gives a step of 1; a span of 18 starts at 1 and ends at
    // 5.
    double step = std::pow(10.0, std::floor(std::log10(span / 2)));
    if (span / step > 12)
        step *= 5;
    p.setPen(QPen(theme.line, 1));
    // Starts at the multiple of the step at or below the lower edge, so lines stay on round
    // degrees while the map is panned.
    for (double lat = std::floor(bottomRight.latitude / step) * step; lat <= topLeft.latitude; lat += step) {
        const double y = pointOf({lat, centre_.longitude}).y();
        p.drawLine(QPointF(0, y), QPointF(width(), y));
    }
    for (double lon = std::floor(topLeft.longitude / step) * step; lon <= bottomRight.longitude;
         lon += step) {
        const double x = pointOf({centre_.latitude, lon}).x();
        p.drawLine(QPointF(x, 0), QPointF(x, height()));
    }
    p.setPen(theme.stone);
    p.setFont(Fonts::system(11));
    p.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignLeft | Qt::AlignBottom,
               QStringLiteral("The base map is offline — the grid shows degrees of latitude and longitude."));
}

void MapView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(rect(), env_.colors().sunken);
    if (!offline_) {
        // Tiles exist for whole zoom levels only, so the level below is drawn enlarged. At zoom
        // 6.5 tiles of level 6 are scaled by about 1.41, to a side of about 362.
        const int z = int(std::floor(zoom_));
        const double scale = std::pow(2.0, zoom_ - z);
        const QPointF origin = world(centre_, z) * scale - QPointF(width() / 2.0, height() / 2.0);
        const double side = tileSide * scale;
        const int count = 1 << z;
        const int firstX = int(std::floor(origin.x() / side));
        const int firstY = std::max(0, int(std::floor(origin.y() / side)));
        const int lastX = int(std::floor((origin.x() + width()) / side));
        const int lastY = std::min(count - 1, int(std::floor((origin.y() + height()) / side)));
        for (int ty = firstY; ty <= lastY; ++ty)
            for (int tx = firstX; tx <= lastX; ++tx) {
                // Columns repeat around the globe while rows are cut off at the poles. The second
                // modulo is needed because % keeps the sign: with 64 columns, column -1 becomes
                // 63.
                const int wrapped = ((tx % count) + count) % count;
                const QString key = tileKey(z, wrapped, ty);
                const QRectF target(tx * side - origin.x(), ty * side - origin.y(), side, side);
                const auto found = tiles_.constFind(key);
                if (found != tiles_.constEnd())
                    p.drawImage(target, *found);
                else
                    request(z, wrapped, ty);
            }
    }
    if (offline_)
        paintGraticule(p);
    // Each place's pin in the colours of its eras, its tip on the place; the chosen one last, on top.
    std::vector<const Mark*> order;
    for (const Mark& mark : marks_)
        if (mark.id != chosenMark_)
            order.push_back(&mark);
    for (const Mark& mark : marks_)
        if (mark.id == chosenMark_)
            order.push_back(&mark);
    for (const Mark* mark : order) {
        const bool chosen = mark->id == chosenMark_;
        // Marks with the same epochs in the same order and the same chosen state share one
        // picture.
        QString key = chosen ? QStringLiteral("chosen") : QStringLiteral("pin");
        for (Epoch epoch : mark->epochs)
            key += QLatin1Char(':') + QString::number(int(epoch));
        auto found = pinPictures_.find(key);
        if (found == pinPictures_.end()) {
            const auto picture = MapPinArt::pin(mark->epochs, chosen, devicePixelRatioF());
            // A picture that could not be made is stored as a null image, so it isn't tried again
            // at every paint and its mark is skipped.
            found = pinPictures_.insert(key, picture ? picture->image : QImage());
        }
        if (found->isNull())
            continue;
        const QSizeF size = found->deviceIndependentSize();
        const double radius = chosen ? 20 : 17;
        // Lifts the picture's middle above the place so that the tip meets it: about 20.5 for
        // radius 17 and 24.1 for radius 20.
        const QPointF centre = pointOf(mark->at) + QPointF(0, -(radius + radius * std::sqrt(2.0)) / 2);
        p.drawImage(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size), *found);
    }
    if (pin_) {
        const QPointF at = pointOf(*pin_);
        QPainterPath marker;
        marker.moveTo(at);
        marker.cubicTo(at + QPointF(-4, -10), at + QPointF(-11, -16), at + QPointF(-11, -24));
        // The arc runs clockwise over the top of a circle of radius 11 centred 24 above the place,
        // joining the two curves that meet at the tip.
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
            QPainterPath text;
            text.addText(QPointF(), p.font(), pinTitle_);
            const QRectF bounds = text.boundingRect();
            text.translate(label.center() - bounds.center());
            // The white outline goes first, so the fill covers its inner half and the letters keep
            // their full weight.
            p.strokePath(text, QPen(Qt::white, 3));
            p.fillPath(text, env_.colors().ink);
        }
    }
}

void MapView::mousePressEvent(QMouseEvent* event) {
    pressAt_ = lastDrag_ = event->position();
    dragged_ = false;
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // Movement below 4 still counts as a click. lastDrag_ stays at the press point until then, so
    // the first pan step makes up the whole distance.
    if (!dragged_ && (event->position() - pressAt_).manhattanLength() < 4)
        return;
    dragged_ = true;
    fitWanted_ = false;
    const QPointF delta = event->position() - lastDrag_;
    lastDrag_ = event->position();
    // The centre moves against the pointer so that the map follows it: 10 to the right takes 10
    // off the centre's x.
    centre_ = fromWorld(world(centre_, zoom_) - delta, zoom_);
    update();
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasDrag = dragged_;
    dragged_ = false;
    if (wasDrag)
        return;
    if (markClicked)
        for (auto mark = marks_.rbegin(); mark != marks_.rend(); ++mark)
            if (QLineF(pointOf(mark->at) - QPointF(0, 30), event->position()).length() <= 20) {
                markClicked(mark->id);
                return;
            }
    if (clicked)
        clicked(coordinateAt(event->position()));
}

void MapView::wheelEvent(QWheelEvent* event) {
    const QPointF at = event->position();
    // Must be taken before the zoom changes, since the same pixel then stands for another
    // coordinate.
    const Coordinate under = coordinateAt(at);
    fitWanted_ = false;
    // An ordinary wheel notch reports 120, a quarter of a zoom level, so four notches double the
    // scale.
    zoom_ = std::clamp(zoom_ + event->angleDelta().y() / 480.0, minZoom, maxZoom);
    // Keep the point under the pointer where it was.
    centre_ = fromWorld(world(under, zoom_) - at + QPointF(width() / 2.0, height() / 2.0), zoom_);
    update();
}

} // namespace tessarin
