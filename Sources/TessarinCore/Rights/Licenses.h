#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

enum class CcId { cc0, by, bySa, byNc, byNcSa, byNd, byNcNd };

// The symbols of a licence's badge.
enum class CcMark { cc, by, sa, nc, nd, zero };

QString toString(CcId id);
std::optional<CcId> ccIdFromString(const QString& raw);
QString toString(CcMark mark);
std::optional<CcMark> ccMarkFromString(const QString& raw);

// A Creative Commons licence; `value` is what the rights field stores for it.
struct CcLicense {
    CcId id;
    QString value;
    QString name;
    std::vector<CcMark> marks;
    QString url;
    QString summary;

    bool operator==(const CcLicense&) const = default;
};

namespace Licenses {

// Whether others may adapt the work, and on what condition.
enum class Adaptations { yes, shareAlike, no };

QString toString(Adaptations adaptations);
std::optional<Adaptations> adaptationsFromString(const QString& raw);

// The three questions that choose a licence.
struct Answers {
    bool commercial = true;
    Adaptations adaptations = Adaptations::yes;
    bool publicDomain = false;
};

// CC0 and the six 4.0 licences, in that order.
const std::vector<CcLicense>& all();
const CcLicense& license(CcId id);
const CcLicense& license(const Answers& answers);
// The licence whose identifier begins the text ("cc-by-nc 4.0"), or CC0 for a public-domain text.
std::optional<CcLicense> licenseFromValue(const std::optional<QString>& text);

} // namespace Licenses

} // namespace tessarin
