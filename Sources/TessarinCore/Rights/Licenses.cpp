/*
 * Holds the table of Creative Commons licences and the ways to reach an entry: by id, by the
 * answers to the licence questions, or by free text. The texts of the enums live in small tables
 * that textOf and valueOf search in both directions, so writing and reading cannot drift apart.
 * The licence list is built on first use and kept for the life of the program, and the lookups by
 * id or answers return references into it.
 */
#include "TessarinCore/Rights/Licenses.h"

#include <QRegularExpression>
#include <array>

namespace tessarin {

namespace {

// These texts also serve as search keys in licenseFromValue. A new CcId needs a row here with the
// array size raised to match, an entry in makeAll, and a place in the search order of
// licenseFromValue.
constexpr std::array<std::pair<CcId, const char*>, 7> idTexts{{
    {CcId::cc0, "CC0"},
    {CcId::by, "CC BY"},
    {CcId::bySa, "CC BY-SA"},
    {CcId::byNc, "CC BY-NC"},
    {CcId::byNcSa, "CC BY-NC-SA"},
    {CcId::byNd, "CC BY-ND"},
    {CcId::byNcNd, "CC BY-NC-ND"},
}};

constexpr std::array<std::pair<CcMark, const char*>, 6> markTexts{{
    {CcMark::cc, "cc"},
    {CcMark::by, "by"},
    {CcMark::sa, "sa"},
    {CcMark::nc, "nc"},
    {CcMark::nd, "nd"},
    {CcMark::zero, "zero"},
}};

constexpr std::array<std::pair<Licenses::Adaptations, const char*>, 3> adaptationTexts{{
    {Licenses::Adaptations::yes, "yes"},
    {Licenses::Adaptations::shareAlike, "share-alike"},
    {Licenses::Adaptations::no, "no"},
}};

// A value without a row gives a null text instead of failing.
template <typename Enum, size_t N>
QString textOf(const std::array<std::pair<Enum, const char*>, N>& table, Enum value) {
    for (const auto& [candidate, text] : table)
        if (candidate == value)
            return QString::fromLatin1(text);
    return {};
}

// The match is exact, including case: "CC BY" reads, "cc by" does not. Loose spellings are handled
// in licenseFromValue.
template <typename Enum, size_t N>
std::optional<Enum> valueOf(const std::array<std::pair<Enum, const char*>, N>& table, const QString& raw) {
    for (const auto& [candidate, text] : table)
        if (raw == QLatin1String(text))
            return candidate;
    return std::nullopt;
}

constexpr char licencePages[] = "https://creativecommons.org/";

// Name and summary are read as UTF-8 because they contain dashes outside Latin-1; the path is
// plain ASCII and is joined to the common start of the address.
CcLicense make(CcId id, const char* value, const char* name, std::vector<CcMark> marks, const char* path,
               const char* summary) {
    return {id,
            QString::fromUtf8(value),
            QString::fromUtf8(name),
            std::move(marks),
            QString::fromLatin1(licencePages) + QString::fromLatin1(path),
            QString::fromUtf8(summary)};
}

std::vector<CcLicense> makeAll() {
    using M = CcMark;
    return {
        make(CcId::cc0, "CC0 1.0", "CC0 — public domain dedication", {M::cc, M::zero},
             "publicdomain/zero/1.0/",
             "Anyone may use it for anything, with no conditions at all — not even credit."),
        make(CcId::by, "CC BY 4.0", "Attribution", {M::cc, M::by}, "licenses/by/4.0/",
             "Any use, including commercial and adapted, as long as credit is given."),
        make(CcId::bySa, "CC BY-SA 4.0", "Attribution — ShareAlike", {M::cc, M::by, M::sa},
             "licenses/by-sa/4.0/", "As Attribution, but anything built on it must carry the same licence."),
        make(CcId::byNc, "CC BY-NC 4.0", "Attribution — NonCommercial", {M::cc, M::by, M::nc},
             "licenses/by-nc/4.0/", "Credit required, and no commercial use."),
        make(CcId::byNcSa, "CC BY-NC-SA 4.0", "Attribution — NonCommercial — ShareAlike",
             {M::cc, M::by, M::nc, M::sa}, "licenses/by-nc-sa/4.0/",
             "Credit required, no commercial use, and the same licence downstream."),
        make(CcId::byNd, "CC BY-ND 4.0", "Attribution — NoDerivatives", {M::cc, M::by, M::nd},
             "licenses/by-nd/4.0/", "Credit required, and it may only be passed on unchanged."),
        make(CcId::byNcNd, "CC BY-NC-ND 4.0", "Attribution — NonCommercial — NoDerivatives",
             {M::cc, M::by, M::nc, M::nd}, "licenses/by-nc-nd/4.0/",
             "Credit required, no commercial use, and no changes. The most restrictive CC licence."),
    };
}

} // namespace

QString toString(CcId id) {
    return textOf(idTexts, id);
}
std::optional<CcId> ccIdFromString(const QString& raw) {
    return valueOf(idTexts, raw);
}
QString toString(CcMark mark) {
    return textOf(markTexts, mark);
}
std::optional<CcMark> ccMarkFromString(const QString& raw) {
    return valueOf(markTexts, raw);
}
QString Licenses::toString(Adaptations adaptations) {
    return textOf(adaptationTexts, adaptations);
}
std::optional<Licenses::Adaptations> Licenses::adaptationsFromString(const QString& raw) {
    return valueOf(adaptationTexts, raw);
}

const std::vector<CcLicense>& Licenses::all() {
    static const std::vector<CcLicense> licenses = makeAll();
    return licenses;
}

// Each CcId must have an entry in makeAll: falling out of the loop reaches Q_UNREACHABLE, which is
// undefined behaviour in a release build.
const CcLicense& Licenses::license(CcId id) {
    for (const CcLicense& candidate : all())
        if (candidate.id == id)
            return candidate;
    Q_UNREACHABLE();
}

// A public-domain answer overrides the other two. Otherwise the adaptations pick the pair and
// commercial use picks within it: shareAlike without commercial use gives CC BY-NC-SA, and the
// default answers give CC BY.
const CcLicense& Licenses::license(const Answers& answers) {
    if (answers.publicDomain)
        return license(CcId::cc0);
    switch (answers.adaptations) {
    case Adaptations::yes:
        return license(answers.commercial ? CcId::by : CcId::byNc);
    case Adaptations::shareAlike:
        return license(answers.commercial ? CcId::bySa : CcId::byNcSa);
    case Adaptations::no:
        break;
    }
    return license(answers.commercial ? CcId::byNd : CcId::byNcNd);
}

std::optional<CcLicense> Licenses::licenseFromValue(const std::optional<QString>& text) {
    if (!text || text->isEmpty())
        return std::nullopt;
    static const QRegularExpression whiteRun(QStringLiteral("\\s+"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    QString normal = text->trimmed().toUpper();
    // Dashes and underscores turn into spaces before runs are collapsed, so "cc - by_nc  4.0" ends
    // up as "CC BY NC 4.0". In the other order, the spaces round a dash would remain as a run and
    // no key would match.
    normal.replace(u'-', u' ').replace(u'_', u' ').replace(whiteRun, QStringLiteral(" "));
    // "PUBLIC DOMAIN" counts anywhere in the text, so the Public Domain Mark would also land on
    // CC0 here. Rights::optionFromValue picks the Mark out before it calls this.
    if (normal.startsWith(QLatin1String("CC0")) || normal.contains(QLatin1String("PUBLIC DOMAIN")))
        return license(CcId::cc0);
    // Longest identifiers first, so that "CC BY NC SA" is not taken for "CC BY".
    for (const CcId id :
         {CcId::byNcSa, CcId::byNcNd, CcId::bySa, CcId::byNc, CcId::byNd, CcId::by, CcId::cc0}) {
        // The key gets the same dash treatment as the text: "CC BY-NC" is compared as "CC BY NC".
        const QString key = tessarin::toString(id).replace(u'-', u' ');
        if (normal.startsWith(key))
            return license(id);
    }
    return std::nullopt;
}

} // namespace tessarin
