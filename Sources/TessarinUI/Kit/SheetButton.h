#pragma once

#include <QAbstractButton>

namespace tessarin {

struct Theme;

// A footer button of a sheet: the prominent one filled with the accent colour and a semibold
// title, the others outlined.
class SheetButton : public QAbstractButton {
public:
    SheetButton(const QString& title, bool prominent, const Theme& theme, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool prominent_;
    const Theme& theme_;
};

} // namespace tessarin
