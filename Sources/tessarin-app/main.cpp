#include "CommandLineAnswer.h"

#include "TessarinCore/Picture/LargeBuffers.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Window/ApplicationIdentity.h"
#include "TessarinUI/Window/MainWindow.h"
#include "TessarinUI/Window/Session.h"
#include "TessarinUI/Window/SingleInstance.h"

#include <QApplication>
#include <QThreadPool>
#include <cstdio>

namespace {

// How long a start waits for the program that has its library open to take its request.
constexpr int handOverTimeoutMs = 20000;

} // namespace

int main(int argc, char** argv) {
    // Answered before any window system is asked for, so that they work without a display too.
    QStringList options;
    for (int k = 1; k < argc; ++k)
        options << QString::fromLocal8Bit(argv[k]);
    if (const auto answer = tessarin::commandLineAnswer(options)) {
        std::fputs(answer->toLocal8Bit().constData(), stdout);
        return 0;
    }
    tessarin::holdFreedPictureMemoryBriefly();
    QApplication app(argc, argv);
    tessarin::ApplicationIdentity::apply();

    // The application has taken its own options out of argv by now.
    QStringList given;
    for (int k = 1; k < argc; ++k)
        given << QString::fromLocal8Bit(argv[k]);
    const QStringList arguments = tessarin::SingleInstance::portableArguments(given);

    auto& defaults = tessarin::UserDefaults::standard();
    const auto environment = tessarin::Session::processEnvironment();
    tessarin::SingleInstance instance;
    if (instance.handOver(tessarin::SingleInstance::libraryOfThisStart(environment, defaults), arguments,
                          handOverTimeoutMs))
        return 0;

    tessarin::Fonts::install();
    int code = 0;
    {
        tessarin::Session session(defaults, environment,
                                  [&instance](const QString& root) { instance.claim(root); });
        tessarin::MainWindow window(session, defaults);
        tessarin::answerLaterStarts(instance, window);
        tessarin::deliverAddresses(arguments);
        window.show();
        code = app.exec();
    }
    // Work still running when the window closed (a picture being made, a development, an export) ends
    // here, while the application's fonts, screens and image formats are there: the application takes
    // them down before it waits for that work itself.
    QThreadPool::globalInstance()->waitForDone();
    return code;
}
