/*
 * Checks how a DustSpot is written to JSON, read back, compared and hashed. The decoding tests go
 * through decoded, which parses a text and passes it to fromJson by way of a reader. A failure on
 * that path arrives as a DecodeError, and the tests look at its kind and at the key it names. The
 * hashing test then ties qHash to equality, which a QSet of spots depends on.
 */
#include "TessarinCore/Corrections/DustRemoval.h"
#include "TessarinCore/Json/JsonReader.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QSet>

using namespace tessarin;

namespace {

// The eight values all differ, so two fields swapped in coding would break the round trip.
const DustSpot spot{0.25, 0.5, 0.004, 0.3, 0.55, 0.01, -0.02, 0.003};

DustSpot decoded(const QByteArray& text) {
    return DustSpot::fromJson(Json::Reader(Json::parse(text)));
}

} // namespace

TEST(DustSpotCoding, theCodedFormReadsBackAsTheSameSpot) {
    const QJsonObject coded = spot.toJson();
    // QJsonObject keeps its keys sorted, hence the alphabetical order here.
    EXPECT_EQ(coded.keys(), (QStringList{"db", "dg", "dr", "r", "sx", "sy", "x", "y"}));
    EXPECT_EQ(decoded(QJsonDocument(coded).toJson()), spot);
    // Whole numbers are accepted, and values above 1 are kept as they are rather than clamped. The
    // numbers 1 to 8 also pin each key to its member.
    EXPECT_EQ(decoded(R"({"x":1,"y":2,"r":3,"sx":4,"sy":5,"dr":6,"dg":7,"db":8})"),
              (DustSpot{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(DustSpotCoding, everyFieldIsRequiredAndNumeric) {
    struct Case {
        QByteArray text;
        Json::DecodeError::Kind kind;
        QString key;
    };
    // A key left out, a value of another type and a null are three different kinds of failure:
    // null is unreadable, not wrongKind.
    const Case cases[] = {
        {R"({"x":1,"y":2,"r":3,"sx":4,"sy":5,"dg":7,"db":8})", Json::DecodeError::Kind::missingKey, "dr"},
        {R"({"x":1,"y":2,"r":3,"sx":4,"sy":5,"dr":6,"dg":7})", Json::DecodeError::Kind::missingKey, "db"},
        {R"({"y":2,"r":3,"sx":4,"sy":5,"dr":6,"dg":7,"db":8})", Json::DecodeError::Kind::missingKey, "x"},
        {R"({"x":"1","y":2,"r":3,"sx":4,"sy":5,"dr":6,"dg":7,"db":8})", Json::DecodeError::Kind::wrongKind,
         "x"},
        {R"({"x":1,"y":2,"r":3,"sx":4,"sy":5,"dr":6,"dg":true,"db":8})", Json::DecodeError::Kind::wrongKind,
         "dg"},
        {R"({"x":1,"y":2,"r":3,"sx":4,"sy":5,"dr":6,"dg":7,"db":null})", Json::DecodeError::Kind::unreadable,
         "db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        try {
            decoded(c.text);
            // Reached only when decoding did not throw.
            ADD_FAILURE() << "decoded";
        } catch (const Json::DecodeError& error) {
            EXPECT_EQ(error.kind(), c.kind);
            // A missing key is named by key() itself; for the other kinds the name is taken from
            // the path to the value.
            const QString named = error.kind() == Json::DecodeError::Kind::missingKey
                                      ? error.key()
                                      : Json::pathText(error.path());
            EXPECT_EQ(named, c.key) << error.what();
        }
    }
}

TEST(DustSpotCoding, equalSpotsHashAlikeOverEveryField) {
    DustSpot negativeZero = spot;
    // The two zeros compare equal though their bits differ, so a hash over the raw bits would put
    // equal spots in different places.
    negativeZero.dr = -0.0;
    DustSpot zero = spot;
    zero.dr = 0.0;
    ASSERT_EQ(negativeZero, zero);
    EXPECT_EQ(qHash(negativeZero), qHash(zero));

    // The duplicate collapses to one entry. Each of the eight fields then adds one changed spot,
    // which makes 9; a field left out of the comparison would make the count smaller.
    QSet<DustSpot> spots{spot, spot};
    for (double DustSpot::*field : {&DustSpot::x, &DustSpot::y, &DustSpot::r, &DustSpot::sx, &DustSpot::sy,
                                    &DustSpot::dr, &DustSpot::dg, &DustSpot::db}) {
        DustSpot other = spot;
        other.*field += 0.125;
        EXPECT_NE(qHash(other), qHash(spot));
        spots.insert(other);
    }
    EXPECT_EQ(spots.size(), 9);
}
