#pragma once

#include <QAbstractButton>

namespace tessarin {

struct Theme;

// A small button with a symbol and a title side by side, drawn lit while active.
class ToolButton : public QAbstractButton {
public:
    ToolButton(const QString& title, const QString& symbol, const Theme& theme, QWidget* parent = nullptr);
    void setActive(bool active);
    bool isActive() const { return active_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const Theme& theme_;
    QString symbol_;
    bool active_ = false;
};

} // namespace tessarin
