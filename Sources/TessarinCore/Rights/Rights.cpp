/*
 * Keeps the single list of rights a record can carry: the Public Domain Mark, the licences taken
 * from Licenses::all(), and the rights statements. The list is built on first use and then only
 * read. Rights::optionFromValue maps stored or typed text to an entry, trying exact forms before
 * loose ones and leaving loose licence spellings to Licenses::licenseFromValue. RightsOption::cc()
 * leads back from an entry to its licence, with the stored value as the link between the two
 * lists.
 */
#include "TessarinCore/Rights/Rights.h"

#include "TessarinCore/Rights/Licenses.h"

namespace tessarin {

namespace {

// The statements' own URIs; both vocabularies publish them with the http scheme.
constexpr char creativeCommonsUris[] = "http://creativecommons.org/";
constexpr char rightsStatementUris[] = "http://rightsstatements.org/";

RightsOption make(const char* id, const char* value, const char* name, QString uri,
                  RightsOption::Family family, const char* summary) {
    return {
        QString::fromUtf8(id),     QString::fromUtf8(value), QString::fromUtf8(name), std::move(uri), family,
        QString::fromUtf8(summary)};
}

// The value is copied unchanged, because withValue and RightsOption::cc() find their partner by
// comparing it exactly.
RightsOption fromLicense(const CcLicense& license) {
    const QString id = toString(license.id);
    const bool cc0 = license.id == CcId::cc0;
    RightsOption option;
    option.id = id;
    option.value = license.value;
    // "CC BY" and "Attribution" become "CC BY — Attribution". The CC0 name already begins with its
    // id, so it is taken as it is.
    option.name = cc0 ? license.name : id + QStringLiteral(" — ") + license.name;
    // mid(3) drops "CC " from the id, so "CC BY-NC" gives the path "licenses/by-nc/4.0/". CC0 has
    // no such prefix and lies under another path, hence its own branch.
    option.uri = QString::fromLatin1(creativeCommonsUris) +
                 (cc0 ? QStringLiteral("publicdomain/zero/1.0/")
                      : QStringLiteral("licenses/") + id.mid(3).toLower() + QStringLiteral("/4.0/"));
    option.family = cc0 ? RightsOption::Family::publicDomain : RightsOption::Family::creativeCommons;
    option.summary = license.summary;
    return option;
}

// Runs while the static list in Rights::all() is being initialised, so it must not call
// Rights::all() or anything that searches it: re-entering that initialisation is undefined
// behaviour.
std::vector<RightsOption> makeAll() {
    using F = RightsOption::Family;
    std::vector<RightsOption> all;
    all.push_back(make(
        "PDM", "Public Domain Mark 1.0", "Public Domain Mark",
        QString::fromLatin1(creativeCommonsUris) + QStringLiteral("publicdomain/mark/1.0/"), F::publicDomain,
        "The work is free of known copyright — out of copyright, or never in it. Anyone may use it."));
    for (const CcLicense& license : Licenses::all())
        all.push_back(fromLicense(license));
    // The id doubles as the path part, with its capitals kept: "InC-EDU" gives
    // "vocab/InC-EDU/1.0/".
    const auto statement = [&](const char* id, const char* value, const char* name, const char* summary) {
        const QString uri = QString::fromLatin1(rightsStatementUris) + QStringLiteral("vocab/") +
                            QString::fromLatin1(id) + QStringLiteral("/1.0/");
        all.push_back(make(id, value, name, uri, F::rightsStatement, summary));
    };
    statement(
        "InC", "In Copyright", "In Copyright",
        "Protected by copyright. Use needs the rights holder's permission, beyond what the law allows.");
    statement("InC-EDU", "In Copyright - Educational Use Permitted",
              "In Copyright - Educational Use Permitted",
              "Protected by copyright; the rights holder allows educational, non-commercial use.");
    statement("InC-OW-EU", "In Copyright - EU Orphan Work", "In Copyright - EU Orphan Work",
              "An orphan work under the EU Directive: in copyright, its rights holder not found.");
    statement("NoC-NC", "No Copyright - Non-Commercial Use Only", "No Copyright - Non-Commercial Use Only",
              "Out of copyright, but digitised with public money under terms that bar commercial use.");
    statement("NoC-OKLR", "No Copyright - Other Known Legal Restrictions",
              "No Copyright - Other Known Legal Restrictions",
              "Out of copyright, but other law restricts its use — cultural heritage or privacy law, say.");
    statement("CNE", "Copyright Not Evaluated", "Copyright Not Evaluated",
              "Nobody has yet established whether it is in copyright.");
    return all;
}

// Expects upper-case text. The id must be the whole text or be followed by a space or slash, so
// "INC-EDU/1.0" is not taken for "InC", nor is a word that merely begins with "INC".
std::optional<RightsOption> byRightsStatementId(const QString& upper) {
    for (const RightsOption& option : Rights::all()) {
        if (option.family != RightsOption::Family::rightsStatement)
            continue;
        const QString id = option.id.toUpper();
        if (upper == id || upper.startsWith(id + u' ') || upper.startsWith(id + u'/'))
            return option;
    }
    return std::nullopt;
}

std::optional<RightsOption> withValue(const QString& value) {
    for (const RightsOption& option : Rights::all())
        if (option.value == value)
            return option;
    return std::nullopt;
}

} // namespace

// The Public Domain Mark and the rights statements have no licence with their value and give none;
// CC0 does have one.
std::optional<CcLicense> RightsOption::cc() const {
    for (const CcLicense& license : Licenses::all())
        if (license.value == value)
            return license;
    return std::nullopt;
}

// The last family leaves the switch and is returned below it, so the function ends in a return on
// every path.
QString toString(RightsOption::Family family) {
    switch (family) {
    case RightsOption::Family::publicDomain:
        return QStringLiteral("publicDomain");
    case RightsOption::Family::creativeCommons:
        return QStringLiteral("creativeCommons");
    case RightsOption::Family::rightsStatement:
        break;
    }
    return QStringLiteral("rightsStatement");
}

// Compares against toString, so the spellings are kept in one place; case matters.
std::optional<RightsOption::Family> rightsFamilyFromString(const QString& raw) {
    for (const auto family : {RightsOption::Family::publicDomain, RightsOption::Family::creativeCommons,
                              RightsOption::Family::rightsStatement})
        if (toString(family) == raw)
            return family;
    return std::nullopt;
}

QString title(RightsOption::Family family) {
    switch (family) {
    case RightsOption::Family::publicDomain:
        return QStringLiteral("Public domain");
    case RightsOption::Family::creativeCommons:
        return QStringLiteral("Creative Commons licences");
    case RightsOption::Family::rightsStatement:
        break;
    }
    return QStringLiteral("Rights statements");
}

const std::vector<RightsOption>& Rights::all() {
    static const std::vector<RightsOption> options = makeAll();
    return options;
}

// Needs the id exactly as listed, such as "CC BY-SA" or "InC"; the result is a copy of the entry.
std::optional<RightsOption> Rights::option(const QString& id) {
    for (const RightsOption& option : all())
        if (option.id == id)
            return option;
    return std::nullopt;
}

std::optional<RightsOption> Rights::optionFromValue(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;

    // Scheme, case and a missing final slash are evened out before comparing. The listed URIs use
    // http and end in a slash, so an https address without the slash still finds its entry. The
    // entry's URI is lowered too, since statement ids contain capitals.
    const QString lower = trimmed.toLower().replace(QLatin1String("https://"), QLatin1String("http://"));
    const QString uriKey = lower.endsWith(u'/') ? lower : lower + u'/';
    for (const RightsOption& option : all())
        if (option.uri.toLower() == uriKey)
            return option;
    // Value or id in full, ignoring case: "cc by 4.0" and "cc by" both give CC BY.
    for (const RightsOption& option : all())
        if (option.value.toLower() == lower || option.id.toLower() == lower)
            return option;

    const QString upper = trimmed.toUpper();
    // Has to come before the licence lookup, which would read any text containing "public domain"
    // as CC0.
    if (upper == QLatin1String("PDM") || upper.contains(QLatin1String("PUBLIC DOMAIN MARK")))
        return option(QStringLiteral("PDM"));
    if (std::optional<RightsOption> statement = byRightsStatementId(upper))
        return statement;
    // The licence lookup accepts looser spellings such as "cc_by-sa 4.0"; its value, "CC BY-SA
    // 4.0", then selects the entry in this list.
    if (const std::optional<CcLicense> license = Licenses::licenseFromValue(trimmed))
        return withValue(license->value);
    return std::nullopt;
}

} // namespace tessarin
