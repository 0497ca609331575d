/*
 * Writes the program's name, organisation, version, desktop file name and icon into Qt's
 * application-wide state in one call, so that windows opened afterwards find them already set.
 */
#include "TessarinUI/Window/ApplicationIdentity.h"

#include "TessarinUI/Kit/AppIcon.h"
#include "TessarinUI/Settings/AppVersion.h"

#include <QApplication>

namespace tessarin::ApplicationIdentity {

void apply() {
    QApplication::setApplicationName(QStringLiteral("TESSARIN"));
    QApplication::setOrganizationName(QStringLiteral("Tessarin"));
    QApplication::setApplicationVersion(AppVersion::applicationVersion());
    QGuiApplication::setDesktopFileName(QStringLiteral("tessarin"));
    QApplication::setWindowIcon(AppIcon::icon());
}

} // namespace tessarin::ApplicationIdentity
