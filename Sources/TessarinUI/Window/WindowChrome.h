#pragma once

#include <QWidget>

namespace tessarin {

// The main window has no system title bar: its header is the title bar. These pieces make that work.
namespace WindowChrome {
// Takes the system frame and title bar off a top-level window.
void apply(QWidget* window);
} // namespace WindowChrome

// Behind the header's controls: dragging moves the window, a double click minimises or zooms it as
// the desktop's title-bar preference says.
class WindowDragArea : public QWidget {
public:
    explicit WindowDragArea(QWidget* parent = nullptr);
    // What a double click does for a stored preference ("Minimize", "None", anything else zooms).
    enum class DoubleClick { minimize, none, zoom };
    static DoubleClick doubleClickAction();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// The window's own close, minimise and zoom buttons at the left end of the header.
class WindowButtons : public QWidget {
public:
    explicit WindowButtons(QWidget* parent = nullptr);
};

} // namespace tessarin
