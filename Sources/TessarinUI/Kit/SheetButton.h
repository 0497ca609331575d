#pragma once

#include <QAbstractButton>
#include <functional>

namespace tessarin {

struct Theme;

// A sheet's footer button: its title on a rounded rectangle, filled with the accent colour and
// semibold when prominent, else outlined.
class SheetButton : public QAbstractButton {
public:
    SheetButton(const QString& title, bool prominent, const Theme& theme, std::function<void()> action,
                QWidget* parent = nullptr);
    bool isProminent() const { return prominent_; }
    void setProminent(bool prominent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const Theme& theme_;
    bool prominent_;
};

} // namespace tessarin
