#include "TessarinCore/Picture/JpegEnd.h"

#include <QFile>

#include <algorithm>

namespace tessarin {

namespace {

constexpr qint64 tailChunk = qint64(64) << 10;

// Where the first scan's header begins, walking the segments from the start of image; -1 if none.
qint64 firstScanAt(QFile& file) {
    char marker[4];
    if (file.read(marker, 2) != 2 || quint8(marker[0]) != 0xFF || quint8(marker[1]) != 0xD8)
        return -1;
    for (;;) {
        const qint64 at = file.pos();
        if (file.read(marker, 2) != 2 || quint8(marker[0]) != 0xFF)
            return -1;
        const quint8 kind = quint8(marker[1]);
        if (kind == 0xFF) { // fill byte before a marker
            file.seek(at + 1);
            continue;
        }
        if (kind == 0xDA)
            return at;
        if (kind == 0x01 || (kind >= 0xD0 && kind <= 0xD7)) // markers without a length
            continue;
        if (kind == 0xD9 || file.read(marker, 2) != 2)
            return -1;
        const qint64 length = (quint8(marker[0]) << 8) | quint8(marker[1]);
        if (length < 2 || !file.seek(at + 2 + length))
            return -1;
    }
}

} // namespace

bool jpegEndsWhole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 scan = firstScanAt(file);
    if (scan < 0)
        return false;
    // Read back from the end: the end marker is the last one, trailers after it are rarely long.
    for (qint64 end = file.size(); end > scan + 2;) {
        const qint64 start = std::max(scan + 2, end - tailChunk);
        // One byte of overlap keeps a marker split across two chunks.
        if (!file.seek(start))
            return false;
        const QByteArray bytes = file.read(std::min(end + 1, file.size()) - start);
        if (bytes.contains(QByteArray::fromHex("ffd9")))
            return true;
        end = start;
    }
    return false;
}

} // namespace tessarin
