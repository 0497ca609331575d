/*
 * Stacks the rows of a settings plate vertically and puts a thin rule before each row that is not
 * the first entry. addRow and addWidget insert the rule immediately before the row, and
 * setRowShown relies on that order in rows_ to find the rule belonging to a row. Colours are set
 * in restyle callbacks that hold the theme by reference, so the theme must outlive the widgets.
 */
#include "TessarinUI/Shared/SettingsForm.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tessarin {

SettingsSection::SettingsSection(const Theme& theme, QWidget* parent) : QFrame(parent), theme_(theme) {
    setObjectName(QStringLiteral("settingsSection"));
    restyle(this, [this, &theme] {
        // The selector has to match the object name set above. Without it the background and
        // border would also reach the child widgets.
        setStyleSheet(
            QStringLiteral("#settingsSection { background: %1; border: 1px solid %2; border-radius: 8px; }")
                .arg(theme.plate.name(QColor::HexArgb), theme.line.name(QColor::HexArgb)));
    });
    rows_ = new QVBoxLayout(this);
    rows_->setContentsMargins(14, 6, 14, 6);
    rows_->setSpacing(0);
}

void SettingsSection::addRule() {
    // Notes count as entries too, so a row added after a note gets a rule even if no row came
    // before it.
    if (rows_->count() == 0)
        return;
    rows_->addWidget(settingsRule(theme_, this));
}

QWidget* SettingsSection::addRow(const QString& title, QWidget* control) {
    return addRow(title, QString(), control);
}

QWidget* SettingsSection::addRow(const QString& title, const QString& subtitle, QWidget* control) {
    addRule();
    auto* row = new QWidget(this);
    row->setMinimumHeight(36);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    auto* label = new QLabel(title, row);
    label->setFont(Fonts::system(13));
    restyle(label,
            [this, label] { label->setStyleSheet(QStringLiteral("color: %1;").arg(theme_.ink.name())); });
    // Without a subtitle, an empty stretch pushes the control to the right edge. With one, the
    // titles take the stretch themselves, so the subtitle wraps in the width the control leaves.
    if (subtitle.isEmpty()) {
        line->addWidget(label);
        line->addStretch(1);
    } else {
        auto* titles = new QVBoxLayout;
        titles->setSpacing(2);
        titles->addWidget(label);
        QLabel* second = settingsNote(subtitle, theme_, row);
        second->setObjectName(QStringLiteral("rowSubtitle"));
        titles->addWidget(second);
        line->addLayout(titles, 1);
        line->addSpacing(12);
    }
    // The row becomes the control's parent and deletes it with itself; a null control leaves a row
    // of titles alone.
    if (control) {
        control->setParent(row);
        line->addWidget(control, 0, Qt::AlignVCenter);
    }
    rows_->addWidget(row);
    return row;
}

void SettingsSection::addWidget(QWidget* content) {
    addRule();
    content->setParent(this);
    rows_->addWidget(content);
}

void SettingsSection::setRowShown(QWidget* row, bool shown) {
    row->setVisible(shown);
    const int at = rows_->indexOf(row);
    // indexOf gives -1 for a widget that is not in the layout and 0 for the first entry, and
    // neither has a rule above it.
    if (at < 1)
        return;
    QWidget* above = rows_->itemAt(at - 1)->widget();
    // The name check keeps a real row from being hidden when the widget passed in has no rule of
    // its own, as with a note from addNote.
    if (above && above->objectName() == QLatin1String("rule"))
        above->setVisible(shown);
}

QLabel* SettingsSection::addNote(const QString& text) {
    QLabel* note = settingsNote(text, theme_, this);
    note->setContentsMargins(0, 6, 0, 6);
    rows_->addWidget(note);
    return note;
}

QFrame* settingsRule(const Theme& theme, QWidget* parent) {
    auto* rule = new QFrame(parent);
    // setRowShown recognises rules by this name, so the two must change together.
    rule->setObjectName(QStringLiteral("rule"));
    rule->setFixedHeight(1);
    restyle(rule, [rule, &theme] {
        rule->setStyleSheet(QStringLiteral("background: %1;").arg(theme.line.name(QColor::HexArgb)));
    });
    return rule;
}

QLabel* settingsNote(const QString& text, const Theme& theme, QWidget* parent) {
    auto* note = new QLabel(text, parent);
    note->setWordWrap(true);
    note->setFont(Fonts::system(11));
    restyle(note,
            [note, &theme] { note->setStyleSheet(QStringLiteral("color: %1;").arg(theme.muted.name())); });
    note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return note;
}

} // namespace tessarin
