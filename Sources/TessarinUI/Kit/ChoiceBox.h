#pragma once

#include <QAbstractButton>
#include <functional>
#include <vector>

namespace tessarin {

struct Theme;

// A box 24 high showing a title and an up-and-down chevron; a click opens a menu of its entries
// and runs the chosen one. In a snapshot it is a plain box without menu.
class ChoiceBox : public QAbstractButton {
public:
    struct Entry {
        QString title;
        std::function<void()> action;
    };

    ChoiceBox(const Theme& theme, bool isSnapshot, QWidget* parent = nullptr);
    void setTitle(const QString& title);
    void setEntries(std::vector<Entry> entries);
    const std::vector<Entry>& entries() const { return entries_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void openMenu();

    const Theme& theme_;
    bool isSnapshot_;
    std::vector<Entry> entries_;
};

} // namespace tessarin
