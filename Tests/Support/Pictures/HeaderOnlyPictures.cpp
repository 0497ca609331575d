/*
 * Builds picture files in memory whose headers can claim any size while little or no pixel data
 * follows, and small whole TIFFs beside them. The JPEG comes from Qt's writer and is then patched
 * and cut; PNG and TIFF are put together byte by byte. Both of those share the byte-order helpers
 * and a cut zlib stream.
 */
#include "Pictures/HeaderOnlyPictures.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <array>

namespace tessarin::test {

namespace {

// Only the low `size` bytes are kept: 3000 in two bytes is 0B B8, but 70000 would come out as
// 4464.
QByteArray bigEndian(quint32 value, int size) {
    QByteArray out;
    for (int i = size - 1; i >= 0; --i)
        out += char((value >> (8 * i)) & 0xFF);
    return out;
}

QByteArray littleEndian(quint32 value, int size) {
    QByteArray out;
    for (int i = 0; i < size; ++i)
        out += char((value >> (8 * i)) & 0xFF);
    return out;
}

quint32 crc32(const QByteArray& bytes) {
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            // Each table entry is the CRC of one byte value, worked out bit by bit once; the loop
            // below then takes a whole byte at a time.
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char byte : bytes)
        c = table[(c ^ quint8(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// The first bytes of a zlib stream of zeros, as a compressor starts it.
QByteArray zlibStart() {
    // qCompress puts a four-byte length before the zlib stream, which the file formats do not
    // have, so it is dropped.
    return qCompress(QByteArray(4096, '\0')).mid(4).left(12);
}

} // namespace

QByteArray headerOnlyJpeg(int width, int height, bool progressive, bool gray) {
    QImage image(16, 16, gray ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    image.fill(QColor(120, 90, 60));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    // The frame header's height and width, then the file cut a few bytes into its first scan.
    const qsizetype frame = bytes.indexOf(QByteArray::fromHex(progressive ? "ffc2" : "ffc0"));
    // After the two-byte marker come a two-byte length and one byte of precision, so the height
    // starts at offset 5, with the width behind it.
    bytes.replace(frame + 5, 4, bigEndian(quint32(height), 2) + bigEndian(quint32(width), 2));
    const qsizetype scan = bytes.indexOf(QByteArray::fromHex("ffda"));
    // The length counts its own two bytes but not the marker: a scan header of length 12 takes 14
    // bytes. Eight bytes of the data behind it are kept.
    const qsizetype scanHeader = 2 + ((quint8(bytes[scan + 2]) << 8) | quint8(bytes[scan + 3]));
    return bytes.left(scan + scanHeader + 8);
}

QByteArray headerOnlyPng(int width, int height) {
    const auto chunk = [](const char type[4], const QByteArray& data) {
        const QByteArray typed = QByteArray(type, 4) + data;
        // The length counts the data alone, while the checksum covers the type as well.
        return bigEndian(quint32(data.size()), 4) + typed + bigEndian(crc32(typed), 4);
    };
    const QByteArray header = bigEndian(quint32(width), 4) + bigEndian(quint32(height), 4) +
                              QByteArray::fromHex("0802000000"); // 8-bit RGB, not interlaced
    return QByteArray::fromHex("89504e470d0a1a0a") + chunk("IHDR", header) + chunk("IDAT", zlibStart());
}

namespace {

QByteArray tiffOf(int width, int height, int bitsPerSample, const QByteArray& strip, bool ifdLoop) {
    struct Entry {
        quint16 tag, type;
        quint32 count, value;
    };
    constexpr quint16 shortType = 3, longType = 4;
    constexpr quint32 ifdAt = 8, entries = 10;
    // The directory starts at 8 and takes 2 + 120 + 4 bytes, so the sample sizes lie at 134 and
    // the strip at 140. Adding an entry means raising `entries`, from which both offsets follow.
    const quint32 samplesAt = ifdAt + 2 + entries * 12 + 4;
    const quint32 stripAt = samplesAt + 6;
    // TIFF wants entries in ascending tag order. Three 16-bit sample sizes do not fit the
    // four-byte value field, so tag 258 holds their offset; a single short fits, its low bytes
    // first.
    const Entry table[entries] = {
        {256, longType, 1, quint32(width)},
        {257, longType, 1, quint32(height)},
        {258, shortType, 3, samplesAt},
        {259, shortType, 1, 8}, // deflate
        {262, shortType, 1, 2}, // RGB
        {273, longType, 1, stripAt},
        {277, shortType, 1, 3},
        {278, longType, 1, quint32(height)},
        {279, longType, 1, quint32(strip.size())},
        {284, shortType, 1, 1},
    };
    QByteArray out = QByteArray("II*\0", 4) + littleEndian(ifdAt, 4) + littleEndian(entries, 2);
    for (const Entry& e : table)
        out += littleEndian(e.tag, 2) + littleEndian(e.type, 2) + littleEndian(e.count, 4) +
               littleEndian(e.value, 4);
    // Zero ends the chain of directories; with `ifdLoop` the directory names itself as the next
    // one.
    out += littleEndian(ifdLoop ? ifdAt : 0, 4);
    for (int band = 0; band < 3; ++band)
        out += littleEndian(quint32(bitsPerSample), 2);
    return out + strip;
}

} // namespace

QByteArray headerOnlyTiff(int width, int height) {
    return tiffOf(width, height, 8, zlibStart(), false);
}

QByteArray wholeTiff(int width, int height, int bitsPerSample, bool ifdLoop) {
    // The first cast makes the whole product qsizetype, not int. Samples under 8 bits are counted
    // as 8: 10 × 10 pixels give 300 bytes at 1 or 8 bits and 600 at 16.
    const qsizetype bytes = qsizetype(width) * height * 3 * std::max(bitsPerSample, 8) / 8;
    return tiffOf(width, height, bitsPerSample, qCompress(QByteArray(bytes, '\0')).mid(4), ifdLoop);
}

} // namespace tessarin::test
