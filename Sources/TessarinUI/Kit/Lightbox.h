#pragma once

#include <QUuid>
#include <QWidget>
#include <functional>

class QPushButton;

namespace tessarin {

struct Theme;
struct ViewEnv;

// How a panel shown in the lightbox closes it. Calling the default value does nothing, so a panel
// shown outside the lightbox can call it safely.
struct LightboxClose {
    std::function<void()> action;
    void operator()() const {
        if (action)
            action();
    }
};

// One thing for the lightbox to show: a view made when it is shown, for the window's theme and with
// the lightbox's close action. Every item has a new id, so a newly presented item is new content.
struct LightboxItem {
    using Factory = std::function<QWidget*(const ViewEnv& env, const LightboxClose& close)>;

    QUuid id = QUuid::createUuid();
    Factory view;

    bool operator==(const LightboxItem& other) const { return id == other.id; }
};

// The backdrop of the lightbox: the window behind it, blurred and without colour.
class WindowBlur : public QWidget {
public:
    explicit WindowBlur(QWidget* parent);
    // Takes a new picture of what lies behind.
    void refresh();
    // The blurred picture taken when the layer first showed; a resize stretches it rather than
    // taking another, as grabbing the whole window stalls the window while it is laid out.
    const QImage& backdrop() const { return backdrop_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    QImage backdrop_;
};

// The full-window layer of the lightbox: the backdrop at 0.85 opacity, and one panel centred over
// it on the window's plate colour. A click on the backdrop or Escape runs `onClose`; Return
// presses the content's default button.
class LightboxLayer : public QWidget {
public:
    LightboxLayer(QWidget* window, const ViewEnv& env, std::function<void()> onClose);
    // Shows `content` (the layer takes it) in the panel instead of what was there, which it hands
    // back, hidden, to the caller: the one that chose another sheet lets the old one go.
    [[nodiscard]] QWidget* setContent(QWidget* content);
    QWidget* content() const { return content_; }
    QWidget* panel() const { return panel_; }
    // The shown button of the content that Return presses, if it has one.
    QPushButton* defaultButton() const;
    void follow(); // fills the window again after it was resized

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void drawPanel();
    QWidget* firstField() const;
    bool onBackdrop(const QMouseEvent& event) const;

    WindowBlur* backdrop_;
    QWidget* panel_;
    QWidget* content_ = nullptr;
    const Theme& theme_;
    std::function<void()> onClose_;
    bool pressedOnBackdrop_ = false;
};

} // namespace tessarin
