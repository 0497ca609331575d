#pragma once

#include "TessarinCore/Capture/CaptureMirror/LibrarySnapshot.h"

#include <QString>
#include <QtGlobal>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace tessarin {

// What the capture service prepared for the phone's view of the library, per measured object, valid
// while the object's content stamp stays the same. One per open library; a new memo has no entries
// and has not advanced. Safe from any thread; the lock is never held while pictures are made.
class MirrorMemo {
public:
    struct Pictures {
        std::optional<LibraryTrueScale> trueScale;
        // The object alone as a true-size piece, and the file of its picture.
        std::optional<std::pair<LibraryCanvasPiece, QString>> ar;
    };
    struct Entry {
        quint64 stamp = 0;
        std::optional<std::pair<double, double>> sizeMm;
        // None while waiting for the warm-up; made pictures may both be absent.
        std::optional<Pictures> pictures;
    };

    MirrorMemo() = default;
    MirrorMemo(const MirrorMemo&) = delete;
    MirrorMemo& operator=(const MirrorMemo&) = delete;

    // None when there is no entry or it was made for another stamp.
    std::optional<Entry> entry(qint64 id, quint64 stamp) const;
    void store(qint64 id, Entry entry);
    // (id, stamp) of the entries still without pictures, largest id first.
    std::vector<std::pair<qint64, quint64>> waiting() const;
    void keepOnly(const std::set<qint64>& ids);
    // Stores pictures made for a waiting entry, unless it changed or was filled meanwhile.
    bool fill(qint64 id, quint64 stamp, Pictures pictures);
    void advance();
    qint64 advanced() const;

private:
    mutable std::mutex lock_;
    std::map<qint64, Entry> entries_;
    qint64 advanced_ = 0;
};

} // namespace tessarin
