#pragma once

#include <QAbstractButton>

namespace tessarin {

struct Theme;

// A button of the sheets and side panels: its title on a rounded face, filled with the accent colour
// and semibold when prominent, else outlined. The whole face takes clicks.
class SheetButton : public QAbstractButton {
    Q_OBJECT
public:
    SheetButton(const QString& title, bool prominent, const Theme& theme, QWidget* parent = nullptr);
    bool isProminent() const { return prominent_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    QFont titleFont() const;
    QString shownTitle() const;
    bool prominent_;
    const Theme& theme_;
    bool over_ = false;
};

} // namespace tessarin
