#include "TessarinUI/Shared/KeyedRows.h"

#include "TessarinUI/Shared/CommitField.h"
#include "TessarinUI/Shared/RecordPanel.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QWidget>

namespace tessarin {

void KeyedRows::show(const std::vector<Row>& rows) {
    std::map<QString, QWidget*> shown;
    int at = 0;
    for (const Row& row : rows) {
        const auto found = widgets_.find(row.key);
        QWidget* old = found == widgets_.end() ? nullptr : found->second;
        if (old)
            widgets_.erase(found);
        QWidget* widget = old;
        const bool changed = row.changed || stale_.erase(row.key);
        if (old && changed && kept_.count(row.key)) {
            missed_[row.key] = row.update;
            place(widget, at);
        } else if (old && changed && row.update) {
            row.update(widget);
            place(widget, at);
        } else if (!old || changed) {
            widget = row.make();
            const auto kept = old ? CommitField::remember(old) : std::map<QString, CommitField::Kept>{};
            if (box_)
                box_->insertWidget(at, widget);
            else
                widget->setParent(parent_);
            widget->show();
            if (old) {
                discard(old);
                CommitField::restore(widget, kept);
            }
        } else {
            place(widget, at);
        }
        shown[row.key] = widget;
        ++at;
    }
    for (const auto& [key, gone] : widgets_) {
        kept_.erase(key);
        missed_.erase(key);
        stale_.erase(key);
        discard(gone);
    }
    widgets_ = std::move(shown);
}

void KeyedRows::place(QWidget* widget, int at) {
    if (!box_ || box_->indexOf(widget) == at)
        return;
    box_->removeWidget(widget);
    box_->insertWidget(at, widget);
}

void KeyedRows::keep(const QString& key) {
    kept_.insert(key);
}

void KeyedRows::release(const QString& key) {
    kept_.erase(key);
    const auto missed = missed_.find(key);
    if (missed == missed_.end())
        return;
    const std::function<void(QWidget*)> update = missed->second;
    missed_.erase(missed);
    if (!update)
        stale_.insert(key);
    else if (QWidget* shown = widget(key))
        update(shown);
}

QWidget* KeyedRows::widget(const QString& key) const {
    const auto found = widgets_.find(key);
    return found == widgets_.end() ? nullptr : found->second;
}

void placeInCell(QGridLayout* grid, QWidget* card, int row, int column, Qt::Alignment alignment) {
    if (const int at = grid->indexOf(card); at >= 0) {
        int shownRow = -1;
        int shownColumn = -1;
        int rowSpan = 0;
        int columnSpan = 0;
        grid->getItemPosition(at, &shownRow, &shownColumn, &rowSpan, &columnSpan);
        if (shownRow == row && shownColumn == column)
            return;
        grid->removeWidget(card);
    }
    grid->addWidget(card, row, column, alignment);
}

} // namespace tessarin
