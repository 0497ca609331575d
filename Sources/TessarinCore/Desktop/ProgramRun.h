#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

namespace tessarin {

// The program of this name in the folders of the path (PATH), or empty when there is none.
QString findProgram(const QString& program);

// Starts a program found on the path with these arguments, never through a shell, and calls `done`
// with whether it ended well: false at once when it is not found, later when it fails to start or
// ends in failure. The process lives under `owner`.
void runProgram(const QString& program, const QStringList& arguments, QObject* owner,
                std::function<void(bool)> done);

} // namespace tessarin
