/*
 * Brings the widgets on screen in line with a new list of keyed rows. show() takes each known
 * widget out of the old map, sets and moves it where needed, makes widgets for new keys, and
 * finally discards what is left in the old map. For grid cards, placeInCell likewise leaves a
 * widget alone that already stands in the right place.
 */
#include "TessarinUI/Shared/KeyedRows.h"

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
        QWidget* widget = found == widgets_.end() ? nullptr : found->second;
        if (!widget) {
            widget = row.make();
            if (box_)
                box_->insertWidget(at, widget);
            else
                widget->setParent(parent_);
            widget->show();
        } else {
            // What stays in widgets_ after the loop is exactly the rows no longer listed, so a key
            // may appear only once per call.
            widgets_.erase(found);
            if (row.changed && row.update)
                row.update(widget);
            place(widget, at);
        }
        shown[row.key] = widget;
        ++at;
    }
    for (const auto& [key, gone] : widgets_)
        discard(gone);
    widgets_ = std::move(shown);
}

void KeyedRows::place(QWidget* widget, int at) {
    if (!box_ || box_->indexOf(widget) == at)
        return;
    // With A, B, C shown and B, C wanted, B moves to 0 and C to 1; A ends up last and is then
    // discarded.
    box_->removeWidget(widget);
    box_->insertWidget(at, widget);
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
