/*
 * Builds a read-only summary of one object's collection management as labelled rows. Each
 * refresh() throws away the previous content widget, reads the status and the procedure entries
 * from the catalogue, and lays out the rows anew, so no row is ever updated in place. The outer
 * layout lives as long as the section and holds just the current content.
 */
#include "TessarinUI/Collections/CollectionManagementSection.h"

#include "TessarinCatalog/CollectionManagement/ProcedureEntries.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/CollectionManagement/CollectionStatus.h"
#include "TessarinCore/CollectionManagement/Procedures.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/RecordTab/RecordPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessarin {

CollectionManagementSection::CollectionManagementSection(AppModel& model, qint64 id, const ViewEnv& env,
                                                         QWidget* parent)
    : QWidget(parent), model_(model), id_(id), env_(env) {
    stack_ = new QVBoxLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    refresh();
}

// Can be called again whenever the object's entries have changed; the constructor uses it for the
// first fill.
void CollectionManagementSection::refresh() {
    if (content_)
        discard(content_);
    content_ = column(8, this);
    stack_->addWidget(content_);
    const Theme& theme = env_.colors();
    CollectionStatus status;
    std::vector<ProcedureEntry> entries;
    // A failed read is logged and does not stop the section from being built. The status is read
    // first, so it is kept if only the entries fail.
    try {
        status = collectionStatus(model_.library().catalog(), id_);
        entries = procedureEntries(model_.library().catalog(), id_);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The collection management could not be read:" << error.what();
    }
    // Appends one row to content_, which must therefore exist already. The label's fixed width
    // makes the values line up, and without a colour of its own the value is drawn in ink.
    auto line = [&](const QString& label, const QString& value, std::optional<QColor> color = std::nullopt) {
        auto* row = new QWidget(content_);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        auto* name = new QLabel(label, row);
        name->setFont(Fonts::system(11));
        name->setFixedWidth(80);
        name->setStyleSheet(QStringLiteral("color: %1").arg(theme.stone.name()));
        layout->addWidget(name, 0, Qt::AlignTop);
        auto* text = new QLabel(value, row);
        text->setWordWrap(true);
        text->setFont(Fonts::system(12));
        text->setStyleSheet(QStringLiteral("color: %1").arg(color.value_or(theme.ink).name()));
        layout->addWidget(text, 1);
        content_->layout()->addWidget(row);
    };
    if (status.deaccessioned)
        line(QStringLiteral("Left"), QStringLiteral("Deaccessioned ") + *status.deaccessioned, Theme::danger);
    if (status.missing)
        line(QStringLiteral("Missing"), QStringLiteral("Reported missing"), Theme::danger);
    // An unset location gives no row, a set but empty one gives a dash, and {"Store", "Shelf 2"}
    // gives "Store › Shelf 2".
    if (status.location)
        line(QStringLiteral("Location"),
             status.location->empty()
                 ? QStringLiteral("—")
                 : QStringList(status.location->begin(), status.location->end()).join(QStringLiteral(" › ")));
    // The end date is looked at only when there is a borrower; the condition's date below depends
    // on the condition in the same way.
    if (status.onLoanTo)
        line(QStringLiteral("On loan"),
             *status.onLoanTo +
                 (status.onLoanUntil ? QStringLiteral(" until ") + *status.onLoanUntil : QString()));
    if (status.condition)
        line(QStringLiteral("Condition"),
             *status.condition +
                 (status.conditionOn ? QStringLiteral(" (") + *status.conditionOn + ")" : QString()));
    for (const ProcedureEntry& entry : entries) {
        // A procedure that is not in the known list is shown by its raw identifier, so the entry
        // still gets its row.
        const auto procedure = Procedures::procedure(entry.procedure);
        line(entry.date, procedure ? procedure->name : entry.procedure);
    }
    if (entries.empty())
        content_->layout()->addWidget(new Hint(QStringLiteral("No procedure recorded for this object yet."),
                                               env_, std::nullopt, content_));
}

} // namespace tessarin
