/*
 * Turns sudden changes of thumbnail lighting and run marks into eased ones. A setter records where
 * each value starts and where it should end, then an animation running from 0 to 1 moves the shown
 * maps between the two and calls the owner's callback at each step. The getters for look and
 * opacity read those shown maps, and an eased change starts from them, so an interrupted ease goes
 * on without a jump.
 */
#include "TessarinUI/Export/ExportThumbLooks.h"

#include <QEasingCurve>
#include <QVariantAnimation>

namespace tessarin {

namespace {

double thumbLookBlend(double from, double to, double t) {
    return from + (to - from) * t;
}

QVariantAnimation* thumbLookEase(int milliseconds, QObject* parent) {
    auto* ease = new QVariantAnimation(parent);
    ease->setDuration(milliseconds);
    ease->setEasingCurve(QEasingCurve::OutCubic);
    ease->setStartValue(0.0);
    ease->setEndValue(1.0);
    return ease;
}

} // namespace

ExportThumbLooks::ExportThumbLooks(std::function<void()> changed, QObject* parent)
    : QObject(parent), changed_(std::move(changed)), lookEase_(thumbLookEase(lightingMs, this)),
      markEase_(thumbLookEase(markFadeMs, this)) {
    connect(lookEase_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const double t = value.toDouble();
        for (const auto& [id, to] : to_) {
            // at() relies on setLooks giving from_ and to_ the same ids.
            const ExportThumbLook& from = from_.at(id);
            // The target's colour counts only while it is lit. Going from lit 1 to 0, t = 0.25
            // gives 0.75, still drawn in the old colour.
            shown_[id] = ExportThumbLook{
                thumbLookBlend(from.lit, to.lit, t), thumbLookBlend(from.unlit, to.unlit, t),
                thumbLookBlend(from.border, to.border, t), to.lit > 0 ? to.color : from.color};
        }
        changed_();
    });
    connect(markEase_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const double t = value.toDouble();
        for (const auto& [id, to] : markTo_)
            markShown_[id] = thumbLookBlend(markFrom_.at(id), to, t);
        changed_();
    });
}

void ExportThumbLooks::setLooks(const std::map<qint64, ExportThumbLook>& targets, bool eased) {
    // Compared with the targets rather than what shows, so repeating the same looks during an ease
    // does not restart it.
    if (targets == to_)
        return;
    lookEase_->stop();
    std::map<qint64, ExportThumbLook> from;
    for (const auto& [id, target] : targets) {
        const auto shown = shown_.find(id);
        from[id] = eased && shown != shown_.end() ? shown->second : target;
    }
    from_ = std::move(from);
    to_ = targets;
    // Replacing the whole map also drops thumbnails that are no longer among the targets, without
    // a fade.
    shown_ = from_;
    if (eased && from_ != to_)
        lookEase_->start();
    else
        shown_ = to_;
    changed_();
}

void ExportThumbLooks::setMarks(const std::map<qint64, LightOrPending>& marks, bool eased) {
    std::map<qint64, double> to;
    for (const auto& [id, light] : marks) {
        to[id] = 1;
        lights_[id] = light;
    }
    // A mark that goes away fades out in the light it had.
    for (const auto& [id, opacity] : markShown_)
        if (!to.count(id) && opacity > 0)
            to[id] = 0;
    if (to == markTo_)
        return;
    markEase_->stop();
    markFrom_.clear();
    for (const auto& [id, target] : to) {
        const auto shown = markShown_.find(id);
        // A mark withdrawn at opacity 0.4 starts there and heads for 0, so t = 0.5 shows 0.2. One
        // not shown before starts at 0.
        markFrom_[id] = eased ? (shown != markShown_.end() ? shown->second : 0.0) : target;
    }
    markTo_ = std::move(to);
    markShown_ = markFrom_;
    if (eased && markFrom_ != markTo_)
        markEase_->start();
    else
        markShown_ = markTo_;
    changed_();
}

ExportThumbLook ExportThumbLooks::look(qint64 id) const {
    const auto shown = shown_.find(id);
    return shown != shown_.end() ? shown->second : ExportThumbLook{};
}

std::optional<LightOrPending> ExportThumbLooks::markLight(qint64 id) const {
    const auto light = lights_.find(id);
    // The stored light outlives its mark, so the opacity decides whether there is still one to
    // report.
    if (light == lights_.end() || markOpacity(id) <= 0)
        return std::nullopt;
    return light->second;
}

double ExportThumbLooks::markOpacity(qint64 id) const {
    const auto shown = markShown_.find(id);
    return shown != markShown_.end() ? shown->second : 0.0;
}

} // namespace tessarin
