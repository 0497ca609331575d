#include "Pictures/PictureFixtures.h"
#include "TessarinCore/Seal/C2paStore.h"

#include <gtest/gtest.h>

#include <QJsonArray>

using namespace tessarin;

namespace {

// A small JPEG as most writers make it: SOI, then a JFIF APP0 segment of 16 bytes.
QByteArray jfifJpeg() {
    return test::filledPicture({16, 16}, QColor(120, 90, 60), "JPEG");
}

C2paStore::Signer fixedSigner() {
    C2paStore::Signer signer;
    signer.certificates = {QByteArray("certificate")};
    signer.sign = [](const QByteArray&) { return QByteArray(64, 's'); };
    return signer;
}

const QJsonObject sealDefinition{
    {"title", "A1.jpg"},
    {"assertions", QJsonArray{QJsonObject{{"label", "c2pa.actions.v2"}, {"data", QJsonObject{}}}}}};

} // namespace

TEST(C2paStore, AJpegWhoseMarkersAreDamagedIsNotSealed) {
    const QByteArray jpeg = jfifJpeg();
    ASSERT_EQ(jpeg.left(6), QByteArray::fromHex("ffd8ffe00010"));
    struct Case {
        const char* what;
        quint16 app0Length;
    };
    for (const Case& c : {Case{"no length", 0}, Case{"shorter than its own length field", 1},
                          Case{"ending inside the next segment", 17}, Case{"running past the end", 0xFFFF}}) {
        SCOPED_TRACE(c.what);
        QByteArray damaged = jpeg;
        damaged[4] = char(c.app0Length >> 8);
        damaged[5] = char(c.app0Length & 0xFF);
        EXPECT_THROW(C2paStore::sealed(damaged, C2paStore::Container::jpeg, sealDefinition, fixedSigner()),
                     Error);
    }
}

TEST(C2paStore, ASealedJpegHoldsItsStoreAfterTheJfifHeader) {
    const QByteArray jpeg = jfifJpeg();
    const QByteArray sealed =
        C2paStore::sealed(jpeg, C2paStore::Container::jpeg, sealDefinition, fixedSigner());
    const std::optional<QByteArray> store = C2paStore::manifestStore(sealed, C2paStore::Container::jpeg);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->mid(4, 4), "jumb");
    EXPECT_EQ(sealed.left(20), jpeg.left(20)) << "the JFIF header stays first";
    EXPECT_EQ(sealed.mid(20, 2), QByteArray::fromHex("ffeb"));
    EXPECT_TRUE(sealed.endsWith(jpeg.mid(20)));
}

TEST(C2paStore, AStoreIsReadOnlyFromWholeSegments) {
    // SOI, an APP11 segment claiming more bytes than the file has, then the end of the picture.
    const QByteArray cut = QByteArray::fromHex("ffd8ffeb0100") + "JP" + QByteArray::fromHex("000100000001") +
                           "jumb" + QByteArray::fromHex("ffd9");
    EXPECT_FALSE(C2paStore::manifestStore(cut, C2paStore::Container::jpeg));
    // An APP11 segment too short to hold its own header fields.
    const QByteArray tiny = QByteArray::fromHex("ffd8ffeb0004") + "JP" + QByteArray::fromHex("ffd9");
    EXPECT_FALSE(C2paStore::manifestStore(tiny, C2paStore::Container::jpeg));
}

namespace {

QByteArray bigEndian(quint32 value, int size) {
    QByteArray out;
    for (int i = size - 1; i >= 0; --i)
        out += char((value >> (8 * i)) & 0xFF);
    return out;
}

// A JUMBF superbox of the given type holding one filler box of `fill` bytes.
QByteArray jumbfBox(const char type[4], int fill) {
    const QByteArray description = C2paStore::jumbfType(type) + char(0x03) + QByteArray("other") + '\0';
    const QByteArray jumd = bigEndian(description.size() + 8, 4) + "jumd" + description;
    const QByteArray filler = bigEndian(fill + 8, 4) + "free" + QByteArray(fill, 'f');
    const QByteArray children = jumd + filler;
    return bigEndian(children.size() + 8, 4) + "jumb" + children;
}

// The box as APP11 segments of one instance, `room` bytes of box to a segment.
QByteArray segments(const QByteArray& box, quint16 instance, int room = 60000) {
    QByteArray out;
    quint32 sequence = 1;
    for (qsizetype offset = 0; offset < box.size(); offset += room) {
        const QByteArray chunk = (offset == 0 ? QByteArray() : box.left(8)) + box.mid(offset, room);
        out += QByteArray::fromHex("ffeb") + bigEndian(chunk.size() + 10, 2) + "JP" + bigEndian(instance, 2) +
               bigEndian(sequence++, 4) + chunk;
    }
    return out;
}

// The picture with the segments put right after its JFIF header, where cameras put theirs.
QByteArray withSegments(const QByteArray& jpeg, const QByteArray& app11) {
    return jpeg.left(20) + app11 + jpeg.mid(20);
}

} // namespace

// A phone's or camera's picture often carries Content Credentials of its own when it is sealed: the
// new store takes the place of the old, which no longer matches the file.
TEST(C2paStore, APictureThatCarriesAStoreOfItsOwnIsSealedAndReadBackAsTheNewStore) {
    for (const quint16 instance : {1, 2, 7}) {
        SCOPED_TRACE(instance);
        const QByteArray camera = withSegments(jfifJpeg(), segments(jumbfBox("c2pa", 90000), instance));
        const QByteArray sealed =
            C2paStore::sealed(camera, C2paStore::Container::jpeg, sealDefinition, fixedSigner());
        const std::optional<QByteArray> store = C2paStore::manifestStore(sealed, C2paStore::Container::jpeg);
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->contains("A1.jpg"));
        EXPECT_FALSE(store->contains("other"));
        EXPECT_FALSE(sealed.contains("other")) << "the new store replaces the camera's";
        EXPECT_TRUE(sealed.endsWith(jfifJpeg().mid(20)));
    }
    const QByteArray other = segments(jumbfBox("json", 100), 1);
    const QByteArray sealed = C2paStore::sealed(withSegments(jfifJpeg(), other), C2paStore::Container::jpeg,
                                                sealDefinition, fixedSigner());
    EXPECT_TRUE(sealed.contains(other)) << "a JUMBF box that is no store stays";
    EXPECT_TRUE(C2paStore::manifestStore(sealed, C2paStore::Container::jpeg));
}

TEST(C2paStore, TheStoreReadIsTheFirstWholeManifestStoreAmongTheBoxes) {
    const QByteArray store = jumbfBox("c2pa", 70000);
    const QByteArray other = jumbfBox("json", 100);
    const QByteArray store2 = segments(store, 3);
    // The same segments with the second one's sequence number skipping ahead.
    QByteArray skipped = store2;
    const qsizetype second = skipped.indexOf(QByteArray::fromHex("ffeb"), 2);
    skipped.replace(second + 8, 4, bigEndian(5, 4));
    struct Case {
        const char* what;
        QByteArray app11;
        std::optional<QByteArray> expected;
    };
    const std::vector<Case> cases = {
        {"one store in two segments", store2, store},
        {"another kind of box first, same instance", segments(other, 3) + store2, store},
        {"segments of two boxes interleaved",
         segments(store, 1, 40000).left(40012) + segments(other, 2) + segments(store, 1, 40000).mid(40012),
         store},
        {"only another kind of box", segments(other, 1), std::nullopt},
        {"a segment missing", store2.left(second), std::nullopt},
        {"a sequence that skips", skipped, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(C2paStore::manifestStore(withSegments(jfifJpeg(), c.app11), C2paStore::Container::jpeg),
                  c.expected);
    }
}
