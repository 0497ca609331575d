/*
 * Finds the bit depth by walking a TIFF directory tree through a ByteSource, so a file on disk and
 * a buffer in memory take the same path. read looks at the first bytes and sends the source either
 * to raf, which follows a pointer to a TIFF further in, or to a TIFF at offset 0. Tiff::at fixes
 * base and byte order, ifds collects the directories, and the depth is then picked from their
 * entries. Data that is missing or implausible ends in an empty optional.
 */
#include "TessarinCore/Assessment/RawBitDepth.h"

#include <QFile>

#include <algorithm>

namespace tessarin::RawBitDepth {

namespace {

constexpr std::uint16_t imageWidth = 256;
constexpr std::uint16_t bitsPerSample = 258;
constexpr std::uint16_t photometric = 262;
constexpr std::uint16_t subIfds = 330;
constexpr std::uint16_t fujiRawDirectory = 0xF000;
constexpr std::uint16_t fujiBitsPerSample = 0xF003;
constexpr std::uint32_t cfa = 32803;
constexpr std::uint32_t linearRaw = 34892;
// Together with the visited list, this bounds the work on a damaged file whose directories point
// at one another.
constexpr std::size_t maxDirectories = 64;

// Borrows the file, which must be open and outlive this object. A read moves the file's position,
// so bytes seeks before it reads.
class FileBytes final : public ByteSource {
public:
    explicit FileBytes(QFile& file) : file_(file) {}
    QByteArray bytes(qint64 offset, qint64 count) const override {
        if (offset < 0 || count <= 0 || !file_.seek(offset))
            return {};
        return file_.read(count);
    }

private:
    QFile& file_;
};

// A depth outside 8 to 16 counts as no answer.
bool plausibleBits(std::uint32_t bits) {
    return bits >= 8 && bits <= 16;
}

} // namespace

QByteArray DataBytes::bytes(qint64 offset, qint64 count) const {
    if (offset < 0 || count <= 0 || offset >= data_.size())
        return {};
    // Clipped at the end of the data: 4 bytes asked for at offset 8 of 10 give 2. Callers
    // therefore compare the size they got with the size they need.
    return data_.mid(offset, std::min(count, data_.size() - offset));
}

std::optional<Tiff> Tiff::at(const ByteSource& source, qint64 base) {
    if (base < 0)
        return std::nullopt;
    const QByteArray header = source.bytes(base, 8);
    if (header.size() < 8 || (header[0] != 'I' && header[0] != 'M') || header[1] != header[0])
        return std::nullopt;
    // A temporary Tiff, built just to read the header fields in the right byte order before the
    // first directory's offset is known.
    const Tiff probe(source, base, header[0] == 'I', 0);
    const std::uint16_t magic = probe.u16(header, 2);
    if (magic != 42 && magic != 0x4F52 && magic != 0x5352)
        return std::nullopt;
    return Tiff(source, base, probe.littleEndian_, probe.u32(header, 4));
}

// Does not check the range: the caller must know that at + 1 lies inside the block. The casts stop
// bytes of 0x80 and above from being sign-extended where char is signed. Bytes 2A 00 give 42 when
// little-endian.
std::uint16_t Tiff::u16(const QByteArray& block, qsizetype at) const {
    const auto b0 = std::uint8_t(block[at]), b1 = std::uint8_t(block[at + 1]);
    return littleEndian_ ? std::uint16_t(b0 | b1 << 8) : std::uint16_t(b0 << 8 | b1);
}

std::uint32_t Tiff::u32(const QByteArray& block, qsizetype at) const {
    const std::uint32_t lo = u16(block, littleEndian_ ? at : at + 2);
    const std::uint32_t hi = u16(block, littleEndian_ ? at + 2 : at);
    return hi << 16 | lo;
}

std::optional<Directory> Tiff::ifd(std::uint32_t offset) const {
    if (offset == 0)
        return std::nullopt;
    const qint64 position = base_ + offset;
    const QByteArray count = source_->bytes(position, 2);
    if (count.size() < 2)
        return std::nullopt;
    const int n = u16(count, 0);
    if (n == 0 || n > 1000)
        return std::nullopt;
    // Twelve bytes per entry plus the four-byte offset of the next directory: 3 entries need 40
    // bytes.
    const QByteArray block = source_->bytes(position + 2, qint64(n) * 12 + 4);
    if (block.size() < qsizetype(n) * 12 + 4)
        return std::nullopt;
    Directory directory;
    for (int i = 0; i < n; ++i) {
        const qsizetype entry = qsizetype(i) * 12;
        const std::uint16_t tag = u16(block, entry);
        const std::uint16_t type = u16(block, entry + 2);
        const std::uint32_t valueCount = u32(block, entry + 4);
        // Type 3 holds 16-bit values, 4 and 13 hold 32-bit ones. Other types are skipped without
        // giving up the directory, and the count limit keeps one read within 16 KB.
        if ((type != 3 && type != 4 && type != 13) || valueCount < 1 || valueCount > 4096)
            continue;
        const int size = type == 3 ? 2 : 4;
        const qint64 length = qint64(valueCount) * size;
        QByteArray values;
        // Values of up to four bytes sit in the entry itself. Two 16-bit values fit; three take 6
        // bytes, so the field is then an offset from the base.
        if (length <= 4) {
            values = block.mid(entry + 8, 4);
        } else {
            values = source_->bytes(base_ + u32(block, entry + 8), length);
            if (values.size() != length)
                continue;
        }
        std::vector<std::uint32_t>& list = directory.entries[tag];
        // If a tag occurs twice, the later entry replaces the earlier.
        list.clear();
        for (std::uint32_t k = 0; k < valueCount; ++k)
            list.push_back(size == 2 ? u16(values, qsizetype(k) * 2) : u32(values, qsizetype(k) * 4));
    }
    directory.next = u32(block, qsizetype(n) * 12);
    return directory;
}

void Tiff::walk(std::uint32_t offset, int depth, std::vector<std::uint32_t>& visited,
                std::vector<Directory>& result) const {
    while (offset > 0) {
        // The list is shared by the whole recursion, so a directory reached by two routes is
        // reported once and a loop ends.
        if (std::find(visited.begin(), visited.end(), offset) != visited.end() ||
            visited.size() >= maxDirectories)
            return;
        const std::optional<Directory> directory = ifd(offset);
        if (!directory)
            return;
        visited.push_back(offset);
        result.push_back(*directory);
        // The starting chain has depth 0, so sub-directories are followed down to depth 3.
        if (depth <= 2)
            if (const auto children = directory->entries.find(subIfds); children != directory->entries.end())
                for (std::uint32_t child : children->second)
                    walk(child, depth + 1, visited, result);
        offset = directory->next;
    }
}

std::vector<Directory> Tiff::ifds(std::uint32_t first) const {
    std::vector<std::uint32_t> visited;
    std::vector<Directory> result;
    walk(first, 0, visited, result);
    return result;
}

std::optional<int> Tiff::rawBitsPerSample() const {
    std::optional<std::uint32_t> bits;
    std::uint32_t width = 0;
    for (const Directory& directory : ifds(firstIfd_)) {
        const auto kind = directory.entries.find(photometric);
        const auto sample = directory.entries.find(bitsPerSample);
        if (kind == directory.entries.end() || kind->second.empty() ||
            (kind->second.front() != cfa && kind->second.front() != linearRaw) ||
            sample == directory.entries.end() || sample->second.empty())
            continue;
        const auto w = directory.entries.find(imageWidth);
        const std::uint32_t candidateWidth =
            w != directory.entries.end() && !w->second.empty() ? w->second.front() : 0;
        // The widest raw directory wins, and the first one on a tie; a missing width counts as 0.
        // With 14 bits at width 4000 and 12 bits at width 6000 the answer is 12. Plausibility is
        // tested after the choice, so a bad value in the widest directory gives none.
        if (!bits || candidateWidth > width) {
            bits = sample->second.front();
            width = candidateWidth;
        }
    }
    if (bits && plausibleBits(*bits))
        return int(*bits);
    return std::nullopt;
}

std::optional<int> raf(const ByteSource& source) {
    const QByteArray pointer = source.bytes(100, 4);
    if (pointer.size() < 4)
        return std::nullopt;
    // This pointer is big-endian whatever byte order the TIFF behind it uses.
    const qint64 base = qint64(std::uint8_t(pointer[0])) << 24 | std::uint8_t(pointer[1]) << 16 |
                        std::uint8_t(pointer[2]) << 8 | std::uint8_t(pointer[3]);
    const std::optional<Tiff> tiff = Tiff::at(source, base);
    if (!tiff)
        return std::nullopt;
    for (const Directory& directory : tiff->ifds(tiff->firstIfd())) {
        const auto fuji = directory.entries.find(fujiRawDirectory);
        if (fuji == directory.entries.end() || fuji->second.empty())
            continue;
        // The entry's value is itself the offset of a directory, relative to the same base.
        for (const Directory& inner : tiff->ifds(fuji->second.front())) {
            const auto bits = inner.entries.find(fujiBitsPerSample);
            if (bits != inner.entries.end() && !bits->second.empty() && plausibleBits(bits->second.front()))
                return int(bits->second.front());
        }
    }
    return std::nullopt;
}

std::optional<int> read(const ByteSource& source) {
    const QByteArray head = source.bytes(0, 16);
    if (head.size() < 16)
        return std::nullopt;
    if (head.startsWith("FUJIFILMCCD-RAW"))
        return raf(source);
    const std::optional<Tiff> tiff = Tiff::at(source, 0);
    return tiff ? tiff->rawBitsPerSample() : std::nullopt;
}

std::optional<int> read(const QByteArray& data) {
    return read(DataBytes(data));
}

std::optional<int> read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return read(FileBytes(file));
}

} // namespace tessarin::RawBitDepth
