#pragma once

#include "TessarinUI/Kit/LightboxBackdrop.h"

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

// The full-window layer of the lightbox: the backdrop at 0.85 opacity, and one panel centred over
// it on the window's plate colour. A click on the backdrop or Escape runs `onClose`; Return
// presses the content's default button.
class LightboxLayer : public BackdropLayer {
public:
    LightboxLayer(QWidget* window, const ViewEnv& env, std::function<void()> onClose);
    // Shows `content` (the layer takes it) in the panel instead of what was there, which it hands
    // back, hidden, to the caller: the one that chose another sheet lets the old one go.
    [[nodiscard]] QWidget* setContent(QWidget* content);
    QWidget* content() const { return content_; }
    QWidget* panel() const { return panel_; }
    // The shown button of the content that Return presses, if it has one.
    QPushButton* defaultButton() const;

protected:
    void backdropClicked() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void place() override;
    void drawPanel();
    QWidget* firstField() const;

    QWidget* panel_;
    QWidget* content_ = nullptr;
    const Theme& theme_;
    std::function<void()> onClose_;
};

} // namespace tessarin
