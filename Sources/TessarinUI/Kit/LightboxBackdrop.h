#pragma once

#include <QImage>
#include <QWidget>

namespace tessarin {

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

// A layer over the whole window: a blurred backdrop around one piece in front of it, laid out again
// whenever the window is resized or the piece asks for another size. The backdrop takes the whole
// click that closes the layer (press, release and the second click of a double click), so nothing
// beneath is selected or opened by it.
class BackdropLayer : public QWidget {
public:
    void follow(); // fills the window again after it was resized

protected:
    explicit BackdropLayer(QWidget* window);

    WindowBlur* backdrop() const { return backdrop_; }
    // The piece the backdrop lies around, a child of the layer; clicks on it are its own.
    void setFront(QWidget* front);
    // Lays out the backdrop and the piece in front over the layer's rectangle.
    virtual void place() = 0;
    // A press and a release both beside the piece in front.
    virtual void backdropClicked() = 0;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool onBackdrop(const QMouseEvent& event) const;

    WindowBlur* backdrop_;
    QWidget* front_ = nullptr;
    bool pressedOnBackdrop_ = false;
};

} // namespace tessarin
