#pragma once

#include <QByteArray>
#include <QVariant>
#include <functional>

class QObject;
class QWidget;

namespace tessarin::Animation {

// One switch for every animation of the window; tests turn it off so that a change shows at once.
bool enabled();
void setEnabled(bool on);

enum class Curve { easeInOut, easeOut };

// Animates one property of `target` to `to`, or sets it at once while animations are off. A newer
// animation of the same property takes over from one still running, so quick repeats never fight.
// `finished` runs once the value is reached, and never for an animation that was taken over.
void ease(QObject* target, const QByteArray& property, const QVariant& to, int milliseconds,
          Curve curve = Curve::easeInOut, const std::function<void()>& finished = {});

// Runs `step` with the values from `from` to `to` over the time, for what is no property (a turn drawn
// by hand), or once with `to` while animations are off. A newer tween of the same `name` on `owner`
// takes over from one still running.
void tween(QObject* owner, const QByteArray& name, const QVariant& from, const QVariant& to, int milliseconds,
           Curve curve, const std::function<void(const QVariant&)>& step);

// Shows or hides `widget` by growing it from, or shrinking it to, no height; hidden at the end. The
// first call for a widget only sets where it stands; a call that asks for where it is going does nothing.
void reveal(QWidget* widget, bool shown, int milliseconds, Curve curve = Curve::easeInOut,
            const std::function<void()>& settled = {});

} // namespace tessarin::Animation
