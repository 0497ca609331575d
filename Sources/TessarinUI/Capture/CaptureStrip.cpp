/*
 * Shows the latest photographs as a row of square tiles: the one under way, those that failed,
 * then as many catalogued thumbnails as the width still allows. refresh() builds the whole list
 * anew from the capture state and hands it to KeyedRows, each tile with a key, a function that
 * makes it and, where it can change, one that updates it. A change of width runs refresh() again,
 * because the number of thumbnails depends on it. The tiles keep only what they draw.
 */
#include "TessarinUI/Capture/CaptureStrip.h"

#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinCore/Text/Format.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"
#include "TessarinUI/Model/Record/StoredPictures.h"
#include "TessarinUI/Model/Sort/SortState.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace tessarin {

namespace {

// Shared by all three kinds of tile. thumbnailCount() reckons with 66 a tile, which is this side
// plus the 6 of spacing set in the constructor, so the three numbers belong together.
constexpr int tileSide = 60;

QString clockText(const QDateTime& at) {
    return at.toLocalTime().toString(QStringLiteral("HH:mm:ss"));
}

// The outline follows the middle of the pen, so callers inset the area by half the pen's width to
// keep the border inside the tile.
QPainterPath tileShape(const QRectF& area) {
    QPainterPath shape;
    shape.addRoundedRect(area, 3, 3);
    return shape;
}

// The photograph under way: a dashed tile with a ring that fills by stage.
class ArrivingTile : public QWidget {
public:
    ArrivingTile(const Theme& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
        setFixedSize(tileSide, tileSide);
        setObjectName(QStringLiteral("arrivingTile"));
    }
    void setStage(CaptureStage stage) {
        if (stage == stage_)
            return;
        stage_ = stage;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen dashed(theme_.lineStrong, 1);
        // Dash lengths are counted in pen widths; with a pen of 1 that is 4 pixels drawn and 3
        // left out.
        dashed.setDashPattern({4, 3});
        painter.setPen(dashed);
        painter.drawPath(tileShape(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)));
        const QRectF ring(QRectF(rect()).center() - QPointF(13, 13), QSizeF(26, 26));
        const QRectF stroke = ring.adjusted(1.5, 1.5, -1.5, -1.5);
        painter.setPen(QPen(theme_.line, 3));
        // The pale full circle is the track, and the arc for the stage is drawn over it.
        painter.drawEllipse(stroke);
        painter.setPen(QPen(theme_.ink, 3, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. The start of
        // 90 * 16 is therefore twelve o'clock, and the minus sign makes the arc run clockwise: a
        // share of 0.25 gives -1440, a quarter turn.
        painter.drawArc(stroke, 90 * 16, -int(share(stage_) * 360 * 16));
    }

private:
    CaptureStage stage_ = CaptureStage::idle;
    const Theme& theme_;
};

// A photograph that could not be catalogued.
class FailureTile : public QWidget {
public:
    // Holds no state, so refresh() gives it no update function.
    explicit FailureTile(QWidget* parent) : QWidget(parent) {
        setFixedSize(tileSide, tileSide);
        setObjectName(QStringLiteral("failureTile"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Theme::danger, 1));
        painter.drawPath(tileShape(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::danger);
        // An exclamation mark: a tapered bar and a dot.
        const QPointF c = QRectF(rect()).center();
        // The bar runs from 8 above the centre to 2 below it and the dot from 4.2 to 7.8 below,
        // which balances the mark around the middle of the tile.
        painter.drawRoundedRect(QRectF(c.x() - 1.5, c.y() - 8, 3, 10), 1.5, 1.5);
        painter.drawEllipse(QPointF(c.x(), c.y() + 6), 1.8, 1.8);
    }
};

// A catalogued photograph: its thumbnail on white; a click opens it in Edit.
class ThumbnailTile : public QAbstractButton {
public:
    ThumbnailTile(const Theme& theme, QWidget* parent) : QAbstractButton(parent), theme_(theme) {
        setFixedSize(tileSide, tileSide);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }
    // Shows the card's thumbnail, read again only when the card names another picture.
    void setPicture(const AppModel& model, const ObjectCard& card) {
        if (shownPath_ == card.thumbPath)
            return;
        picture_ = thumbnail(model, card);
        // Reduced to fit twice the tile's side, so it stays sharp on dense screens without keeping
        // the large picture: 1200 by 800 becomes 120 by 80.
        if (!picture_.isNull())
            picture_ =
                picture_.scaled(QSize(tileSide, tileSide) * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Recorded even when no picture could be read, so the same path is not tried again at each
        // refresh.
        shownPath_ = card.thumbPath;
        update();
    }
    bool isNewest() const { return newest_; }
    void setNewest(bool newest) {
        if (newest == newest_)
            return;
        newest_ = newest;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath shape = tileShape(area);
        painter.fillPath(shape, Qt::white);
        if (!picture_.isNull()) {
            // Fits the whole picture inside the tile. One of 120 by 80 becomes 59 by about 39.3
            // and is centred, with the white ground showing above and below.
            const QSizeF fitted = QSizeF(picture_.size()).scaled(area.size(), Qt::KeepAspectRatio);
            painter.save();
            painter.setClipPath(shape);
            painter.drawImage(
                QRectF(area.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), picture_);
            // The clip has to end before the border is drawn, or it would cut off the border's
            // outer edge.
            painter.restore();
        }
        const int width = newest_ ? 2 : 1;
        painter.setPen(QPen(newest_ ? Theme::selection : theme_.line, width));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(
            tileShape(QRectF(rect()).adjusted(width / 2.0, width / 2.0, -width / 2.0, -width / 2.0)));
    }

private:
    QImage picture_;
    std::optional<QString> shownPath_;
    bool newest_ = false;
    const Theme& theme_;
};

} // namespace

// Sets up only the row and its caption; the tiles come from refresh().
CaptureStrip::CaptureStrip(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), capture_(model.part<CaptureModel>()), env_(env),
      row_(new QHBoxLayout(this)), tiles_(row_) {
    setObjectName(QStringLiteral("captureStrip"));
    setFixedHeight(height);
    row_->setContentsMargins(20, 0, 20, 0);
    row_->setSpacing(6);
    // Takes the free width, which keeps the caption at the right end.
    row_->addStretch(1);
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("stripCaption"));
    caption_->setFont(Fonts::system(11));
    restylePalette(caption_, QPalette::WindowText, env.colors(), &Theme::stone);
    row_->addWidget(caption_);
}

// Takes off the two side margins of 20 and a further 170, then counts whole tiles. A width of 1000
// leaves 790, room for 11; with one arriving and two failures, 8 thumbnails remain. In a narrow
// window the sum turns negative, and the result is held at 0.
int CaptureStrip::thumbnailCount(int width, bool arriving, int failures) {
    const int fits = int(std::floor((width - 40.0 - 170.0) / 66.0));
    return std::max(fits - (arriving ? 1 : 0) - failures, 0);
}

// Reads like "14:03:22 · name — reason", with "failed" in place of a missing reason.
QString CaptureStrip::failureTooltip(const CaptureArrival& arrival) {
    return clockText(arrival.at) + QStringLiteral(" · ") + arrival.filename + QStringLiteral(" — ") +
           arrival.reason.value_or(QStringLiteral("failed"));
}

// Looks for the arrival that produced this card. A card without one has no transfer to tell of and
// gets its filename alone.
QString CaptureStrip::cardTooltip(const ObjectCard& card, const std::vector<CaptureArrival>& arrivals) {
    const auto found = std::find_if(arrivals.begin(), arrivals.end(), [&](const CaptureArrival& arrival) {
        return arrival.objectID == card.id;
    });
    if (found == arrivals.end())
        return card.filename + QStringLiteral(" — open in Edit");
    QStringList parts{clockText(found->at), found->filename};
    // Size and time appear only when both are known and at least a millisecond was measured.
    // 48000000 bytes in 2300 ms read "48 MB in 2.3 s"; the cable is mentioned only as part of this
    // text.
    if (found->bytes && found->tookMs && *found->tookMs >= 1) {
        QString size = Format::fixed(double(*found->bytes) / 1000000.0, 0) + QStringLiteral(" MB in ") +
                       Format::fixed(double(*found->tookMs) / 1000.0, 1) + QStringLiteral(" s");
        if (found->transport == Capture::Transport::cable)
            size += QStringLiteral(", cable");
        parts << size;
    }
    if (found->queued)
        parts << QStringLiteral("from the queue");
    return parts.join(QStringLiteral(" · ")) + QStringLiteral(" — open in Edit");
}

// Names the destination as soon as there is a tile to show: a thumbnail, a photograph under way or
// a failure. Otherwise it explains the empty strip.
QString CaptureStrip::caption() const {
    const CaptureStepState& state = capture_.capture();
    const bool anyFailed =
        std::any_of(state.captureArrivals.begin(), state.captureArrivals.end(),
                    [](const CaptureArrival& a) { return a.state == CaptureArrival::State::failed; });
    if (!state.captureStrip.empty() || state.captureStage != CaptureStage::idle || anyFailed)
        return QStringLiteral("Newest first · ") + capture_.captureConfig().destinationName;
    return QStringLiteral("Photographs land here, newest first.");
}

// Skips the work when the tiles were already laid out for this width, as refresh() notes the width
// it used.
void CaptureStrip::resizeEvent(QResizeEvent*) {
    if (shownFor_ != width())
        refresh();
}

void CaptureStrip::refresh() {
    shownFor_ = width();
    const Theme& theme = env_.colors();
    const CaptureStepState& state = capture_.capture();
    const bool arriving = state.captureStage != CaptureStage::idle;
    std::vector<KeyedRows::Row> tiles;
    if (arriving) {
        const CaptureStage stage = state.captureStage;
        // The stage is copied into the function, while the key below stays the same for all
        // stages, so there is one arriving tile whose ring moves on.
        const auto set = [stage](QWidget* tile) {
            static_cast<ArrivingTile*>(tile)->setStage(stage);
            Tooltip::of(tile)->setText(text(stage));
        };
        tiles.push_back({QStringLiteral("arriving"), true,
                         [this, set, &theme] {
                             auto* tile = new ArrivingTile(theme, this);
                             Tooltip::attach(tile, QString(), env_.isSnapshot);
                             set(tile);
                             return tile;
                         },
                         set});
    }
    int failures = 0;
    for (const CaptureArrival& arrival : state.captureArrivals)
        if (arrival.state == CaptureArrival::State::failed) {
            // The prefix keeps these keys apart from those of the thumbnails, which are bare card
            // numbers.
            tiles.push_back({QStringLiteral("failure:") + arrival.id.toString(),
                             false,
                             [this, tip = failureTooltip(arrival)] {
                                 auto* tile = new FailureTile(this);
                                 Tooltip::attach(tile, tip, env_.isSnapshot);
                                 return tile;
                             },
                             {}});
            // Each failure takes the place of one thumbnail in the count below.
            ++failures;
        }
    // The first imported arrival in the list is taken as the newest, so the order of
    // captureArrivals matters here. If none was imported, no thumbnail is marked.
    std::optional<qint64> newest;
    for (const CaptureArrival& arrival : state.captureArrivals)
        if (arrival.state == CaptureArrival::State::imported) {
            newest = arrival.objectID;
            break;
        }
    // Limited by the room and by the cards there are, so the index below stays inside the strip.
    const int shown =
        std::min<int>(thumbnailCount(width(), arriving, failures), int(state.captureStrip.size()));
    for (int i = 0; i < shown; ++i) {
        const ObjectCard& card = state.captureStrip[std::size_t(i)];
        // The card and the tooltip are copied, so the function does not depend on the strip
        // staying unchanged.
        const auto set = [this, card, isNewest = newest && *newest == card.id,
                          tip = cardTooltip(card, state.captureArrivals)](QWidget* tile) {
            auto* thumb = static_cast<ThumbnailTile*>(tile);
            thumb->setPicture(model_, card);
            thumb->setNewest(isNewest);
            Tooltip::of(tile)->setText(tip);
        };
        tiles.push_back({QString::number(card.id), true,
                         [this, card, set, &theme] {
                             auto* tile = new ThumbnailTile(theme, this);
                             tile->setObjectName(QStringLiteral("card-") + QString::number(card.id));
                             Tooltip::attach(tile, QString(), env_.isSnapshot);
                             // Connected once, when the tile is made. That stays right through
                             // later updates because the tile's key is the same card id.
                             connect(tile, &QAbstractButton::clicked, this,
                                     [this, id = card.id] { model_.part<SortState>().open(id); });
                             set(tile);
                             return tile;
                         },
                         set});
    }
    // The vector holds the arriving tile first, then the failures, then the cards.
    tiles_.show(tiles);
    caption_->setText(caption());
}

} // namespace tessarin
