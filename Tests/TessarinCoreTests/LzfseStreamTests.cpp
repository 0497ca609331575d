/*
 * Checks the bytes LzfseStream writes around an uncompressed payload and which streams its reader
 * refuses.
 */
#include "TessarinCore/Compression/LzfseStream.h"

#include <gtest/gtest.h>

using namespace tessarin;

TEST(LzfseStream, StoredBlocksReadBackAndForeignOrBrokenStreamsGiveNothing) {
    // This text is 31 bytes long, so its size fits the lowest size byte and the other three are
    // zero.
    const QByteArray json = R"({"white":0.25,"focusKey":"abc"})";
    const QByteArray stream = LzfseStream::write(json);
    // A stored block: magic, the little-endian size, the bytes; then the end of the stream.
    EXPECT_EQ(stream, QByteArray("bvx-") + char(json.size()) + QByteArray(3, '\0') + json + "bvx$");
    EXPECT_EQ(LzfseStream::read(stream), json);
    EXPECT_EQ(LzfseStream::read(LzfseStream::write({})), QByteArray());

    // Cut to 12 bytes, the stream keeps its 8 header bytes and 4 of the 31 announced.
    const struct Case {
        const char* why;
        QByteArray stream;
    } refused[] = {
        {"no end", stream.chopped(4)},
        {"a block cut short", stream.left(12)},
        {"a compressed block", QByteArray("bvx2") + stream.mid(4)},
        {"zlib data", qCompress(json)},
        {"empty", QByteArray()},
    };
    for (const Case& c : refused)
        EXPECT_FALSE(LzfseStream::read(c.stream)) << c.why;
}
