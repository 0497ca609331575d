#pragma once

#include <QPushButton>
#include <functional>

namespace tessarin {

struct Theme;

// The one text button of sheet footers, cards and prompts: the title at 12 px (semibold when
// prominent) in ink, 12 px of margin each side, a 28 px box with a 1 px border of radius 3 (ink at
// 45 % when prominent, else the line colour) and no fill of its own. The whole box takes clicks.
// A push button underneath, so a sheet can make it the default that Return presses.
class SheetButton : public QPushButton {
public:
    SheetButton(const QString& title, bool prominent, const Theme& theme, QWidget* parent = nullptr);
    // A button that runs `action` when clicked.
    SheetButton(const QString& title, bool prominent, const Theme& theme, std::function<void()> action,
                QWidget* parent = nullptr);
    bool isProminent() const { return prominent_; }
    void setProminent(bool prominent);
    // The title's size in points; 12 unless set.
    void setTitleSize(int points);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const Theme& theme_;
    bool prominent_;
    int titleSize_ = 12;
};

} // namespace tessarin
