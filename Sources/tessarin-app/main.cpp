#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Window/MainWindow.h"
#include "TessarinUI/Window/Session.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TESSARIN"));
    QApplication::setOrganizationName(QStringLiteral("Tessarin"));
    tessarin::Fonts::install();

    auto& defaults = tessarin::UserDefaults::standard();
    tessarin::Session session(defaults, tessarin::Session::processEnvironment());
    tessarin::MainWindow window(session, defaults);
    window.show();
    return app.exec();
}
