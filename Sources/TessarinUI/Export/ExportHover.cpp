/*
 * Each change of the open list goes through setListed, which emits changed only when the id or the
 * pin differs. The timers are not cancelled; they compare the id they captured with the state at
 * firing.
 */
#include "TessarinUI/Export/ExportHover.h"

#include <QPointer>
#include <QTimer>

namespace tessarin {

void ExportHover::thumb(qint64 id, bool inside, bool hasParts) {
    if (!inside) {
        if (onThumb == id)
            onThumb.reset();
        closeSoon();
        return;
    }
    onThumb = id;
    if (!hasParts)
        return;
    QTimer::singleShot(openDelayMs, this, [this, id] {
        if (onThumb == id && !onList && !pinned_)
            setListed(id, false);
    });
}

void ExportHover::closeSoon() {
    const std::optional<qint64> was = listed_;
    // Besides the pointer and pin checks, the list must still be the one open when the wait began,
    // so an old timer cannot close another object's list.
    QTimer::singleShot(closeDelayMs, this, [this, was] {
        if (!pinned_ && listed_ == was && !onList && onThumb != was)
            setListed(std::nullopt, false);
    });
}

void ExportHover::pin(qint64 id) {
    if (pinned_ && listed_ == id)
        setListed(std::nullopt, false);
    else
        setListed(id, true);
}

void ExportHover::setOnList(bool on) {
    onList = on;
    if (!on)
        closeSoon();
}

void ExportHover::close() {
    setListed(std::nullopt, false);
}

void ExportHover::setListed(std::optional<qint64> id, bool pinned) {
    if (listed_ == id && pinned_ == pinned)
        return;
    listed_ = id;
    pinned_ = pinned;
    emit changed();
}

} // namespace tessarin
