#include "TessarinUI/Kit/Animation.h"

#include <QEasingCurve>
#include <QObject>
#include <QPropertyAnimation>
#include <atomic>

namespace tessarin::Animation {

namespace {
std::atomic<bool> animationsOn{true};
}

bool enabled() {
    return animationsOn.load();
}

void setEnabled(bool on) {
    animationsOn.store(on);
}

void ease(QObject* target, const QByteArray& property, const QVariant& to, int milliseconds, Curve curve) {
    if (!target)
        return;
    for (auto* running : target->findChildren<QPropertyAnimation*>(Qt::FindDirectChildrenOnly))
        if (running->targetObject() == target && running->propertyName() == property)
            running->stop();
    if (!enabled() || milliseconds <= 0) {
        target->setProperty(property.constData(), to);
        return;
    }
    auto* animation = new QPropertyAnimation(target, property, target);
    animation->setDuration(milliseconds);
    animation->setEasingCurve(curve == Curve::easeOut ? QEasingCurve::OutQuad : QEasingCurve::InOutQuad);
    animation->setEndValue(to);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace tessarin::Animation
