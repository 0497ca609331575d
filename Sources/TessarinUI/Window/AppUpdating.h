#pragma once

#include <QDateTime>
#include <optional>

namespace tessarin {

// What the settings window and the menus see of a software updater. On Linux the package manager
// updates the program, so no build carries one and the session holds none; the interface stays so
// that a build with an updater can plug one in.
class AppUpdating {
public:
    virtual ~AppUpdating() = default;
    virtual bool checksAutomatically() const = 0;
    virtual void setChecksAutomatically(bool on) = 0;
    virtual bool installsAutomatically() const = 0;
    virtual void setInstallsAutomatically(bool on) = 0;
    virtual std::optional<QDateTime> lastCheck() const = 0;
    virtual bool canCheck() const = 0;
    virtual void checkNow() = 0;
};

} // namespace tessarin
