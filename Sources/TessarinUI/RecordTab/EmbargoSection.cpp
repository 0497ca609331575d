/*
 * Shows an object's embargo and lets the user tick it, move its last day or lift it. Both edits, a
 * click on the box and Return in the day field, go through change(), which stores the day, puts a
 * failure in the problem line and then reads the catalogue again. The widgets therefore end up
 * showing what was stored, not what was asked for. Construction, refresh() and showFacts() all
 * finish in showUntil(), which brings the box, the row and the remark into line with one optional
 * day.
 */
#include "TessarinUI/RecordTab/EmbargoSection.h"

#include "TessarinCatalog/CollectionManagement/DayDates.h"
#include "TessarinCatalog/CollectionManagement/Embargoes.h"
#include "TessarinCatalog/CollectionManagement/ProcedureEntries.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectFacts/FactReading.h"
#include "TessarinCatalog/ObjectFacts/RecordFacts.h"
#include "TessarinCore/Clock/Clock.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/PanelField.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CatalogChanges.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

namespace tessarin {

namespace {

// The colour is set once here and does not follow a theme switch; the overload below adds that.
QLabel* embargoText(const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFont(font);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// The same in a colour of the window's theme, set again when the theme switches.
QLabel* embargoText(const QFont& font, const Theme& theme, QColor Theme::*color, QWidget* parent) {
    QLabel* label = embargoText(font, theme.*color, parent);
    restylePalette(label, QPalette::WindowText, theme, color);
    return label;
}

} // namespace

// The call inside picks the catalogue's overload by its first argument, so this is no recursion.
// The change is announced only after the store succeeded; a failure returns its text and announces
// nothing.
std::optional<QString> setEmbargo(AppModel& model, qint64 objectId, const std::optional<QString>& until) {
    try {
        setEmbargo(model.library().catalog(), objectId, until);
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    model.part<CatalogChanges>().announce({{objectId}, Change::record});
    return std::nullopt;
}

// The C locale keeps plain digits whatever the user's language. From 2028-02-29, a year ahead is
// 2029-02-28, as Qt falls back to the month's last valid day.
QString EmbargoSection::inAYear() {
    return QLocale::c().toString(Clock::today().addYears(1), QStringLiteral("yyyy-MM-dd"));
}

EmbargoSection::EmbargoSection(AppModel& model, qint64 objectId, const ViewEnv& env, QWidget* parent)
    : EmbargoSection(model, objectId, recordFacts(model.library().catalog(), objectId), env, parent) {}

EmbargoSection::EmbargoSection(AppModel& model, qint64 objectId, const RecordFacts& facts, const ViewEnv& env,
                               QWidget* parent)
    : QWidget(parent), model_(model), objectId_(objectId), env_(env) {
    setObjectName(QStringLiteral("embargoSection"));
    const Theme& theme = env.colors();
    Tooltip::attach(
        this,
        QString::fromUtf8("While it holds, the archive keeps the object hidden from the public and shows it "
                          "by itself the day after; it is left out of Europeana exports."),
        env.isSnapshot);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    box_ = new CheckBox(QStringLiteral("Under embargo"), theme, this);
    box_->setCheckable(true);
    // clicked comes from the user's click and not from setChecked(), so showUntil() can set the
    // box without storing anything again.
    connect(box_, &QAbstractButton::clicked, this, [this](bool on) {
        if (on) {
            const QString day = inAYear();
            dayField_->setText(day);
            change(day);
        } else {
            dayField_->clear();
            change(std::nullopt);
        }
    });
    column->addWidget(box_);

    row_ = new QWidget(this);
    auto* line = new QHBoxLayout(row_);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto* until = embargoText(Fonts::system(12), theme, &Theme::ink, row_);
    until->setText(QStringLiteral("Until"));
    line->addWidget(until);
    dayField_ = new QLineEdit(row_);
    dayField_->setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
    dayField_->setFixedWidth(110);
    panelField(dayField_, theme);
    // The focus is still in the field after Return, so the refresh that follows leaves the typed
    // text alone and a refused day can be corrected.
    connect(dayField_, &QLineEdit::returnPressed, this, [this] { change(dayField_->text()); });
    line->addWidget(dayField_);
    remark_ = embargoText(Fonts::system(11), theme, &Theme::muted, row_);
    line->addWidget(remark_, 1);
    column->addWidget(row_);

    problemLine_ = embargoText(Fonts::system(11), Theme::danger, this);
    problemLine_->hide();
    column->addWidget(problemLine_);

    // Last, because it touches the box, the row, the field and the remark, which must all exist by
    // then.
    showFacts(facts);
}

// Refreshes after a failure too, so a tick that could not be stored is taken back to the
// catalogue's state.
void EmbargoSection::change(const std::optional<QString>& until) {
    const auto problem = setEmbargo(model_, objectId_, until);
    problemLine_->setText(problem.value_or(QString()));
    problemLine_->setVisible(problem.has_value());
    refresh();
}

// Leaves the problem line alone; otherwise the message change() has just set would be gone at
// once.
void EmbargoSection::refresh() {
    std::optional<QString> until;
    readFact(until, "Reading the embargo", [this] { return embargo(model_.library().catalog(), objectId_); });
    showUntil(until);
}

void EmbargoSection::showFacts(const RecordFacts& facts) {
    showUntil(facts.embargo);
}

void EmbargoSection::showUntil(const std::optional<QString>& until) {
    box_->setChecked(until.has_value());
    row_->setVisible(until.has_value());
    // The stored day shows whoever wrote it, but never under the user's hands while they type one.
    if (until && !dayField_->hasFocus() && dayField_->text() != *until)
        dayField_->setText(*until);
    // The days are compared as text, which works because yyyy-mm-dd sorts like the dates:
    // "2031-03-09" comes before "2031-03-10". The last day itself still counts as held, so an
    // embargo until today is not yet marked as ended.
    if (until)
        remark_->setText(*until < DayDates::today() ? QString::fromUtf8("— ended")
                                                    : QString::fromUtf8("— not published before then"));
}

} // namespace tessarin
