#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <optional>

namespace tessarin {

struct Theme;

// One line of small explanatory text (11 pixels), wrapping, in the given colour or the theme's
// muted one.
QLabel* makeHint(const QString& text, const Theme& theme, std::optional<QColor> color = std::nullopt,
                 QWidget* parent = nullptr);

// A borderless text button, underlined, in the theme's muted colour.
class TextLink : public QAbstractButton {
public:
    TextLink(const QString& title, int pixelSize, const Theme& theme, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const Theme& theme_;
};

} // namespace tessarin
