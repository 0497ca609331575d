#include "TessarinCore/Desktop/ProgramRun.h"

#include "TessarinCore/Desktop/ProcessEnvironment.h"

#include <QProcess>
#include <QStandardPaths>

namespace tessarin {

QString findProgram(const QString& program) {
    const QStringList folders = ProcessEnvironment::text("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // An empty list would have the search fall back on the environment's own path.
    return folders.isEmpty() ? QString() : QStandardPaths::findExecutable(program, folders);
}

void runProgram(const QString& program, const QStringList& arguments, QObject* owner,
                std::function<void(bool)> done) {
    const QString found = findProgram(program);
    if (found.isEmpty()) {
        done(false);
        return;
    }
    auto* process = new QProcess(owner);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(process, &QProcess::finished, process,
                     [process, done](int code, QProcess::ExitStatus status) {
                         // Deleted later because the process is still emitting this signal.
                         process->deleteLater();
                         done(status == QProcess::NormalExit && code == 0);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, done](QProcess::ProcessError error) {
                         // A crash also emits finished, whose handler reports it; answering here
                         // as well would call `done` twice.
                         if (error != QProcess::FailedToStart)
                             return;
                         process->deleteLater();
                         done(false);
                     });
    process->start(found, arguments);
}

} // namespace tessarin
