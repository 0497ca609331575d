/*
 * Wraps bytes in stored blocks, each a four-byte magic, a little-endian size and the raw bytes,
 * and closes with an end magic. Reading walks the same layout and gives either the whole data or
 * nothing.
 */
#include "TessarinCore/Compression/LzfseStream.h"

#include <QtEndian>

namespace tessarin::LzfseStream {

namespace {

constexpr char storedMagic[] = "bvx-";
constexpr char endMagic[] = "bvx$";
constexpr qsizetype magicSize = 4;
// A stored block's size is a 32-bit count; large data is cut into blocks well below that.
constexpr qsizetype blockLimit = 1 << 30;

} // namespace

QByteArray write(const QByteArray& data) {
    QByteArray stream;
    // Room for all block headers and the end magic: 5 bytes of data take 4 + 4 + 5 + 4 = 17. Empty
    // data writes the end magic alone.
    stream.reserve(data.size() + 8 * (data.size() / blockLimit + 1) + magicSize);
    for (qsizetype at = 0; at < data.size(); at += blockLimit) {
        const qsizetype size = std::min(blockLimit, data.size() - at);
        stream.append(storedMagic, magicSize);
        char count[4];
        qToLittleEndian<quint32>(quint32(size), count);
        stream.append(count, 4);
        stream.append(data.constData() + at, size);
    }
    stream.append(endMagic, magicSize);
    return stream;
}

std::optional<QByteArray> read(const QByteArray& stream) {
    QByteArray data;
    qsizetype at = 0;
    while (stream.size() - at >= magicSize) {
        const QByteArray magic = stream.mid(at, magicSize);
        at += magicSize;
        // The end magic finishes the stream, and bytes after it are ignored.
        if (magic == endMagic)
            return data;
        if (magic != storedMagic || stream.size() - at < 4)
            return std::nullopt;
        const quint32 size = qFromLittleEndian<quint32>(stream.constData() + at);
        at += 4;
        // Checked before the append, so a size larger than what is left never reads past the
        // stream.
        if (stream.size() - at < qsizetype(size))
            return std::nullopt;
        data.append(stream.constData() + at, size);
        at += size;
    }
    // Running out of bytes before an end magic counts as a cut-off stream, even if the blocks so
    // far were whole.
    return std::nullopt;
}

} // namespace tessarin::LzfseStream
