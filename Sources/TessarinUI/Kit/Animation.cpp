/*
 * Animates properties and plain values on Qt objects, with one process-wide switch that makes
 * changes land at once. A new ease or tween first stops the one running for the same target and
 * name, so the latest call takes over; reveal uses ease to open or close a widget by its maximum
 * height.
 */
#include "TessarinUI/Kit/Animation.h"

#include <QEasingCurve>
#include <QObject>
#include <QPropertyAnimation>
#include <QVariantAnimation>
#include <QWidget>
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

void ease(QObject* target, const QByteArray& property, const QVariant& to, int milliseconds, Curve curve,
          const std::function<void()>& finished) {
    if (!target)
        return;
    for (auto* running : target->findChildren<QPropertyAnimation*>(Qt::FindDirectChildrenOnly))
        if (running->targetObject() == target && running->propertyName() == property)
            running->stop();
    // Here the callback runs before ease returns, so callers must be ready for that.
    if (!enabled() || milliseconds <= 0) {
        target->setProperty(property.constData(), to);
        if (finished)
            finished();
        return;
    }
    // No start value is set, so the animation begins at the property's present value, even halfway
    // through a stopped one. A stopped one does not emit finished, so its callback is dropped.
    auto* animation = new QPropertyAnimation(target, property, target);
    animation->setDuration(milliseconds);
    animation->setEasingCurve(curve == Curve::easeOut ? QEasingCurve::OutQuad : QEasingCurve::InOutQuad);
    animation->setEndValue(to);
    if (finished)
        QObject::connect(animation, &QAbstractAnimation::finished, target, finished);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void tween(QObject* owner, const QByteArray& name, const QVariant& from, const QVariant& to, int milliseconds,
           Curve curve, const std::function<void(const QVariant&)>& step) {
    // The name keeps tweens apart: different names run side by side on one owner.
    const QString key = QString::fromLatin1("tween:" + name);
    for (auto* running : owner->findChildren<QVariantAnimation*>(key, Qt::FindDirectChildrenOnly))
        running->stop();
    if (!enabled() || milliseconds <= 0) {
        step(to);
        return;
    }
    auto* animation = new QVariantAnimation(owner);
    animation->setObjectName(key);
    animation->setDuration(milliseconds);
    animation->setEasingCurve(curve == Curve::easeOut ? QEasingCurve::OutQuad : QEasingCurve::InOutQuad);
    animation->setStartValue(from);
    animation->setEndValue(to);
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner, step);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void reveal(QWidget* widget, bool shown, int milliseconds, Curve curve,
            const std::function<void()>& settled) {
    static const char* const goal = "revealShown";
    // The goal is remembered on the widget. Repeating it returns without calling settled, and the
    // first call has no earlier goal and so takes no time.
    const QVariant last = widget->property(goal);
    if (last.isValid() && last.toBool() == shown)
        return;
    widget->setProperty(goal, shown);
    // Pins the limit to the present height, so the ease starts from what is visible and not from
    // Qt's huge default maximum.
    widget->setMaximumHeight(widget->isHidden() ? 0 : widget->height());
    if (shown)
        widget->show();
    // Lifting the limit once open lets the content grow later.
    ease(widget, "maximumHeight", shown ? widget->sizeHint().height() : 0, last.isValid() ? milliseconds : 0,
         curve, [widget, shown, settled] {
             if (shown)
                 widget->setMaximumHeight(QWIDGETSIZE_MAX);
             else
                 widget->hide();
             if (settled)
                 settled();
         });
}

} // namespace tessarin::Animation
