/*
 * Builds tiny TIFF structures in memory and checks which bit depth RawBitDepth reads from them.
 * TiffBuilder turns a list of directories, linked to each other by index, into bytes with real
 * offsets; the tests vary the links, byte order, header and entries. Most go through read, which
 * gives a depth or nothing, while a few open the Tiff directly to see which directories and
 * entries its walk keeps.
 */
#include "TessarinCore/Assessment/RawBitDepth.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessarin;

namespace {

// One directory entry. Values are held as 32 bits whatever the type; the builder writes type 3
// with two bytes a value and the others with four.
struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    std::vector<std::uint32_t> values;
};

struct Ifd {
    std::vector<Entry> entries;
    std::vector<int> children; // indices of sub-directories, written as tag 330
    int next = -1;             // index of the next directory in the chain
};

// Lays out a TIFF structure: header, directories one after another, then out-of-line values.
class TiffBuilder {
public:
    explicit TiffBuilder(bool littleEndian = true) : little_(littleEndian) {}

    // Works in two passes, because a directory may point to a later one or to itself: every offset
    // has to be known before the first byte is written. The list is taken by value since entries
    // are added to it.
    QByteArray build(std::vector<Ifd> ifds, std::uint16_t magic = 42) const {
        std::vector<std::uint32_t> offsets;
        std::uint32_t at = 8;
        for (Ifd& ifd : ifds) {
            // Added before the size is worked out, so the entry's 12 bytes are counted. Its values
            // stay empty until the offsets are known.
            if (!ifd.children.empty())
                ifd.entries.push_back({330, 4, {}});
            offsets.push_back(at);
            // A directory is a 2-byte count, 12 bytes an entry and a 4-byte link. With three
            // entries that is 2 + 36 + 4 = 42, so after the 8-byte header the next one starts at
            // 50. After the loop, at is where the out-of-line values begin.
            at += 2 + 12 * std::uint32_t(ifd.entries.size()) + 4;
        }
        QByteArray out;
        out += little_ ? "II" : "MM";
        put16(out, magic);
        put32(out, ifds.empty() ? 0 : offsets[0]);
        QByteArray data;
        for (std::size_t i = 0; i < ifds.size(); ++i) {
            put16(out, std::uint16_t(ifds[i].entries.size()));
            for (Entry entry : ifds[i].entries) {
                if (entry.tag == 330)
                    for (int child : ifds[i].children)
                        entry.values.push_back(offsets[child]);
                const int size = entry.type == 3 ? 2 : 4;
                QByteArray values;
                for (std::uint32_t v : entry.values)
                    size == 2 ? put16(values, std::uint16_t(v)) : put32(values, v);
                put16(out, entry.tag);
                put16(out, entry.type);
                put32(out, std::uint32_t(entry.values.size()));
                // TIFF keeps values of up to four bytes in the entry itself, padded at the end,
                // and otherwise an offset to them. One 16-bit value fits; the preview's three take
                // six bytes and go out of line.
                if (values.size() <= 4) {
                    out += values + QByteArray(4 - values.size(), '\0');
                } else {
                    put32(out, at + std::uint32_t(data.size()));
                    data += values;
                }
            }
            // Zero ends the chain, since no directory can start inside the header.
            put32(out, ifds[i].next < 0 ? 0 : offsets[ifds[i].next]);
        }
        return out + data;
    }

private:
    void put16(QByteArray& out, std::uint16_t v) const {
        little_ ? out.append(char(v & 0xFF)).append(char(v >> 8))
                : out.append(char(v >> 8)).append(char(v & 0xFF));
    }
    void put32(QByteArray& out, std::uint32_t v) const {
        // The halves swap places along with the bytes within them, so big-endian output has the
        // highest byte first.
        little_ ? (put16(out, v & 0xFFFF), put16(out, v >> 16))
                : (put16(out, v >> 16), put16(out, v & 0xFFFF));
    }
    bool little_;
};

// Entries 256, 258 and 262 are TIFF's width, bits per sample and photometric interpretation. The
// last is what sets this apart from the preview, whose directory has the same three tags.
Ifd rawImage(std::uint32_t width, std::uint32_t bits, std::uint32_t kind = 32803) {
    return {{{256, 4, {width}}, {258, 3, {bits}}, {262, 3, {kind}}}, {}, -1};
}

Ifd preview() {
    return {{{256, 4, {160}}, {258, 3, {8, 8, 8}}, {262, 3, {2}}}, {}, -1};
}

} // namespace

TEST(RawBitDepthTest, RawImageInSubDirectoryBesidePreview) {
    // The raw image can be reached only through the preview's sub-directory entry, and the
    // preview's own 8 bits must not be the answer.
    Ifd root = preview();
    root.children = {1};
    for (bool little : {true, false})
        EXPECT_EQ(RawBitDepth::read(TiffBuilder(little).build({root, rawImage(6000, 14)})), 14) << little;
}

TEST(RawBitDepthTest, WidestRawImageWins) {
    Ifd first = rawImage(4000, 12);
    first.next = 1;
    EXPECT_EQ(RawBitDepth::read(TiffBuilder().build({first, rawImage(6000, 14)})), 14);
    // At equal widths the first image keeps its place, so the answer is 12 and not 14.
    EXPECT_EQ(RawBitDepth::read(TiffBuilder().build({first, rawImage(4000, 14)})), 12);
}

TEST(RawBitDepthTest, OnlyPlausibleBitsAnswer) {
    // 8 and 16 are accepted, 7 and 32 just outside them are not. The loop uses the second
    // photometric value that counts as raw.
    const std::vector<std::pair<std::uint32_t, std::optional<int>>> cases = {
        {32, std::nullopt}, {7, std::nullopt}, {8, 8}, {16, 16}};
    for (const auto& [bits, expected] : cases)
        EXPECT_EQ(RawBitDepth::read(TiffBuilder().build({rawImage(100, bits, 34892)})), expected) << bits;
    EXPECT_FALSE(RawBitDepth::read(TiffBuilder().build({preview()})));
}

TEST(RawBitDepthTest, RefusesOtherHeaders) {
    // The length is given because the text holds a zero byte, at which a plain C string would end
    // after three characters.
    EXPECT_FALSE(RawBitDepth::read(QByteArray("II*\0short", 9)));
    EXPECT_FALSE(RawBitDepth::read(TiffBuilder().build({rawImage(100, 14)}, 0x0055)));
    // A header number other than 42 can still be accepted: this one is, the one above is not.
    EXPECT_EQ(RawBitDepth::read(TiffBuilder().build({rawImage(100, 14)}, 0x4F52)), 14);
    QByteArray cr3(64, '\0');
    cr3.replace(4, 8, "ftypcrx ");
    EXPECT_FALSE(RawBitDepth::read(cr3));
}

TEST(RawBitDepthTest, LoopsAndLimitsEndTheWalk) {
    Ifd looping = preview();
    // The directory names itself as its successor. The walk has to notice the repeated offset and
    // list it once.
    looping.next = 0;
    const RawBitDepth::DataBytes loop(TiffBuilder().build({looping}));
    const auto tiff = RawBitDepth::Tiff::at(loop, 0);
    ASSERT_TRUE(tiff);
    EXPECT_EQ(tiff->ifds(tiff->firstIfd()).size(), 1u);

    std::vector<Ifd> chain;
    for (int i = 0; i < 70; ++i) {
        // Only the last of 70 directories holds a raw image. The walk stops after 64, so it is
        // never reached and there is no answer.
        chain.push_back(i == 69 ? rawImage(100, 14) : preview());
        chain.back().next = i + 1 < 70 ? i + 1 : -1;
    }
    const QByteArray longChain = TiffBuilder().build(chain);
    const RawBitDepth::DataBytes longSource(longChain);
    const auto longTiff = RawBitDepth::Tiff::at(longSource, 0);
    EXPECT_EQ(longTiff->ifds(longTiff->firstIfd()).size(), 64u);
    EXPECT_FALSE(RawBitDepth::read(longChain));
}

TEST(RawBitDepthTest, BadEntriesAreSkipped) {
    Ifd ifd = rawImage(100, 14);
    ifd.entries.push_back({300, 5, {1, 2}});                              // RATIONAL: not read
    ifd.entries.push_back({301, 3, {}});                                  // count 0
    ifd.entries.push_back({302, 4, std::vector<std::uint32_t>(4097, 1)}); // count above 4096
    const QByteArray bytes = TiffBuilder().build({ifd});
    const RawBitDepth::DataBytes source(bytes);
    const auto tiff = RawBitDepth::Tiff::at(source, 0);
    const auto directory = tiff->ifd(tiff->firstIfd());
    ASSERT_TRUE(directory);
    // Each bad entry is left out by itself; the directory and its good entries stay, so the depth
    // is still found below.
    EXPECT_FALSE(directory->entries.count(300));
    EXPECT_FALSE(directory->entries.count(301));
    EXPECT_FALSE(directory->entries.count(302));
    EXPECT_EQ(RawBitDepth::read(bytes), 14);
}

TEST(RawBitDepthTest, FujifilmRaf) {
    for (std::uint32_t bits : {14u, 0u}) {
        // The RAF's TIFF-like part: a directory pointing at Fujifilm's own directory.
        Ifd root{{{0xF000, 13, {}}}, {}, -1};
        Ifd fuji{{{0xF003, 4, {bits}}}, {}, -1};
        QByteArray tiff = TiffBuilder(false).build({root, fuji});
        // Patch the 0xF000 value with the second directory's offset (8 + 18).
        tiff[8 + 2 + 8] = 0;
        tiff[8 + 2 + 9] = 0;
        tiff[8 + 2 + 10] = 0;
        tiff[8 + 2 + 11] = char(8 + 18);
        // The entry was built without values, so its count is 0 and must become 1. It starts at
        // byte 10, after the header and the entry count; its own count ends at + 7 and its value
        // fills + 8 to + 11, high byte first. The first directory, with one entry, is 2 + 12 + 4 =
        // 18 bytes long.
        tiff[8 + 2 + 7] = 1;
        QByteArray raf("FUJIFILMCCD-RAW 0201");
        raf.resize(128, '\0');
        // Bytes 100 to 103 hold, high byte first, where the TIFF part begins: 128, the length the
        // header was padded to. Offsets inside that part count from its own start.
        raf[100] = 0;
        raf[101] = 0;
        raf[102] = 0;
        raf[103] = char(128);
        raf += tiff;
        // A stored depth of 0 gives no answer instead of a depth of zero.
        EXPECT_EQ(RawBitDepth::read(raf), bits == 14 ? std::optional<int>(14) : std::nullopt);
    }
}

TEST(RawBitDepthTest, ReadsFilesAndMissingFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath("IMG.DNG");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(TiffBuilder().build({rawImage(100, 12)}));
    // Closing flushes the bytes to disk before the path is read again.
    file.close();
    EXPECT_EQ(RawBitDepth::read(path), 12);
    // A file that cannot be opened gives no value, just like one without a raw image.
    EXPECT_FALSE(RawBitDepth::read(dir.filePath("missing.NEF")));
}
