#pragma once

#include <QObject>
#include <QtGlobal>
#include <optional>

namespace tessarin {

// When the parts list of a gallery thumbnail opens, stays open and closes: it opens after the pointer
// rests on a thumbnail with companions, closes a little after the pointer leaves both the thumbnail
// and the list, and stays while pinned by a click on the thumbnail's badges. The delayed steps check
// the state again when they fire, so stale ones do nothing.
class ExportHover : public QObject {
    Q_OBJECT
public:
    static constexpr int openDelayMs = 300;
    static constexpr int closeDelayMs = 350;

    using QObject::QObject;

    // The object whose list is open.
    std::optional<qint64> listed() const { return listed_; }
    bool pinned() const { return pinned_; }
    // Bookkeeping of where the pointer is; not announced.
    std::optional<qint64> onThumb;
    bool onList = false;

    // The pointer entered or left an object's thumbnail.
    void thumb(qint64 id, bool inside, bool hasParts);
    // A click on an object's badges: pins its list, or closes it when it is the pinned one.
    void pin(qint64 id);
    void closeSoon();
    // The pointer entered or left the open list.
    void setOnList(bool on);
    // The list's close button.
    void close();

signals:
    // `listed` or `pinned` changed.
    void changed();

private:
    void setListed(std::optional<qint64> id, bool pinned);

    std::optional<qint64> listed_;
    bool pinned_ = false;
};

} // namespace tessarin
