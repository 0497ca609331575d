#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QAbstractButton>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QSlider;

namespace tessarin {

class AppModel;
class SheetButton;

// The hue–saturation disc at one brightness, with a ring where the chosen colour lies. A click on
// the disc reports the colour there as "#rrggbb".
class ColorWheelView : public QWidget {
public:
    ColorWheelView(int size, const ViewEnv& env, QWidget* parent = nullptr);
    void show(const std::optional<QString>& value, double brightness);
    std::function<void(const QString&)> onPick;
    // The colour at a point of the view, none outside the disc.
    std::optional<QString> colorAt(QPointF point) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int size_;
    std::optional<QPointF> pressedAt_;
    std::optional<QString> value_;
    double brightness_ = 0.85;
    QImage disc_;
};

// The colour search: the wheel, how close a colour must be, the wheel's shade and a hex field. Every
// change goes straight into the grid's query.
class ColorSearchPanel : public QWidget {
public:
    ColorSearchPanel(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);

    ColorWheelView* wheel() const { return wheel_; }
    QLineEdit* hexField() const { return hex_; }
    QLabel* closeness() const { return closeness_; }
    QLabel* count() const { return count_; }
    SheetButton* clearButton() const { return clear_; }
    // Takes a colour text as typed; a whole six-digit colour is adopted at once.
    void hexEdited(const QString& text);
    // Return or leaving the field: the typed colour, else the current one, in its canonical form.
    void finishHex();
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void adopt(const QString& hex);
    void pick(const QString& hex);

    AppModel& model_;
    ViewEnv env_;
    ColorWheelView* wheel_;
    QSlider* span_;
    QLabel* closeness_;
    QSlider* shade_;
    QWidget* swatch_;
    QLineEdit* hex_;
    QLabel* count_;
    SheetButton* clear_;
};

// The filter bar's colour-search button: a palette symbol and, while a colour is searched, its
// swatch. It opens and closes the panel under it.
class ColorSearchButton : public QAbstractButton {
public:
    ColorSearchButton(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // The open panel, while it shows.
    ColorSearchPanel* panel() const { return panel_; }
    void refresh();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    AppModel& model_;
    ViewEnv env_;
    QWidget* popup_ = nullptr;
    ColorSearchPanel* panel_ = nullptr;
};

} // namespace tessarin
