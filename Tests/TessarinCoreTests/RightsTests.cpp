/*
 * Checks the list of rights statements a record can carry and the ways of finding one: by exact
 * id, by family, or from free text as stored or imported. The list joins the Creative Commons
 * licences, whose texts come from Licenses, with rights statements that have no such licence
 * behind them. Looking up by id is strict, whereas reading a text forgives case, spacing and
 * spelling.
 */
#include "TessarinCore/Rights/Licenses.h"
#include "TessarinCore/Rights/Rights.h"

#include <gtest/gtest.h>

using namespace tessarin;

TEST(Rights, FourteenStatementsWithHttpUris) {
    const std::vector<RightsOption>& all = Rights::all();
    // Fatal, because the checks below index up to 13. They also pin the order of the list.
    ASSERT_EQ(all.size(), 14u);
    EXPECT_EQ(all[0].uri, "http://creativecommons.org/publicdomain/mark/1.0/");
    EXPECT_EQ(all[1].id, "CC0");
    EXPECT_EQ(all[1].name, QString::fromUtf8("CC0 \u2014 public domain dedication"));
    EXPECT_EQ(all[1].uri, "http://creativecommons.org/publicdomain/zero/1.0/");
    EXPECT_EQ(all[1].family, RightsOption::Family::publicDomain);
    EXPECT_EQ(all[5].id, "CC BY-NC-SA");
    EXPECT_EQ(all[5].name,
              QString::fromUtf8("CC BY-NC-SA \u2014 Attribution \u2014 NonCommercial \u2014 ShareAlike"));
    EXPECT_EQ(all[5].uri, "http://creativecommons.org/licenses/by-nc-sa/4.0/");
    EXPECT_EQ(all[5].summary, Licenses::license(CcId::byNcSa).summary);
    EXPECT_EQ(all[9].value, "In Copyright - Educational Use Permitted");
    // A rights statement is named by its value alone, while a Creative Commons row joins its id
    // and its title.
    EXPECT_EQ(all[9].name, all[9].value);
    EXPECT_EQ(all[9].uri, "http://rightsstatements.org/vocab/InC-EDU/1.0/");
    EXPECT_EQ(all[13].id, "CNE");
    for (const RightsOption& option : all)
        EXPECT_TRUE(option.uri.startsWith("http://")) << option.id.toStdString();
}

TEST(Rights, Families) {
    EXPECT_EQ(title(RightsOption::Family::publicDomain), "Public domain");
    EXPECT_EQ(title(RightsOption::Family::creativeCommons), "Creative Commons licences");
    EXPECT_EQ(title(RightsOption::Family::rightsStatement), "Rights statements");
    EXPECT_EQ(rightsFamilyFromString("creativeCommons"), RightsOption::Family::creativeCommons);
    // The text must match the enumerator's spelling, capitals included.
    EXPECT_FALSE(rightsFamilyFromString("CreativeCommons"));
    int statements = 0;
    for (const RightsOption& option : Rights::all())
        statements += option.family == RightsOption::Family::rightsStatement;
    EXPECT_EQ(statements, 6);
}

TEST(Rights, LookupByIdIsCaseSensitive) {
    ASSERT_TRUE(Rights::option("CC BY-SA"));
    EXPECT_EQ(Rights::option("CC BY-SA")->value, "CC BY-SA 4.0");
    EXPECT_FALSE(Rights::option("cc by-sa"));
}

TEST(Rights, CcIsTheLicenceForCreativeCommonsRowsOnly) {
    // CC0 belongs to the public domain family and still has a licence, while PDM in the same
    // family has none, so the family does not tell whether cc() is filled.
    EXPECT_EQ(Rights::option("CC0")->cc(), Licenses::license(CcId::cc0));
    EXPECT_EQ(Rights::option("CC BY-ND")->cc(), Licenses::license(CcId::byNd));
    EXPECT_FALSE(Rights::option("PDM")->cc());
    EXPECT_FALSE(Rights::option("CNE")->cc());
}

TEST(Rights, RecognisesStoredAndImportedTexts) {
    struct Case {
        std::optional<QString> text;
        std::optional<QString> expected;
    };
    // Addresses match whatever their case, scheme or final slash, but not with more path behind
    // them, as in deed.en. Other texts match loosely and the more telling phrase wins: "the public
    // domain mark" is PDM, while "Public domain" alone is CC0. The hyphen counts in "InC-EDU", as
    // "InC EDU" is read as InC. A version number does not decide: "CC BY 3.0" gives CC BY.
    const std::vector<Case> cases{
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {" \n\t", std::nullopt},
        {"CC BY 4.0", "CC BY"},
        {" cc by 4.0 ", "CC BY"},
        {"cc by", "CC BY"},
        {"http://creativecommons.org/licenses/by/4.0/", "CC BY"},
        {"https://creativecommons.org/licenses/by/4.0/", "CC BY"},
        {"HTTP://CREATIVECOMMONS.ORG/LICENSES/BY/4.0/", "CC BY"},
        {"http://creativecommons.org/licenses/by/4.0", "CC BY"},
        {"https://rightsstatements.org/vocab/NoC-OKLR/1.0/", "NoC-OKLR"},
        {"http://creativecommons.org/licenses/by/4.0/deed.en", std::nullopt},
        {"in copyright", "InC"},
        {"inc", "InC"},
        {"In Copyright - Educational Use Permitted", "InC-EDU"},
        {"InC-EDU", "InC-EDU"},
        {"InC EDU", "InC"},
        {"InC/1.0", "InC"},
        {"CNE 1.0", "CNE"},
        {"Public Domain Mark 1.0", "PDM"},
        {"pdm", "PDM"},
        {"the public domain mark", "PDM"},
        {"Public domain", "CC0"},
        {"CC-BY-SA", "CC BY-SA"},
        {"cc_by_sa", "CC BY-SA"},
        {"CC BY SA 4.0 International", "CC BY-SA"},
        {"CC BY 3.0", "CC BY"},
        {"All rights reserved", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<RightsOption> found = Rights::optionFromValue(c.text);
        // Compares ids as optionals, so that an unrecognised text equals nullopt, and prints the
        // text to show which case failed.
        EXPECT_EQ(found ? std::optional<QString>(found->id) : std::nullopt, c.expected)
            << (c.text ? c.text->toStdString() : "(absent)");
    }
}
