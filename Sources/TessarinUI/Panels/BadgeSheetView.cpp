/*
 * Builds the sheet that shows either a note or an object's measurements in the lightbox.
 * presentBadgeSheet copies the sheet held by the sort model into a function that makes the view,
 * and closing the view clears the model's sheet before it closes the lightbox. For measurements,
 * measurementRows turns the figures into plain label and value pairs, and fillRows matches these
 * by key to the widgets already on show. That happens once while the sheet is built and again when
 * the measure settings change, whereas a note's text is set once and stays.
 */
#include "TessarinUI/Panels/BadgeSheetView.h"

#include "TessarinUI/Kit/ColoredLabel.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/OncePerTurn.h"
#include "TessarinUI/Model/Settings/MeasureDisplay.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/KeyedRows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <map>

namespace tessarin {

namespace {

const QString badgeTimes = QStringLiteral(" × ");

QLabel* badgeText(const QString& text, int size, QFont::Weight weight, const Theme& theme,
                  QColor Theme::*color) {
    return styledLabel(text, Fonts::system(size, weight), theme, color);
}

// A label and its value on one line with a hairline under it.
class BadgeRowView : public QWidget {
public:
    // The labels start empty and are filled through set(), so a new row and a row updated in place
    // get their text the same way.
    BadgeRowView(const BadgeRow& row, const Theme& theme) : theme_(theme) {
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(0, 6, 0, 7);
        label_ = badgeText(QString(), 12, QFont::Normal, theme, &Theme::muted);
        line->addWidget(label_);
        line->addStretch(1);
        value_ = badgeText(QString(), 12, QFont::Normal, theme, &Theme::ink);
        line->addWidget(value_);
        set(row);
    }

    // What the row shows now; fillRows compares it with the new row to tell whether the widget
    // needs setting.
    const BadgeRow& shown() const { return row_; }
    void set(const BadgeRow& row) {
        row_ = row;
        label_->setText(row.label);
        value_->setText(row.value.value_or(QString()));
    }

protected:
    // The hairline takes the lowest pixel of the widget, which lies inside the layout's bottom
    // margin of 7 and so never touches the text.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRect(0, height() - 1, width(), 1), theme_.line);
    }

private:
    // Held by reference and read at each paint, so the theme has to outlive the row.
    const Theme& theme_;
    BadgeRow row_;
    QLabel* label_;
    QLabel* value_;
};

} // namespace

// Works from its two arguments alone, so calling it again with new settings gives the same rows in
// the same order with their figures formatted anew.
std::vector<BadgeRow> measurementRows(const MeasurementsInfo& info, const MeasureSettings& settings) {
    std::vector<BadgeRow> rows;
    const QString mm = QStringLiteral("mm");
    // The size needs the metric flag and both sides; if one of them is missing, the note stands in
    // its place, even when an area is known.
    if (info.dims && info.dims->metric && info.dims->lengthMm && info.dims->breadthMm) {
        rows.push_back({QStringLiteral("object size"), settings.format(*info.dims->lengthMm, mm) +
                                                           badgeTimes +
                                                           settings.format(*info.dims->breadthMm, mm)});
        if (info.dims->areaMm2)
            rows.push_back(
                {QStringLiteral("area"), settings.format(*info.dims->areaMm2, QStringLiteral("mm²"))});
    } else {
        // The absent value is what marks this row as a note: fillRows makes a plain label for it
        // instead of a label and value pair.
        rows.push_back({QStringLiteral("No scale set on this object."), std::nullopt});
    }
    // A side that is absent or below 1 leaves the pixel row out altogether. The pixel count is a
    // plain number and does not go through the measure settings.
    if (info.width && info.height && *info.width >= 1 && *info.height >= 1)
        rows.push_back({QStringLiteral("full size"), QString::number(*info.width) + badgeTimes +
                                                         QString::number(*info.height) +
                                                         QStringLiteral(" px")});
    for (const StoredMeasurement& stored : info.measurements)
        rows.push_back({stored.type, settings.format(stored.value, stored.unit)});
    return rows;
}

BadgeSheetView::BadgeSheetView(AppModel& model, BadgeSheet sheet, const ViewEnv& env, LightboxClose close,
                               QWidget* parent)
    : QWidget(parent), model_(model), sheet_(std::move(sheet)), env_(env) {
    setObjectName(QStringLiteral("badgeSheet"));
    setFixedWidth(380);
    const Theme& theme = env.colors();
    setAutoFillBackground(true);
    restylePalette(this, QPalette::Window, theme, &Theme::plate);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    // The sheet holds one of two alternatives, and std::get throws when asked for the other one,
    // so each std::get in this constructor depends on this flag.
    const bool isNote = std::holds_alternative<NoteBadge>(sheet_);
    QLabel* title = badgeText(isNote ? QStringLiteral("Note") : QStringLiteral("Measurements"), 15,
                              QFont::DemiBold, theme, &Theme::ink);
    title->setObjectName(QStringLiteral("badgeTitle"));
    column->addWidget(title);
    const QString name =
        isNote ? std::get<NoteBadge>(sheet_).name : std::get<MeasurementsInfo>(sheet_).filename;
    column->addWidget(badgeText(name, 11, QFont::Normal, theme, &Theme::stone));

    body_ = new QWidget;
    auto* rows = new QVBoxLayout(body_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    column->addWidget(body_);
    if (isNote) {
        QLabel* text = badgeText(std::get<NoteBadge>(sheet_).text, 13, QFont::Normal, theme, &Theme::ink);
        text->setObjectName(QStringLiteral("badgeNote"));
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        rows->addWidget(text);
    } else {
        // Made for measurements alone. For a note rows_ stays null, so fillRows must not be called
        // then; neither the first call nor the refill is set up in that case.
        rows_ = std::make_unique<KeyedRows>(rows);
        fillRows();
        // The unit and decimals are set anew whenever the settings change.
        auto* refill = new OncePerTurn(this, [this] { fillRows(); });
        scheduleOnFields(refill, model.part<MeasureDisplay>(), {MeasureDisplay::Field::measureSettings});
    }

    column->addSpacing(4);
    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    // Escape closes the sheet; Return is left alone, so it never closes it by accident.
    auto* closeButton = new SheetButton(QStringLiteral("Close"), true, env.colors());
    closeButton->setObjectName(QStringLiteral("badgeClose"));
    closeButton->setAutoDefault(false);
    footer->addWidget(closeButton);
    column->addLayout(footer);
    // The model's sheet is cleared first, so that it no longer holds one by the time the lightbox
    // is told to close. The button and Escape share this one path.
    const auto closeSheet = [&model, close] {
        model.part<SortModel>().setBadgeSheet(std::nullopt);
        close();
    };
    connect(closeButton, &QPushButton::clicked, this, closeSheet);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape is taken while the keyboard focus is on the sheet or on a widget inside it, and not
    // elsewhere in the window.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, closeSheet);
}

// Defined here because the header merely declares KeyedRows, and destroying the unique_ptr to it
// needs the full type.
BadgeSheetView::~BadgeSheetView() = default;

// Each row is kept by its label (and its place among rows of the same label) and set in place.
void BadgeSheetView::fillRows() {
    const Theme& theme = env_.colors();
    std::vector<KeyedRows::Row> rows;
    // Counts how often each label has come up so far in this pass, to tell rows with equal labels
    // apart.
    std::map<QString, int> seen;
    for (const BadgeRow& row : measurementRows(std::get<MeasurementsInfo>(sheet_),
                                               model_.part<MeasureDisplay>().measureSettings())) {
        // Two stored measurements labelled "length" get the keys "row:length:0" and
        // "row:length:1". The prefix keeps the two kinds of widget apart: a "row:" key belongs to
        // a BadgeRowView and a "note:" key to a plain label, which the casts below rely on.
        const QString key = (row.value ? QStringLiteral("row:") : QStringLiteral("note:")) + row.label + ':' +
                            QString::number(seen[row.label]++);
        // The note's text is part of its key, so a note found under the same key already reads the
        // same and is never marked as changed.
        if (!row.value) {
            rows.push_back({key, false, [row, &theme] {
                                QLabel* none = badgeText(row.label, 12, QFont::Normal, theme, &Theme::stone);
                                none->setObjectName(QStringLiteral("badgeNoScale"));
                                none->setContentsMargins(0, 6, 0, 6);
                                return static_cast<QWidget*>(none);
                            }});
            continue;
        }
        // Null when no widget has this key yet. In that case the row is not marked as changed,
        // since a new view is made with its text already set.
        const auto* shown = static_cast<const BadgeRowView*>(rows_->widget(key));
        rows.push_back({key, shown && !(shown->shown() == row),
                        [row, &theme] { return new BadgeRowView(row, theme); },
                        [row](QWidget* view) { static_cast<BadgeRowView*>(view)->set(row); }});
    }
    rows_->show(rows);
}

// The view gets its own copy of the sheet, because closing it resets the model's sheet while the
// view still exists.
void presentBadgeSheet(AppModel& model) {
    const std::optional<BadgeSheet>& sheet = model.part<SortModel>().sortView().badgeSheet;
    if (!sheet)
        return;
    model.part<WindowState>().presentLightbox(
        [&model, shown = *sheet](const ViewEnv& env, const LightboxClose& close) {
            return new BadgeSheetView(model, shown, env, close);
        });
}

} // namespace tessarin
