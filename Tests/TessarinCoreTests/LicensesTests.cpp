/*
 * Pins the table of Creative Commons licences and the three ways into it: by id, from a person's
 * answers about reuse, and from free text in a record. The answers and the free text both end in
 * an id, which picks the table entry with its value, name, address and marks. The last test covers
 * the stricter conversions between enum values and their stored strings.
 */
#include "TessarinCore/Rights/Licenses.h"

#include <gtest/gtest.h>

using namespace tessarin;

TEST(Licenses, SevenLicencesWithHttpsPages) {
    const std::vector<CcLicense>& all = Licenses::all();
    // Stops the test on a wrong count, since the lines below index the list. They also fix its
    // order: CC0 is first and BY-NC-SA fifth.
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all[0].value, "CC0 1.0");
    EXPECT_EQ(all[0].url, "https://creativecommons.org/publicdomain/zero/1.0/");
    EXPECT_EQ(all[0].marks, (std::vector<CcMark>{CcMark::cc, CcMark::zero}));
    EXPECT_EQ(all[4].id, CcId::byNcSa);
    EXPECT_EQ(all[4].name, QString::fromUtf8("Attribution \u2014 NonCommercial \u2014 ShareAlike"));
    EXPECT_EQ(all[4].url, "https://creativecommons.org/licenses/by-nc-sa/4.0/");
    EXPECT_EQ(all[4].marks, (std::vector<CcMark>{CcMark::cc, CcMark::by, CcMark::nc, CcMark::sa}));
    EXPECT_EQ(Licenses::license(CcId::byNd).value, "CC BY-ND 4.0");
}

TEST(Licenses, AnswersChooseALicence) {
    using A = Licenses::Adaptations;
    struct Case {
        bool commercial;
        A adaptations;
        bool publicDomain;
        CcId expected;
    };
    // Public domain outweighs the other two answers, so even commercial use with share-alike gives
    // CC0. Otherwise a commercial answer of false adds NC, while share-alike adds SA and no
    // adaptations adds ND.
    for (const Case& c : std::vector<Case>{{false, A::no, true, CcId::cc0},
                                           {true, A::shareAlike, true, CcId::cc0},
                                           {true, A::yes, false, CcId::by},
                                           {false, A::yes, false, CcId::byNc},
                                           {true, A::shareAlike, false, CcId::bySa},
                                           {false, A::shareAlike, false, CcId::byNcSa},
                                           {true, A::no, false, CcId::byNd},
                                           {false, A::no, false, CcId::byNcNd}})
        EXPECT_EQ(Licenses::license(Licenses::Answers{c.commercial, c.adaptations, c.publicDomain}).id,
                  c.expected);
    EXPECT_EQ(Licenses::license(Licenses::Answers{true, A::shareAlike, false}).value, "CC BY-SA 4.0");
}

TEST(Licenses, RecognisesTheIdentifierAtTheStartOfAText) {
    struct Case {
        std::optional<QString> text;
        std::optional<CcId> expected;
    };
    // Case does not matter, and hyphens, underscores and any run of white space separate parts
    // alike. A version is ignored, so "CC BY 3.0" still gives by. Parts must stand apart: "CC BY
    // NCSA" yields only byNc, and "CCBY" nothing.
    const std::vector<Case> cases{
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {" \t\n", std::nullopt},
        {"cc-by-nc-sa", CcId::byNcSa},
        {"CC_BY_NC_SA 4.0", CcId::byNcSa},
        {"cc by nc sa", CcId::byNcSa},
        {"CC BY-NC", CcId::byNc},
        {"CC BY-NC-ND 4.0 International", CcId::byNcNd},
        {"CC BY 3.0", CcId::by},
        {"CC BY NCSA", CcId::byNc},
        {"  CC\tBY\n\nSA  ", CcId::bySa},
        {"cc0 1.0", CcId::cc0},
        {"CC0", CcId::cc0},
        {"public domain dedication", CcId::cc0},
        {"Public Domain Mark", CcId::cc0},
        {"CCBY", std::nullopt},
        {"BY-SA", std::nullopt},
        {"Attribution", std::nullopt},
        {"https://creativecommons.org/licenses/by/4.0/", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<CcLicense> found = Licenses::licenseFromValue(c.text);
        EXPECT_EQ(found ? std::optional<CcId>(found->id) : std::nullopt, c.expected)
            << (c.text ? c.text->toStdString() : "(absent)");
    }
}

TEST(Licenses, RawValuesAreExact) {
    // Unlike the free text above, stored strings must match in case and carry no version.
    EXPECT_EQ(ccIdFromString("CC BY-SA"), CcId::bySa);
    EXPECT_FALSE(ccIdFromString("cc by-sa"));
    EXPECT_FALSE(ccIdFromString("CC BY-SA 4.0"));
    EXPECT_EQ(toString(CcId::byNcNd), "CC BY-NC-ND");
    EXPECT_EQ(ccMarkFromString("zero"), CcMark::zero);
    EXPECT_FALSE(ccMarkFromString("Zero"));
    EXPECT_EQ(Licenses::adaptationsFromString("share-alike"), Licenses::Adaptations::shareAlike);
    EXPECT_FALSE(Licenses::adaptationsFromString("shareAlike"));
}
