/*
 * Shows one object's embargo as a tick box with a day row, and writes changes through to the
 * catalog. Ticking, unticking and Return in the day field end in the free setEmbargo(), which
 * stores the day, announces the change and hands back an error text instead of throwing. refresh()
 * then reads the embargo back and rebuilds the content, so the widgets follow what is stored
 * rather than what was clicked. Two things outlive a rebuild: typed_, the text in the day field,
 * and problem_, the last refusal.
 */
#include "TessarinUI/Collections/EmbargoSection.h"

#include "TessarinCatalog/CollectionManagement/DayDates.h"
#include "TessarinCatalog/CollectionManagement/Embargoes.h"
#include "TessarinCatalog/CollectionManagement/ProcedureEntries.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/PanelField.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/RecordTab/RecordPanel.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

namespace tessarin {

// Turns a refusal thrown by the catalog into text the section can show. The qualified call inside
// reaches the overload that takes the catalog; this one takes the model.
std::optional<QString> setEmbargo(AppModel& model, qint64 id, const std::optional<QString>& day) {
    try {
        tessarin::setEmbargo(model.library().catalog(), id, day);
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    // Reached only when the catalog took the day, so a refused change is not announced.
    model.part<CatalogChanges>().announce({{id}, Change::record});
    return std::nullopt;
}

// The C locale keeps the digits plain whatever the user's language. From 29 February the result is
// 28 February, as addYears() falls back to a day that exists.
QString EmbargoSection::inAYear() {
    return QLocale::c().toString(QDate::currentDate().addYears(1), QStringLiteral("yyyy-MM-dd"));
}

EmbargoSection::EmbargoSection(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), id_(id), env_(env) {
    stack_ = new QVBoxLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    Tooltip::attach(
        this,
        QStringLiteral("While it holds, the archive keeps the object hidden from the public and shows it "
                       "by itself the day after; it is left out of Europeana exports."),
        env.isSnapshot);
    refresh();
}

// A refused day leaves typed_ alone, and the refresh puts the tick back to the stored state, with
// the error below it.
void EmbargoSection::setUntil(const std::optional<QString>& day) {
    problem_ = setEmbargo(model_, id_, day);
    if (!problem_)
        typed_ = day.value_or(QString());
    refresh();
}

void EmbargoSection::refresh() {
    std::optional<QString> until;
    try {
        until = embargo(model_.library().catalog(), id_);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The embargo could not be read:" << error.what();
    }
    // Must be read before day_ is cleared below: it tells a row that has just appeared from one
    // that is being rebuilt.
    const bool rowWasShown = day_ != nullptr;
    if (content_)
        discard(content_);
    content_ = column(6, this);
    stack_->addWidget(content_);
    const Theme& theme = env_.colors();
    box_ = new CheckBox(QStringLiteral("Under embargo"), theme, content_);
    box_->setCheckable(true);
    // Set before toggled is connected; otherwise building a ticked box would itself call
    // setUntil() and store a new day.
    box_->setChecked(until.has_value());
    connect(box_, &QAbstractButton::toggled, this,
            [this](bool on) { setUntil(on ? std::optional<QString>(inAYear()) : std::nullopt); });
    content_->layout()->addWidget(box_);
    day_ = nullptr;
    if (until) {
        // Only a newly shown row takes the stored day. On a rebuild the typed text stays, so a
        // refused day can be corrected in place.
        if (!rowWasShown)
            typed_ = *until;
        auto* row = new QWidget(content_);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        auto* label = new QLabel(QStringLiteral("Until"), row);
        label->setFont(Fonts::system(12));
        label->setStyleSheet(QStringLiteral("color: %1").arg(theme.ink.name()));
        line->addWidget(label);
        day_ = new QLineEdit(typed_, row);
        day_->setObjectName(QStringLiteral("embargoDay"));
        panelField(day_, theme);
        day_->setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
        day_->setFixedWidth(110);
        connect(day_, &QLineEdit::textEdited, this, [this](const QString& text) { typed_ = text; });
        connect(day_, &QLineEdit::returnPressed, this, [this] {
            problem_ = setEmbargo(model_, id_, typed_);
            refresh();
        });
        line->addWidget(day_);
        // The last day still counts as embargoed: with 2025-03-10 stored, the remark turns to
        // "ended" on 2025-03-11.
        auto* remark = new QLabel(*until < DayDates::today() ? QStringLiteral("— ended")
                                                             : QStringLiteral("— not published before then"),
                                  row);
        remark->setFont(Fonts::system(11));
        remark->setStyleSheet(QStringLiteral("color: %1").arg(theme.muted.name()));
        line->addWidget(remark);
        line->addStretch(1);
        content_->layout()->addWidget(row);
    }
    if (problem_)
        content_->layout()->addWidget(new Hint(*problem_, env_, Theme::danger, content_));
}

} // namespace tessarin
