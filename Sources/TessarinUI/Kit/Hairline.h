#pragma once

#include <QWidget>

namespace tessarin {

struct Theme;

// The 1-pixel rule in the theme's line colour between regions of a window.
class Hairline : public QWidget {
public:
    Hairline(bool vertical, const Theme& theme, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const Theme& theme_;
};

} // namespace tessarin
