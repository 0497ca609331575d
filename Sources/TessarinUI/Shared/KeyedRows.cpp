#include "TessarinUI/Shared/KeyedRows.h"

#include "TessarinUI/Shared/CommitField.h"
#include "TessarinUI/Shared/RecordPanel.h"

#include <QVBoxLayout>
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
        if (!old || row.changed) {
            widget = row.make();
            const auto kept = old ? CommitField::remember(old) : std::map<QString, CommitField::Kept>{};
            box_->insertWidget(at, widget);
            widget->show();
            if (old) {
                discard(old);
                CommitField::restore(widget, kept);
            }
        } else if (box_->indexOf(widget) != at) {
            box_->removeWidget(widget);
            box_->insertWidget(at, widget);
        }
        shown[row.key] = widget;
        ++at;
    }
    for (const auto& [key, gone] : widgets_)
        discard(gone);
    widgets_ = std::move(shown);
}

QWidget* KeyedRows::widget(const QString& key) const {
    const auto found = widgets_.find(key);
    return found == widgets_.end() ? nullptr : found->second;
}

} // namespace tessarin
