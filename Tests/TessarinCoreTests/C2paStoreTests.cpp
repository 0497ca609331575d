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
