#pragma once

#include <QAbstractButton>
#include <QColor>

namespace tessarin {

struct Theme;

// A borderless button of a symbol and a title side by side, in one colour: the back buttons of
// toolbars. The whole row takes clicks. The colour is read from `theme` as it paints, so a theme
// switch reaches it.
class PlainSymbolButton : public QAbstractButton {
public:
    PlainSymbolButton(const QString& symbol, int symbolSize, int gap, const QString& title, const QFont& font,
                      const Theme& theme, QColor Theme::*color, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString symbol_;
    int symbolSize_;
    int gap_;
    const Theme& theme_;
    QColor Theme::*color_;
};

} // namespace tessarin
