#pragma once

#include "TessarinCore/Desktop/BuiltOn.h"

#include <QWidget>
#include <vector>

namespace tessarin {

struct Theme;

// Help › About TESSARIN: the program's icon, name and version, the libraries it is built on with
// the versions that run, its licence and the credit for the map data.
class AboutWindow : public QWidget {
public:
    static inline const QString windowID = QStringLiteral("about");

    explicit AboutWindow(const Theme& theme, QWidget* parent = nullptr);

    // Qt, SQLite, libvips, LibRaw, Exiv2, Little CMS, OpenCV and OpenSSL, as loaded now.
    static std::vector<BuiltOn::Component> libraries();
    static QString versionLine();
    static QString licence();
    static QString mapCredit();
};

} // namespace tessarin
