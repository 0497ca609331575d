#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>

// The environment variables the program reads, with a stand-in where one is set. A stand-in takes a
// variable's place for this process's own readers without writing the environment: the C library may
// move or free the environment's array on a write while another thread reads it. Read from any thread.
namespace tessarin::ProcessEnvironment {

// The value of `name`, or nothing when it is unset.
std::optional<QByteArray> variable(const char* name);
// The value of `name` as text (a file name's encoding), empty when it is unset.
QString text(const char* name);
// Every variable by name, as text.
QMap<QString, QString> variables();

// What stands in for a variable: a value, or nothing for a variable that reads as unset.
struct StandIn {
    std::optional<QByteArray> value;
};

// For tests: sets (or, with no stand-in, removes) the stand-in of `name` and returns the one it
// replaces.
std::optional<StandIn> setStandIn(const char* name, std::optional<StandIn> standIn);

} // namespace tessarin::ProcessEnvironment
