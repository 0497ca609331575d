#pragma once

#include "TessarinCore/Error.h"

#include <QString>

namespace tessarin {

// The web archive's base address, ending in "/"; a setting, the archive's own host by default.
namespace Archive {

QString baseURL();
void setBaseURL(const QString& address);

} // namespace Archive

// A web-archive request that cannot be made.
class ArchiveError : public Error {
public:
    enum class Case { notSignedIn };

    explicit ArchiveError(Case which);
    Case kind() const { return which_; }

private:
    Case which_;
};

} // namespace tessarin
