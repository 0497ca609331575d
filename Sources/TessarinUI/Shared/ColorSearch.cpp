/*
 * Lets the user search objects by colour: a toolbar button opens a popup panel with a wheel, two
 * sliders and a hex field. The colour and its tolerance live in the query of SortModel, the
 * wheel's brightness and whether the panel is open in SortState; the widgets write there and are
 * brought up to date by their refresh(). A click on the wheel and a typed hex value both end in
 * the same query field, and a typed one also moves the brightness to that of its colour. The popup
 * is created and closed by the button's refresh() in answer to the model, not by the click itself.
 */
#include "TessarinUI/Shared/ColorSearch.h"

#include "TessarinUI/Kit/ColoredLabel.h"
#include "TessarinUI/Kit/ThemeRestyle.h"

#include "TessarinCore/Chart/Colors.h"
#include "TessarinCore/Text/Format.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Shared/ColorWheel.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

namespace tessarin {

namespace {

// Gives nothing both when there is no colour and when the text is not a readable one, so callers
// need a single check before painting.
std::optional<QColor> displayColor(const std::optional<QString>& hex) {
    if (!hex)
        return std::nullopt;
    const auto canonical = Colors::normaliseHex(*hex);
    if (!canonical)
        return std::nullopt;
    return QColor(*canonical);
}

// A slider over a real range in hundredths.
QSlider* hundredthsSlider(double low, double high, QWidget* parent) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    // QSlider knows only whole numbers, so 0.05 to 0.6 becomes 5 to 60. Rounding matters: a
    // product such as 0.29 * 100 comes out just below 29 and would be cut to 28.
    slider->setRange(int(std::lround(low * 100)), int(std::lround(high * 100)));
    slider->setSingleStep(1);
    return slider;
}

// A small square of one colour, outlined; clear without a colour.
class ColorSwatch : public QWidget {
public:
    ColorSwatch(const Theme& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
        setFixedSize(22, 22);
    }
    void setColor(std::optional<QColor> color) {
        color_ = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme_.lineStrong, 1));
        painter.setBrush(color_ ? *color_ : QColor(Qt::transparent));
        // The inset of half a point keeps the 1-point outline, which is centred on its path,
        // inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }

private:
    const Theme& theme_;
    std::optional<QColor> color_;
};

} // namespace

ColorWheelView::ColorWheelView(int size, const ViewEnv& env, QWidget* parent) : QWidget(parent), size_(size) {
    setFixedSize(size, size);
    setCursor(Qt::CrossCursor);
    Tooltip::attach(this, QStringLiteral("Pick a colour to find the objects that have it"), env.isSnapshot);
}

// Skips the costly drawing of the disc when nothing changed; the null check lets the first call
// through even if its values equal the initial ones. The disc is made at twice the widget's size
// and marked with a ratio of 2, so a wheel of 168 has 336 pixels a side and stays sharp on dense
// screens.
void ColorWheelView::show(const std::optional<QString>& value, double brightness) {
    if (value_ == value && brightness_ == brightness && !disc_.isNull())
        return;
    value_ = value;
    brightness_ = brightness;
    disc_ = ColorWheel::image(size_ * 2, brightness);
    disc_.setDevicePixelRatio(2);
    update();
}

// The angle around the centre is the hue, the distance from it the saturation, and the brightness
// is the one last shown. On a wheel of 168 the point (84, 42) lies 42 straight above the centre:
// hue 270, saturation 42 / 84 = 0.5. The corners of the square lie outside the disc and give
// nothing.
std::optional<QString> ColorWheelView::colorAt(QPointF point) const {
    const double r = size_ / 2.0;
    const double dx = point.x() - r, dy = point.y() - r;
    const double d = std::hypot(dx, dy);
    if (d > r)
        return std::nullopt;
    // atan2 runs from -180 to 180 degrees; adding 360 and taking the remainder brings it into 0 up
    // to 360, so -90 becomes 270. As y grows downwards, hues run clockwise from the right.
    const double hue = std::fmod(std::atan2(dy, dx) * 180 / M_PI + 360, 360);
    return Colors::hexOf(ColorWheel::hsvToRgb(hue, std::min(d / r, 1.0), brightness_));
}

void ColorWheelView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!disc_.isNull())
        painter.drawImage(QRectF(0, 0, size_, size_), disc_);
    if (const auto at = value_ ? ColorWheel::position(*value_) : std::nullopt) {
        // The reverse of colorAt(), and both must keep the same angle and scale for the ring to
        // sit where the click was: hue 270 and saturation 0.5 lead back to (84, 42).
        const double radians = at->hue * M_PI / 180;
        const QPointF centre(size_ / 2.0 + std::cos(radians) * at->saturation * size_ / 2.0,
                             size_ / 2.0 + std::sin(radians) * at->saturation * size_ / 2.0);
        painter.setBrush(Qt::NoBrush);
        // A white ring with a translucent dark one just outside it, so the mark stands out on
        // light and dark colours.
        painter.setPen(QPen(Qt::white, 2));
        painter.drawEllipse(centre, 6, 6);
        painter.setPen(QPen(QColor(0, 0, 0, 102), 1));
        painter.drawEllipse(centre, 7, 7);
    }
}

void ColorWheelView::mousePressEvent(QMouseEvent* event) {
    pressedAt_ = event->button() == Qt::LeftButton ? std::optional<QPointF>(event->position()) : std::nullopt;
}

// A pick is a click: the left button pressed and let go on the wheel without moving away.
void ColorWheelView::mouseReleaseEvent(QMouseEvent* event) {
    // Taken and cleared in one step, before any return, so a press counts for one release at the
    // most.
    const std::optional<QPointF> pressed = std::exchange(pressedAt_, std::nullopt);
    if (event->button() != Qt::LeftButton || !pressed ||
        QLineF(*pressed, event->position()).length() > QApplication::startDragDistance())
        return;
    if (const auto color = colorAt(event->position()); color && onPick)
        onPick(*color);
}

ColorSearchPanel::ColorSearchPanel(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), env_(env) {
    setObjectName(QStringLiteral("colorSearchPanel"));
    setFixedWidth(220);
    const Theme& theme = env.colors();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    wheel_ = new ColorWheelView(168, env, this);
    // The wheel only reports a colour; the panel stores it, and the ring moves when refresh()
    // shows the new query.
    wheel_->onPick = [this](const QString& hex) { pick(hex); };
    column->addWidget(wheel_, 0, Qt::AlignHCenter);

    SortModel& sort = model_.part<SortModel>();
    SortState& state = model_.part<SortState>();
    // `value` may be null for a slider without a number beside it, as with the shade.
    auto addRow = [&](const QString& caption, QSlider* slider, QLabel* value) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* label = coloredLabel(caption, Fonts::system(11), theme, &Theme::muted, this);
        label->setFixedWidth(58);
        row->addWidget(label);
        row->addWidget(slider, 1);
        if (value) {
            value->setFixedWidth(34);
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            row->addWidget(value);
        }
        column->addLayout(row);
    };
    span_ = hundredthsSlider(0.05, 0.6, this);
    QFont digits = Fonts::system(11);
    digits.setFamily(QStringLiteral("DejaVu Sans Mono"));
    closeness_ = coloredLabel(QString(), digits, theme, &Theme::ink, this);
    addRow(QStringLiteral("How close"), span_, closeness_);
    // Copies the whole query and changes one field, so the other search criteria survive. The
    // slider's 25 becomes 0.25.
    connect(span_, &QSlider::valueChanged, this, [&sort](int value) {
        CardQuery query = sort.grid().query;
        query.colorSpan = value / 100.0;
        sort.setQuery(query);
    });
    shade_ = hundredthsSlider(0.15, 1.0, this);
    addRow(QStringLiteral("Shade"), shade_, nullptr);
    // Changes only the brightness the wheel is drawn and picked at. The colour being searched
    // stays until the next pick.
    connect(shade_, &QSlider::valueChanged, this,
            [&state](int value) { state.setColorBrightness(value / 100.0); });

    auto* hexRow = new QHBoxLayout;
    hexRow->setSpacing(8);
    auto* swatch = new ColorSwatch(theme, this);
    swatch_ = swatch;
    hexRow->addWidget(swatch);
    hex_ = new QLineEdit(this);
    hex_->setFrame(false);
    hex_->setPlaceholderText(QStringLiteral("#a1b2c3"));
    QFont mono = Fonts::system(12);
    mono.setFamily(QStringLiteral("DejaVu Sans Mono"));
    hex_->setFont(mono);
    hex_->setFixedWidth(80);
    Tooltip::attach(
        hex_,
        QString::fromUtf8("Paste a hex value — the one on an object's Edit page, to find the rest like it"),
        env.isSnapshot);
    // textEdited comes only from the user's typing, not from setText(). Code that sets the text
    // and wants it taken up therefore calls hexEdited() itself.
    connect(hex_, &QLineEdit::textEdited, this, [this](const QString& text) { hexEdited(text); });
    connect(hex_, &QLineEdit::returnPressed, this, [this] { finishHex(); });
    hex_->installEventFilter(this);
    hexRow->addWidget(hex_);
    hexRow->addStretch(1);
    count_ = coloredLabel(QString(), Fonts::system(11), theme, &Theme::stone, this);
    hexRow->addWidget(count_);
    column->addLayout(hexRow);

    auto* footer = new QHBoxLayout;
    clear_ = new SheetButton(QStringLiteral("Clear"), false, theme, this);
    connect(clear_, &QPushButton::clicked, this, [this, &sort] {
        CardQuery query = sort.grid().query;
        query.colorQuery.reset();
        sort.setQuery(query);
        // refresh() never writes to the hex field, so it has to be emptied here.
        hex_->clear();
        refresh();
    });
    footer->addWidget(clear_);
    footer->addStretch(1);
    auto* done = new SheetButton(QStringLiteral("Done"), true, theme, this);
    connect(done, &QPushButton::clicked, this, [&state] { state.setColorPanelOpen(false); });
    footer->addWidget(done);
    column->addLayout(footer);

    // Opening takes the colour that is searched now, and with it its brightness.
    const auto current = sort.grid().query.colorQuery;
    // Has to come after all widgets are made: hexEdited() can reach adopt(), whose refresh()
    // touches the sliders, swatch, count and Clear button. The refresh() at the end covers the
    // case without a colour, where hexEdited() does nothing.
    hex_->setText(current.value_or(QString()));
    hexEdited(hex_->text());
    OncePerTurn* once = refreshOnFields(this, [this] { refresh(); }, sort,
                                        {SortModel::Field::query, SortModel::Field::cards});
    scheduleOnFields(once, state, {SortState::Field::colorBrightness});
    refresh();
}

// Searches a colour that came as text. The brightness goes to the colour's own, so the wheel is
// drawn at the shade in which the colour appears on it. The field is left alone, as the user may
// still be typing in it.
void ColorSearchPanel::adopt(const QString& hex) {
    model_.part<SortState>().setColorBrightness(Colors::valueOf(hex));
    SortModel& sort = model_.part<SortModel>();
    CardQuery query = sort.grid().query;
    query.colorQuery = hex;
    sort.setQuery(query);
    refresh();
}

// The query is set first, then the field. The hexEdited() call stands in for the signal that
// setText() does not send.
void ColorSearchPanel::pick(const QString& hex) {
    SortModel& sort = model_.part<SortModel>();
    CardQuery query = sort.grid().query;
    query.colorQuery = hex;
    sort.setQuery(query);
    hex_->setText(hex);
    hexEdited(hex);
}

// Waits for six characters so that a half-typed value starts no search: "#a1b2c" does nothing, "
// #a1b2c3" goes on to the check. Other lengths, an emptied field included, leave the search as it
// is until finishHex() settles the field.
void ColorSearchPanel::hexEdited(const QString& text) {
    // Six digits once the blanks and every "#" are gone, and the text as typed is a colour.
    if (QString(text).trimmed().remove('#').size() != 6)
        return;
    if (const auto canonical = Colors::normaliseHex(text))
        adopt(*canonical);
}

// Settles the field on Enter or when it loses focus. A readable new colour is searched and written
// in its canonical form; anything else, empty text included, is replaced by the colour being
// searched, or by nothing if there is none.
void ColorSearchPanel::finishHex() {
    const auto current = model_.part<SortModel>().grid().query.colorQuery;
    const auto typed = Colors::normaliseHex(hex_->text());
    if (typed && (!current || *typed != *current)) {
        adopt(*typed);
        hex_->setText(*typed);
        return;
    }
    // Put back by the program, the current colour is taken again like any new text of the field, so
    // that the shade returns to its brightness.
    const QString shown = current.value_or(QString());
    // Stops here when the field already shows the searched colour. Otherwise merely leaving the
    // field would set the shade back to the colour's brightness and undo a move of the slider.
    if (hex_->text() == shown)
        return;
    hex_->setText(shown);
    hexEdited(shown);
}

bool ColorSearchPanel::eventFilter(QObject* watched, QEvent* event) {
    // The event is passed on afterwards, as the line edit needs its own FocusOut handling.
    if (watched == hex_ && event->type() == QEvent::FocusOut)
        finishHex();
    return QWidget::eventFilter(watched, event);
}

void ColorSearchPanel::refresh() {
    const CardQuery& query = model_.part<SortModel>().grid().query;
    const double brightness = model_.part<SortState>().colorBrightness();
    wheel_->show(query.colorQuery, brightness);
    {
        // Without the blocker the slider would write its rounded and clamped value back. A
        // brightness of 0, as for black, puts the shade slider at its least, 15, and would come
        // back to the model as 0.15.
        const QSignalBlocker quiet(span_);
        span_->setValue(int(std::lround(query.colorSpan * 100)));
    }
    {
        const QSignalBlocker quiet(shade_);
        shade_->setValue(int(std::lround(brightness * 100)));
    }
    // Taken from the query, not the slider, so a span outside the slider's 5 to 60 still shows its
    // true percentage.
    closeness_->setText(QString::number(qint64(Format::jsRound(query.colorSpan * 100))) + "%");
    static_cast<ColorSwatch*>(swatch_)->setColor(displayColor(query.colorQuery));
    const auto cards = qsizetype(model_.part<SortModel>().grid().cards.size());
    count_->setText(QString::number(cards) + (cards == 1 ? " object" : " objects"));
    count_->setVisible(query.colorQuery.has_value());
    clear_->setVisible(query.colorQuery.has_value());
}

ColorSearchButton::ColorSearchButton(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QAbstractButton(parent), model_(model), env_(env) {
    setFixedHeight(24);
    setCursor(Qt::PointingHandCursor);
    Tooltip::attach(this, QStringLiteral("Search by the object's colour"), env.isSnapshot);
    SortState& state = model_.part<SortState>();
    // The click only flips the model's flag; refresh() then opens or closes the popup, as it does
    // when the flag is changed elsewhere.
    connect(this, &QAbstractButton::clicked, this,
            [&state] { state.setColorPanelOpen(!state.colorPanelOpen()); });
    OncePerTurn* once =
        refreshOnFields(this, [this] { refresh(); }, state, {SortState::Field::colorPanelOpen});
    scheduleOnFields(once, model_.part<SortModel>(), {SortModel::Field::query});
}

// 6 + 12 + 6 = 24 wide with the symbol alone, 6 + 12 + 5 + 12 + 6 = 41 with a colour square. The
// width depends on the query, so refresh() calls updateGeometry() to have the layout ask again.
QSize ColorSearchButton::sizeHint() const {
    const bool swatch = displayColor(model_.part<SortModel>().grid().query.colorQuery).has_value();
    return {6 + 12 + (swatch ? 5 + 12 : 0) + 6, 24};
}

// Brings the popup in line with the model. The check of popup_ keeps a refresh for another reason,
// such as a changed query, from opening a second one.
void ColorSearchButton::refresh() {
    updateGeometry();
    update();
    SortState& state = model_.part<SortState>();
    if (state.colorPanelOpen() && !popup_) {
        popup_ = new QWidget(this, Qt::Popup);
        popup_->setAttribute(Qt::WA_DeleteOnClose);
        popup_->setAutoFillBackground(true);
        restylePalette(popup_, QPalette::Window, env_.colors(), &Theme::plate);
        restylePalette(popup_, QPalette::WindowText, env_.colors(), &Theme::ink);
        auto* layout = new QVBoxLayout(popup_);
        layout->setContentsMargins(0, 0, 0, 0);
        panel_ = new ColorSearchPanel(model_, env_, popup_);
        layout->addWidget(panel_);
        // A click outside closes the panel; the model hears of it.
        connect(popup_, &QObject::destroyed, this, [this, &state] {
            popup_ = nullptr;
            panel_ = nullptr;
            state.setColorPanelOpen(false);
        });
        popup_->move(mapToGlobal(QPoint(0, height() + 4)));
        popup_->show();
    } else if (!state.colorPanelOpen() && popup_) {
        // Closing also deletes the popup through WA_DeleteOnClose. Both pointers are emptied in
        // the destroyed handler above, the same way as after a click outside.
        popup_->close();
    }
}

void ColorSearchButton::paintEvent(QPaintEvent*) {
    const Theme& theme = env_.colors();
    const auto& query = model_.part<SortModel>().grid().query;
    const bool active = query.colorQuery.has_value();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(active ? theme.chosen : QColor(Qt::transparent));
    painter.drawRoundedRect(QRectF(rect()), 3, 3);
    const QColor ink = active ? theme.ink : theme.stone;
    painter.drawPixmap(6, 6, Symbols::pixmap(QStringLiteral("paintpalette"), 12, ink, devicePixelRatioF()));
    // The square starts at 6 + 12 + 5 = 23, matching the room sizeHint() adds, and both ask
    // displayColor(). A query whose text is not a readable colour thus fills the button but gets
    // neither square nor extra width.
    if (const auto color = displayColor(query.colorQuery)) {
        painter.setBrush(*color);
        painter.drawRoundedRect(QRectF(6 + 12 + 5, 6, 12, 12), 2, 2);
    }
}

} // namespace tessarin
