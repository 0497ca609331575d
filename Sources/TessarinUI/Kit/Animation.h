#pragma once

#include <QByteArray>
#include <QVariant>

class QObject;

namespace tessarin::Animation {

// One switch for every animation of the window; tests turn it off so that a change shows at once.
bool enabled();
void setEnabled(bool on);

// Animates one property of `target` to `to` with an ease-in-out curve, or sets it at once while
// animations are off.
void ease(QObject* target, const QByteArray& property, const QVariant& to, int milliseconds);

} // namespace tessarin::Animation
