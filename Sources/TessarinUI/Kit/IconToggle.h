#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QAbstractButton>
#include <QString>
#include <functional>

namespace tessarin {

// A small square symbol button with an on state and a tooltip: filled with the chosen colour while
// on, always outlined. It never switches itself; the owner passes the state it shows.
class IconToggle : public QAbstractButton {
public:
    static constexpr int faceWidth = 28;
    static constexpr int faceHeight = 26;

    IconToggle(const QString& symbol, const QString& help, std::function<void()> action, const ViewEnv& env,
               QWidget* parent = nullptr);

    void setSymbol(const QString& symbol);
    const QString& symbol() const { return symbol_; }
    void setOn(bool on);
    bool isOn() const { return on_; }
    void setHelp(const QString& help);
    QString help() const;
    QSize sizeHint() const override { return {faceWidth, faceHeight}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString symbol_;
    ViewEnv env_;
    bool on_ = false;
};

} // namespace tessarin
