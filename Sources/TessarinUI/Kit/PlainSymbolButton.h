#pragma once

#include <QAbstractButton>
#include <QColor>

namespace tessarin {

// A borderless button of a symbol and a title side by side, in one colour: the back buttons of
// toolbars. The whole row takes clicks.
class PlainSymbolButton : public QAbstractButton {
public:
    PlainSymbolButton(const QString& symbol, int symbolSize, int gap, const QString& title, const QFont& font,
                      const QColor& color, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString symbol_;
    int symbolSize_;
    int gap_;
    QColor color_;
};

} // namespace tessarin
