#pragma once

#include "TessarinCore/Error.h"

namespace tessarin {

// The catalogue cannot be used by this program. It has no sentence of its own: callers show the
// generic description below.
class CatalogError : public Error {
public:
    enum class Case { newerThanApp };

    static CatalogError newerThanApp(int fileVersion, int appVersion) {
        return CatalogError(Case::newerThanApp, fileVersion, appVersion);
    }

    Case kind() const noexcept { return kind_; }
    int fileVersion() const noexcept { return fileVersion_; }
    int appVersion() const noexcept { return appVersion_; }

    bool operator==(const CatalogError& other) const {
        return kind_ == other.kind_ && fileVersion_ == other.fileVersion_ && appVersion_ == other.appVersion_;
    }

private:
    CatalogError(Case kind, int fileVersion, int appVersion)
        : Error(QStringLiteral("The catalogue was made by a newer version of Tessarin.")), kind_(kind),
          fileVersion_(fileVersion), appVersion_(appVersion) {}

    Case kind_;
    int fileVersion_;
    int appVersion_;
};

} // namespace tessarin
