/*
 * Lays out an object's colours as circles in up to two rows, paints them, and lets the pointer
 * look up and copy a colour. place() turns the shares into swatches_, a list of placed circles
 * that paintEvent() and swatchAt() both read, so it has to run again after any change to the
 * colours or the button's words. The offsets in place() and paintEvent() mirror each other and
 * must be changed together. Hovering and clicking only set hovered_ and picked_ and repaint;
 * focus() derives the line under the rows from them.
 */
#include "TessarinUI/ObjectTab/ColoursView.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectFacts/ObjectPartsFacts.h"
#include "TessarinCore/Chart/ColorClusters.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Record/RecordActions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace tessarin {

namespace {

// Room at the left for the word naming each row; place() starts the circles 10 beyond it.
constexpr double titleWidth = 34;
// Counted in both place() and paintEvent(): differing values would draw the focus line away from
// the room kept for it.
constexpr double rowGap = 8;

} // namespace

ColoursView::ColoursView(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent)
    : ColoursView(model, id, objectPartsFacts(model.library().catalog(), id), env, parent) {}

ColoursView::ColoursView(AppModel& model, qint64 id, const ObjectPartsFacts& facts, const ViewEnv& env,
                         QWidget* parent)
    : QWidget(parent), model_(model), id_(id), env_(env), colours_(facts.colours) {
    // Without tracking, move events come only while a mouse button is held, and hovering would
    // show nothing.
    setMouseTracking(true);
    button_ = new SheetButton(QString(), false, env_.colors(), this);
    Tooltip::attach(button_, QStringLiteral("Find the colours the object is made of, and the colour it has"),
                    env_.isSnapshot);
    connect(button_, &QPushButton::clicked, this,
            [this] { model_.part<RecordActions>().analyzeColors(id_); });
    tooltip_ = Tooltip::attach(this, QString(), env_.isSnapshot);
    // The words go in before place(), which takes the button's size from its hint.
    button_->setText(buttonTitle());
    place();
}

// The square root makes a circle's area, not its width, follow the share. With largest 38 and top
// 0.8, a share of 0.2 gives a ratio of 0.5 and a diameter of 19; a share of 0.05 gives 0.25, is
// lifted to 0.42 and comes out as 16. Largest bounds the result only while the share does not
// exceed top.
double ColoursView::diameter(double share, double top, double largest) {
    if (!(top > 0))
        return largest * 0.7;
    const double ratio = std::sqrt(share / top);
    // A negative share makes the root NaN, which std::max would pass on as its first argument, so
    // it is replaced beforehand.
    return std::round(largest * std::max(std::isnan(ratio) ? 0.42 : ratio, 0.42));
}

// A share of 0.125 becomes 12.5, then 13 after the added half and the floor; 0.004 becomes 0.
int ColoursView::percent(double share) {
    return int(std::floor(share * 100 + 0.5));
}

// Drops the first character and reads the rest as hexadecimal: "#ff8000" gives 255, 128, 0. Text
// that does not parse gives black.
QColor ColoursView::fill(const QString& hex) {
    bool ok = false;
    const quint32 bits = hex.mid(1).toUInt(&ok, 16);
    const quint32 value = ok ? bits : 0;
    return QColor(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
}

QString ColoursView::swatchTooltip(const ObjectColor& color) {
    return QStringLiteral("%1, %2% of the object").arg(color.hex).arg(percent(color.share));
}

std::optional<QString> ColoursView::caption(const ObjectColor& color) {
    // Without a family name the swatch gets no caption: place() then sizes its cell by the circle
    // alone and paintEvent() draws no text below it.
    const auto family = Colors::colorFamilyName(color.hex);
    if (!family)
        return std::nullopt;
    return QStringLiteral("%1 %2%").arg(*family).arg(percent(color.share));
}

void ColoursView::refresh() {
    showFacts(objectPartsFacts(model_.library().catalog(), id_));
}

void ColoursView::showFacts(const ObjectPartsFacts& facts) {
    const QString title = buttonTitle();
    // The title is compared too, because a reading can start or end while the colours stay the
    // same.
    if (facts.colours == colours_ && button_->text() == title)
        return;
    colours_ = facts.colours;
    button_->setText(title);
    place();
    update();
}

// The hovered colour goes before the picked one, and that before the first bulk colour, so a focus
// exists whenever there are bulk colours.
std::optional<QString> ColoursView::focus() const {
    if (hovered_)
        return hovered_;
    if (picked_)
        return picked_;
    if (!colours_.bulk.empty())
        return colours_.bulk.front().hex;
    return std::nullopt;
}

QString ColoursView::focusLine() const {
    const auto hex = focus();
    if (!hex)
        return {};
    QString share;
    // Bulk is searched before tinge and the first match is kept, so a colour in both lists shows
    // its bulk share.
    for (const auto* list : {&colours_.bulk, &colours_.tinge})
        for (const ObjectColor& color : *list)
            if (share.isEmpty() && color.hex == *hex)
                share = QStringLiteral("%1% of the object").arg(percent(color.share));
    // paintEvent() cuts the colour's text and these two spaces off again to draw the rest in
    // another font; the separator has to stay two characters long.
    return *hex + "  " + share +
           (picked_ == hex ? QStringLiteral(" · copied") : QStringLiteral(" · click to copy"));
}

QString ColoursView::buttonTitle() const {
    if (model_.part<RecordActions>().readingColors())
        return QStringLiteral("Reading…");
    return colours_.bulk.empty() ? QStringLiteral("Analyse") : QStringLiteral("Analyse again");
}

// Places circles from the top down, then the button. Bulk shares of 0.6 and 0.15 give circles of
// 38 and 19: the first at x 44, the second at x 90 and 9.5 lower, centred in the row. The row ends
// at y 46 with its gap, and with no tinge the focus line moves the button to y 72.
void ColoursView::place() {
    swatches_.clear();
    double y = 0;
    auto row = [&](const std::vector<ObjectColor>& list, double largest, bool captioned) {
        // The list must not be empty here; both calls below are made only after that check.
        const double top = list.front().share;
        double rowHeight = 0;
        std::vector<double> sides;
        for (const ObjectColor& color : list) {
            sides.push_back(diameter(color.share, top, largest));
            rowHeight = std::max(rowHeight, sides.back());
        }
        double x = titleWidth + 10;
        // The same font size as the captions in paintEvent(), or the cells would not fit the text
        // drawn.
        const QFontMetricsF captions(Fonts::system(9));
        for (size_t i = 0; i < list.size(); ++i) {
            const double side = sides[i];
            // A cell is as wide as its swatch or its caption, whichever is wider.
            const auto text = captioned ? caption(list[i]) : std::nullopt;
            const double cell = std::max(side, text ? captions.horizontalAdvance(*text) : 0.0);
            swatches_.push_back(
                {list[i], QRectF(x + (cell - side) / 2, y + (rowHeight - side) / 2, side, side), captioned});
            x += cell + 8;
        }
        // The 14 under a captioned row is the 2 of space and 12 of text height that paintEvent()
        // uses.
        y += rowHeight + (captioned ? 14 : 0) + rowGap;
    };
    if (colours_.bulk.empty()) {
        // Keeps one line of 18 for the message painted when no colours are known.
        y = 18 + rowGap;
    } else {
        row(colours_.bulk, 38, false);
        if (!colours_.tinge.empty())
            row(colours_.tinge, 30, true);
        if (focus())
            y += 18 + rowGap;
    }
    const QSize button = button_->sizeHint();
    button_->setGeometry(0, int(y), button.width(), button.height());
    contentHeight_ = y + button.height();
    // Tells the surrounding layout that sizeHint() has changed with contentHeight_.
    updateGeometry();
}

QSize ColoursView::sizeHint() const {
    return QSize(280, int(std::ceil(contentHeight_)));
}

void ColoursView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Theme& theme = env_.colors();
    if (colours_.bulk.empty()) {
        p.setFont(Fonts::system(11));
        p.setPen(theme.muted);
        p.drawText(QRectF(0, 0, width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Not read yet — the white ground is left out"));
        return;
    }
    p.setFont(Fonts::system(10));
    p.setPen(theme.stone);
    double focusTop = 0;
    for (size_t i = 0; i < swatches_.size(); ++i) {
        const Swatch& swatch = swatches_[i];
        // A change of the captioned flag marks the start of the tinge row, so each row's word is
        // drawn once, level with its first circle.
        if (i == 0 || swatches_[i - 1].captioned != swatch.captioned) {
            p.setFont(Fonts::system(10));
            p.setPen(theme.stone);
            p.drawText(QRectF(0, swatch.circle.top(), titleWidth, swatch.circle.height()),
                       Qt::AlignLeft | Qt::AlignVCenter,
                       swatch.captioned ? QStringLiteral("tinge") : QStringLiteral("bulk"));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(fill(swatch.color.hex));
        p.drawEllipse(swatch.circle);
        // With nothing picked this is false for every swatch, as an empty optional equals no text.
        const bool chosen = picked_ == swatch.color.hex;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(chosen ? theme.ink : theme.line, chosen ? 2 : 1));
        p.drawEllipse(swatch.circle);
        if (swatch.captioned)
            if (const auto text = caption(swatch.color)) {
                p.setFont(Fonts::system(9));
                p.setPen(theme.muted);
                p.drawText(QRectF(swatch.circle.center().x() - 30, swatch.circle.bottom() + 2, 60, 12),
                           Qt::AlignCenter, *text);
            }
        // Smaller circles are centred and end higher, so the maximum finds the tallest one's
        // bottom. This gives the same height place() reached before adding the focus line.
        focusTop = std::max(focusTop, swatch.circle.bottom() + (swatch.captioned ? 14 : 0) + rowGap);
    }
    if (const auto hex = focus()) {
        QFont mono = Fonts::system(12, QFont::DemiBold);
        mono.setStyleHint(QFont::Monospace);
        mono.setFamily(QStringLiteral("monospace"));
        p.setFont(mono);
        p.setPen(theme.ink);
        const double width = QFontMetricsF(mono).horizontalAdvance(*hex);
        p.drawText(QRectF(0, focusTop, width + 2, 18), Qt::AlignLeft | Qt::AlignVCenter, *hex);
        p.setFont(Fonts::system(11));
        p.setPen(theme.stone);
        // The local width hides the widget's own, hence the explicit this.
        p.drawText(QRectF(width + 6, focusTop, this->width() - width - 6, 18),
                   Qt::AlignLeft | Qt::AlignVCenter, focusLine().mid(hex->size() + 2));
    }
}

// Measures the distance from the centre, so the corners of a circle's square do not count as a
// hit. The pointer leads into swatches_ and is valid only until place() runs again.
const ColoursView::Swatch* ColoursView::swatchAt(QPointF point) const {
    for (const Swatch& swatch : swatches_) {
        const QPointF d = point - swatch.circle.center();
        if (std::hypot(d.x(), d.y()) <= swatch.circle.width() / 2)
            return &swatch;
    }
    return nullptr;
}

void ColoursView::pick(const QString& hex) {
    picked_ = hex;
    QGuiApplication::clipboard()->clear();
    QGuiApplication::clipboard()->setText(hex);
    update();
}

void ColoursView::hover(const std::optional<QString>& hex) {
    // Move events come in streams; repainting only on a change of colour spares the rest.
    if (hovered_ != hex) {
        hovered_ = hex;
        update();
    }
}

void ColoursView::mousePressEvent(QMouseEvent* event) {
    if (const Swatch* swatch = swatchAt(event->position()))
        pick(swatch->color.hex);
}

void ColoursView::mouseMoveEvent(QMouseEvent* event) {
    const Swatch* swatch = swatchAt(event->position());
    hover(swatch ? std::optional<QString>(swatch->color.hex) : std::nullopt);
    // Between swatches the text is emptied, so the last colour's words do not linger.
    tooltip_->setText(swatch ? swatchTooltip(swatch->color) : QString());
}

void ColoursView::leaveEvent(QEvent* event) {
    // The focus line falls back to the picked colour, or else the first bulk one.
    hover(std::nullopt);
    QWidget::leaveEvent(event);
}

} // namespace tessarin
