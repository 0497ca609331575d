#pragma once

#include <QString>
#include <functional>
#include <map>
#include <vector>

class QVBoxLayout;
class QWidget;

namespace tessarin {

// The rows of a list, kept by key across refreshes: a row whose values did not change keeps its
// widget, and with it the focus, typed text, an open menu or a pressed button; a changed row is made
// again and takes over the drafts and focus of its fields; a row that is gone is removed. The rows
// stand first in the box, in the order given.
class KeyedRows {
public:
    struct Row {
        QString key;
        // Whether the row's values differ from those its widget was made from.
        bool changed = false;
        std::function<QWidget*()> make;
    };

    explicit KeyedRows(QVBoxLayout* box) : box_(box) {}
    void show(const std::vector<Row>& rows);
    // The widget shown for a key; none when the list has no such row.
    QWidget* widget(const QString& key) const;

private:
    QVBoxLayout* box_;
    std::map<QString, QWidget*> widgets_;
};

} // namespace tessarin
