#include "TessarinUI/Settings/AppVersion.h"

namespace tessarin::AppVersion {

QString label() {
    return QStringLiteral(TESSARIN_VERSION);
}

} // namespace tessarin::AppVersion
