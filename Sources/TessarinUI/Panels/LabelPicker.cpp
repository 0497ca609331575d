/*
 * Shows a row of colour swatches as a popup and hands the one clicked to a callback. open builds
 * the picker, sizes it, keeps it within the screen's available area and shows it. Each swatch
 * carries its own optional label, from which it both paints itself and makes its report, an empty
 * one meaning no colour. A click closes the picker first and calls back afterwards.
 */
#include "TessarinUI/Panels/LabelPicker.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QScreen>

namespace tessarin {

namespace {

// One entry: a swatch 18 across, or the em dash of "No colour", without button chrome.
class LabelSwatch : public QAbstractButton {
public:
    LabelSwatch(std::optional<ColorLabel> label, const Theme& theme) : label_(label), theme_(theme) {
        setFixedSize(18, 18);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (label_) {
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::color(*label_));
            p.drawEllipse(QRectF(rect()));
        } else {
            p.setPen(theme_.ink);
            p.setFont(Fonts::system(12));
            p.drawText(rect(), Qt::AlignCenter, QStringLiteral("—"));
        }
    }

private:
    std::optional<ColorLabel> label_;
    // Held by reference, as in the picker's style function, so the theme has to outlive the
    // picker. The ink is read at each paint.
    const Theme& theme_;
};

} // namespace

LabelPicker::LabelPicker(const Theme& theme, Pick onPick, QWidget* parent)
    : QFrame(parent, Qt::Popup), onPick_(std::move(onPick)) {
    setObjectName(QStringLiteral("labelPicker"));
    // Closing also deletes the picker, so a pointer returned by open must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    restyle(this, [this, &theme] {
        setStyleSheet(
            QStringLiteral("#labelPicker { background: %1; border: 1px solid %2; border-radius: 6px; }")
                .arg(theme.plate.name(), theme.line.name()));
    });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(6);
    std::vector<std::pair<std::optional<ColorLabel>, QString>> entries;
    for (ColorLabel label : {ColorLabel::red, ColorLabel::yellow, ColorLabel::green, ColorLabel::blue})
        entries.emplace_back(label, toString(label));
    entries.emplace_back(std::nullopt, QStringLiteral("No colour"));
    for (const auto& [label, word] : entries) {
        auto* swatch = new LabelSwatch(label, theme);
        Tooltip::attach(swatch, word);
        connect(swatch, &QAbstractButton::clicked, this, [this, choice = label] {
            const Pick pick = onPick_; // the picker is gone once it closes
            close();
            if (pick)
                pick(choice);
        });
        row->addWidget(swatch);
    }
}

QList<QAbstractButton*> LabelPicker::entries() const {
    // Relies on children being listed in the order they were added, so the constructor's loop
    // decides the order here.
    return findChildren<QAbstractButton*>();
}

LabelPicker* LabelPicker::open(QWidget* owner, QPoint at, const Theme& theme, Pick onPick) {
    auto* picker = new LabelPicker(theme, std::move(onPick), owner);
    // The size must be settled before placing, since centring and both edge checks use it.
    picker->adjustSize();
    QPoint place = at + QPoint(-picker->width() / 2, 10);
    if (const QScreen* screen = owner->screen()) {
        const QRect room = screen->availableGeometry();
        place.setX(std::clamp(place.x(), room.left(), room.right() - picker->width()));
        // Flips above the point when there is no room below. With the room's bottom at 1079, a
        // point at y 1060 and a picker 36 high, 1070 + 36 passes the edge, so it goes to 1014.
        if (place.y() + picker->height() > room.bottom())
            place.setY(at.y() - 10 - picker->height());
    }
    picker->move(place);
    picker->show();
    return picker;
}

} // namespace tessarin
