#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

struct CcLicense;

// One of the rights statements a record's rights field accepts; `value` is what the field stores.
struct RightsOption {
    enum class Family { publicDomain, creativeCommons, rightsStatement };

    QString id;
    QString value;
    QString name;
    QString uri;
    Family family = Family::rightsStatement;
    QString summary;

    // The Creative Commons licence behind this statement, for the seven that are one.
    std::optional<CcLicense> cc() const;

    bool operator==(const RightsOption&) const = default;
};

QString toString(RightsOption::Family family);
std::optional<RightsOption::Family> rightsFamilyFromString(const QString& raw);
// The heading a family is shown under.
QString title(RightsOption::Family family);

namespace Rights {

// The fourteen accepted statements: public domain, the Creative Commons licences, rights statements.
const std::vector<RightsOption>& all();
std::optional<RightsOption> option(const QString& id);
// The statement a stored or imported text names: by URI, value, identifier or licence name.
std::optional<RightsOption> optionFromValue(const std::optional<QString>& text);

} // namespace Rights

} // namespace tessarin
