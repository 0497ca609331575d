#pragma once

#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QBoxLayout;
class QGridLayout;
class QWidget;

namespace tessarin {

// The rows of a list, kept by key across refreshes: a row keeps its widget, and with it the focus,
// typed text, an open menu or a pressed button, for as long as its key is listed; a changed row is
// set in place (`update`), also when its kind of content changed: its widget shows the parts the new
// values need. A row that is gone is removed. The rows stand first in the box, in the order given,
// down a column or along a line.
class KeyedRows {
public:
    struct Row {
        QString key;
        // Whether the row's values differ from those its widget was made or last set from.
        bool changed = false;
        std::function<QWidget*()> make;
        // Sets a changed row's widget to the new values; a row without it never changes.
        std::function<void(QWidget*)> update;
    };

    explicit KeyedRows(QBoxLayout* box) : box_(box) {}
    // Rows that the owner lays out itself, as the cards of a grid: they are made on `parent` and
    // stand where the owner places them.
    explicit KeyedRows(QWidget* parent) : parent_(parent) {}
    void show(const std::vector<Row>& rows);
    // Shows one row per value, kept by `key(value)` and made by `make(value)`; a row whose view
    // shows other values (`View::shown()`) is set to the new ones in place (`View::set`). The views
    // in the order of the values.
    template <typename View, typename Value, typename Key, typename Make>
    std::vector<View*> showValues(const std::vector<Value>& values, Key key, Make make) {
        std::vector<Row> rows;
        for (const Value& value : values) {
            const auto* shown = static_cast<const View*>(widget(key(value)));
            rows.push_back({key(value), shown && !(shown->shown() == value),
                            [make, value] { return make(value); },
                            [value](QWidget* view) { static_cast<View*>(view)->set(value); }});
        }
        show(rows);
        std::vector<View*> views;
        for (const Row& row : rows)
            views.push_back(static_cast<View*>(widget(row.key)));
        return views;
    }
    // The widget shown for a key; none when the list has no such row.
    QWidget* widget(const QString& key) const;

private:
    void place(QWidget* widget, int at);

    QBoxLayout* box_ = nullptr;
    QWidget* parent_ = nullptr;
    std::map<QString, QWidget*> widgets_;
};

// Puts a kept card in its cell of the grid, moving it only when it stands in another one.
void placeInCell(QGridLayout* grid, QWidget* card, int row, int column, Qt::Alignment alignment);

} // namespace tessarin
