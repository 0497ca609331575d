/*
 * Draws a plan of an object's sides and turns clicks on it into a picked side. Two fixed spot
 * lists, one per plan, give positions in drawing units; spotRect() scales them to the box, and
 * spotShape() serves both painting and hit testing, so the two cannot drift apart. The nested Plan
 * widget handles paint and mouse events and reads the picker's state directly. A pick is only
 * reported through the callback: the marked side changes when the owner calls setValues().
 */
#include "TessarinUI/ObjectTab/AnglePicker.h"

#include "TessarinCore/Angles/ViewSides.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Shared/ToolbarControls.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QVBoxLayout>
#include <utility>

namespace tessarin {

namespace {

// The code must be one that ViewSides knows, since the result is dereferenced unchecked.
QString sideLabel(const QString& code) {
    const auto side = ViewSides::side(code);
    return side->name + " — " + side->meaning;
}

QString angleLabel(const QString& code) {
    const auto side = ViewSides::side(code);
    return side->letter + " — " + side->name + ": " + side->meaning;
}

} // namespace

// The list is built once and lives until the program ends, so Plan can keep pointers to spots and
// compare them by address. x and y are the centre of a spot, not its corner. The last entry picks
// no side but switches to the corner plan.
const std::vector<AnglePicker::Hotspot>& AnglePicker::sides() {
    static const std::vector<Hotspot> spots = {
        {"front", sideLabel("front"), 406.7, 121.1, 74.8, 74.8},
        {"top", sideLabel("top"), 213.8, 197.7, 74.8, 74.8},
        {"right", sideLabel("right"), 681.9, 326.9, 74.8, 74.8},
        {"left", sideLabel("left"), 124.9, 470.2, 74.8, 74.8},
        {"down", sideLabel("down"), 619.2, 606.0, 74.8, 74.8},
        {"back", sideLabel("back"), 406.7, 698.9, 74.8, 74.8},
        {"", QString(ViewSides::anglesLetter) + " — the four angles at the corners: pick which on the plan",
         597.5, 194.1, 74.8, 74.8, true},
    };
    return spots;
}

// The four plain sides appear here again with positions for this plan. The corner spots are 135 by
// 75, and that unequal size is what makes spotShape() and the letter size treat them differently.
const std::vector<AnglePicker::Hotspot>& AnglePicker::diagonalSpots() {
    static const std::vector<Hotspot> spots = {
        {"top", sideLabel("top"), 420.3, 163.6, 74.8, 74.8},
        {"down", sideLabel("down"), 420.3, 677.1, 74.8, 74.8},
        {"right", sideLabel("right"), 677.0, 420.4, 74.8, 74.8},
        {"left", sideLabel("left"), 163.7, 420.4, 74.8, 74.8},
        {"atl", angleLabel("atl"), 207.9, 240.7, 135, 75},
        {"atr", angleLabel("atr"), 632.9, 240.6, 135, 75},
        {"adl", angleLabel("adl"), 209.9, 602.9, 135, 75},
        {"adr", angleLabel("adr"), 635.2, 605.3, 135, 75},
    };
    return spots;
}

// The plan box: a drawing of the object's sides and the spots over it.
class AnglePicker::Plan : public QWidget {
public:
    // Without tracking, move events would come only while a button is held, and tooltips would not
    // follow the pointer.
    explicit Plan(AnglePicker& picker) : QWidget(&picker), picker_(picker) { setMouseTracking(true); }
    void relayout() {
        // The two plans differ in height: 841 * 260 / 820 is about 266.7, rounded up to 267, while
        // the corner plan gives exactly 260.
        setFixedSize(int(planWidth), int(std::ceil(picker_.planHeight())));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const Theme& theme = picker_.env_.colors();
        // The drawing of the plan, stretched to the plan box whatever its own proportions.
        if (const auto drawing = AnglePicker::drawing(picker_.diagonals_ ? QStringLiteral("angle-plan")
                                                                         : QStringLiteral("angle-sphere")))
            drawing->render(&p, QRectF(0, 0, planWidth, picker_.planHeight()));
        for (const Hotspot& spot : picker_.spots()) {
            const QRectF r = picker_.spotRect(spot);
            // The spot that switches plans stands for no side, so it is kept from being marked as
            // current.
            const bool current = !spot.toDiagonals && picker_.value_ == spot.angle;
            const bool taken = picker_.taken_.count(spot.angle) > 0;
            const QPainterPath shape = picker_.spotShape(spot);
            if (current)
                p.fillPath(shape, Theme::ok);
            if (current) {
                p.setPen(QPen(Theme::ok, 3));
            } else if (taken) {
                QPen dashed(theme.stone, 2);
                // Dash lengths count in pen widths: at width 2 the dashes are 4 long and the gaps
                // 3.
                dashed.setDashPattern({2, 1.5});
                p.setPen(dashed);
            } else {
                // Neither current nor taken: the ring is clear, the drawing shows the spot.
                p.setPen(Qt::NoPen);
            }
            p.setBrush(Qt::NoBrush);
            p.drawPath(shape);
            if (!current)
                continue;
            // The letter scales with a circle, about 13.3 for one 23.7 wide, but has a fixed size
            // of 11 in the corner rectangles.
            const Fonts::PaintedText letterText(spot.w == spot.h ? r.width() * 0.56 : 11, QFont::Medium);
            const QString letter = ViewSides::letter(spot.angle).value_or(QString());
            p.setPen(Qt::white);
            // The point is the left end of the baseline. Half the text height below the centre,
            // less the descent, centres the line vertically.
            letterText.draw(p,
                            QPointF(r.center().x() - letterText.advance(letter) / 2,
                                    r.center().y() + letterText.height() / 2 - letterText.descent()),
                            letter);
        }
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            pressed_ = at(event->position());
    }
    // A click is a press and a release on the same spot: pressing and dragging off picks nothing.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        // The press is consumed here whatever the outcome, so it cannot pair with a later release.
        const Hotspot* spot = std::exchange(pressed_, nullptr);
        if (!spot || at(event->position()) != spot)
            return;
        // The click has hidden the tooltip; it comes again only once the pointer has left the spot.
        quiet_ = spot;
        tooltip_.clear();
        // The pick runs last, after the tooltip state is settled, because it can switch the plan
        // or run the owner's callback.
        picker_.click(*spot);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (picker_.env_.isSnapshot)
            return;
        const Hotspot* spot = at(event->position());
        // Moving to another spot, or to none, ends the silence, so coming back shows the tooltip
        // again. After a switch of plan the old pointer matches no spot of the new list and is
        // dropped in the same way.
        if (spot != quiet_)
            quiet_ = nullptr;
        tooltip_.show(spot && spot != quiet_ ? picker_.spotTooltip(*spot) : QString());
    }
    void leaveEvent(QEvent*) override {
        quiet_ = nullptr;
        tooltip_.clear();
    }
    void hideEvent(QHideEvent*) override {
        quiet_ = nullptr;
        tooltip_.clear();
    }

private:
    // Where shapes overlap, the spot listed first wins. Points outside the outline miss, even
    // inside its bounding rectangle.
    const Hotspot* at(QPointF point) const {
        for (const Hotspot& spot : picker_.spots())
            if (picker_.spotShape(spot).contains(point))
                return &spot;
        return nullptr;
    }
    AnglePicker& picker_;
    PointedTooltip tooltip_;
    const Hotspot* pressed_ = nullptr;
    // The spot last clicked while the pointer stays on it.
    const Hotspot* quiet_ = nullptr;
};

AnglePicker::AnglePicker(std::optional<QString> value, std::map<QString, QString> taken,
                         std::function<void(QString)> onPick, bool diagonals, const ViewEnv& env,
                         QWidget* parent)
    : QWidget(parent), value_(std::move(value)), taken_(std::move(taken)), onPick_(std::move(onPick)),
      diagonals_(diagonals), env_(env) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    switch_ = new Segmented({{0, QStringLiteral("Sides")}, {1, QString(ViewSides::anglesName)}}, {},
                            env_.colors(), this);
    Tooltip::attach(switch_, ViewSides::explanation(), env_.isSnapshot);
    switch_->chosen = [this](int value) { setDiagonals(value == 1); };
    column->addWidget(switch_, 0, Qt::AlignLeft);
    plan_ = new Plan(*this);
    column->addWidget(plan_, 0, Qt::AlignLeft | Qt::AlignTop);
    // Must follow the creation of the switch and the plan, as it uses both; it also gives the plan
    // its first size.
    setDiagonals(diagonals_);
}

void AnglePicker::setDiagonals(bool on) {
    // Set before relayout(), which derives the height from this flag.
    diagonals_ = on;
    switch_->setSelection(on ? 1 : 0);
    plan_->relayout();
}

void AnglePicker::setValues(std::optional<QString> value, std::map<QString, QString> taken) {
    // Unchanged values cause no repaint.
    if (value == value_ && taken == taken_)
        return;
    // The plan stays as the user chose it, whatever side is set from elsewhere.
    value_ = std::move(value);
    taken_ = std::move(taken);
    plan_->update();
}

// Loads the file anew on each call and hands ownership to the caller. On a null result the plan is
// painted with its rings and letters alone.
std::unique_ptr<QSvgRenderer> AnglePicker::drawing(const QString& name) {
    const QString path = QStringLiteral(":/Resources/") + name + QStringLiteral(".svg");
    if (!QFile::exists(path))
        return nullptr;
    auto renderer = std::make_unique<QSvgRenderer>(path);
    if (!renderer->isValid())
        return nullptr;
    renderer->setAspectRatioMode(Qt::IgnoreAspectRatio);
    return renderer;
}

QRectF AnglePicker::spotRect(const Hotspot& spot) const {
    // One scale serves both axes, as planHeight() uses the same ratio. The front spot of the sides
    // plan, centred at 406.7, 121.1 and 74.8 wide, lands at about 117.1, 26.5 with a width of
    // 23.7.
    const double s = planWidth / drawingWidth();
    return QRectF((spot.x - spot.w / 2) * s, (spot.y - spot.h / 2) * s, spot.w * s, spot.h * s);
}

QPainterPath AnglePicker::spotShape(const Hotspot& spot) const {
    const QRectF r = spotRect(spot);
    // Square spots are circles; the corner angles are rounded rectangles.
    const double radius = spot.w == spot.h ? r.width() / 2 : 8 * planWidth / drawingWidth();
    QPainterPath shape;
    shape.addRoundedRect(r, radius, radius);
    return shape;
}

QString AnglePicker::spotTooltip(const Hotspot& spot) const {
    // The picture's own side is tested first, so it wins if the same side is also listed as taken.
    if (!spot.toDiagonals && value_ == spot.angle)
        return spot.label + " — this picture";
    if (const auto taken = taken_.find(spot.angle); taken != taken_.end())
        return spot.label + " — already " + taken->second + ". Click to move it here.";
    return spot.label;
}

// Switching plans returns early and does not reach the callback. A taken side is reported like a
// free one, and an unset callback makes the click do nothing.
void AnglePicker::click(const Hotspot& spot) {
    if (spot.toDiagonals) {
        setDiagonals(true);
        return;
    }
    if (onPick_)
        onPick_(spot.angle);
}

} // namespace tessarin
