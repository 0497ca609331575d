#pragma once

#include "TessarinCore/Desktop/ProcessEnvironment.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <optional>

namespace tessarin::test {

// Gives one environment variable another value (or none) for the program's own readers while it
// lives, then the one it had before. The environment itself is never written once tests run: other
// threads read it, and the C library may move or free its array on a write.
class EnvironmentStandIn {
public:
    EnvironmentStandIn(const char* name, std::optional<QByteArray> value)
        : name_(name),
          previous_(ProcessEnvironment::setStandIn(name, ProcessEnvironment::StandIn{std::move(value)})) {}
    ~EnvironmentStandIn() { ProcessEnvironment::setStandIn(name_, previous_); }
    EnvironmentStandIn(const EnvironmentStandIn&) = delete;
    EnvironmentStandIn& operator=(const EnvironmentStandIn&) = delete;

    // Another value while the stand-in lives.
    void set(std::optional<QByteArray> value) {
        ProcessEnvironment::setStandIn(name_, ProcessEnvironment::StandIn{std::move(value)});
    }

private:
    const char* name_;
    std::optional<ProcessEnvironment::StandIn> previous_;
};

// The environment for a program a test starts: this one's, with the stand-ins in place.
inline QProcessEnvironment environmentWithStandIns() {
    QProcessEnvironment environment;
    const QMap<QString, QString> variables = ProcessEnvironment::variables();
    for (auto it = variables.begin(); it != variables.end(); ++it)
        environment.insert(it.key(), it.value());
    return environment;
}

} // namespace tessarin::test
