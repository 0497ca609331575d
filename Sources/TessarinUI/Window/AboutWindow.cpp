/*
 * Fills a window of fixed size with a single column: icon, name and version, a grid of libraries,
 * then the licence and map texts. The texts come from static functions, which can be asked without
 * making a window. The constructor puts everything into the column first and takes the window's
 * height from it last, so the height fits what was added.
 */
#include "TessarinUI/Window/AboutWindow.h"

#include "TessarinCatalog/Database/SqliteVersion.h"
#include "TessarinUI/Kit/AppIcon.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Settings/AppVersion.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessarin {

namespace {

// The label is made without a parent; the layout it is added to gives it one, so a caller has to
// add it to a layout. The colour comes as a pointer to a Theme member, so it is read from the
// theme that is passed along.
QLabel* text(const QString& words, int pixelSize, const Theme& theme, QColor Theme::*color,
             QFont::Weight weight = QFont::Normal) {
    auto* label = new QLabel(words);
    label->setFont(Fonts::system(pixelSize, weight));
    restylePalette(label, QPalette::WindowText, theme, color);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

std::vector<BuiltOn::Component> AboutWindow::libraries() {
    std::vector<BuiltOn::Component> list = BuiltOn::coreLibraries();
    // SQLite serves the catalogue, above the core: it follows Qt.
    list.insert(list.begin() + 1, {QStringLiteral("SQLite"), sqliteVersion()});
    return list;
}

QString AboutWindow::versionLine() {
    return QStringLiteral("Version ") + AppVersion::label();
}

QString AboutWindow::licence() {
    // Exiv2 is under the GPL, version 2 or later, and OpenSSL and OpenCV under the Apache License 2.0:
    // version 3 of the GPL is the one that takes them all.
    return QStringLiteral("TESSARIN is free software under the GNU General Public License, version 3 or "
                          "later. It comes with no warranty. Each library above keeps its own licence.");
}

QString AboutWindow::mapCredit() {
    return QStringLiteral("Map data © OpenStreetMap contributors, available under the Open Database "
                          "License. Place search by Nominatim.");
}

AboutWindow::AboutWindow(const Theme& theme, QWidget* parent) : QWidget(parent) {
    setObjectName(windowID);
    setWindowTitle(QStringLiteral("About TESSARIN"));
    // A fixed page: the window manager offers closing and minimising it, not a size it cannot take.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    setAutoFillBackground(true);
    restylePalette(this, QPalette::Window, theme, &Theme::plate);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(6);
    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("aboutIcon"));
    const qreal scale = devicePixelRatioF();
    // The image is made in device pixels and then marked with the same scale, so it covers about
    // 96 logical pixels and stays sharp: at a scale of 2 it is 192 pixels wide, at 1.25 it is 120.
    QPixmap picture = QPixmap::fromImage(AppIcon::image(int(96 * scale)));
    picture.setDevicePixelRatio(scale);
    icon->setPixmap(picture);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(text(QStringLiteral("TESSARIN"), 22, theme, &Theme::ink, QFont::DemiBold), 0,
                      Qt::AlignHCenter);
    auto* version = text(versionLine(), 12, theme, &Theme::muted);
    version->setObjectName(QStringLiteral("aboutVersion"));
    column->addWidget(version, 0, Qt::AlignHCenter);
    column->addWidget(text(QStringLiteral("Photographic documentation of archaeological and museum objects"),
                           12, theme, &Theme::ink),
                      0, Qt::AlignHCenter);
    column->addSpacing(14);

    column->addWidget(text(QStringLiteral("Built on"), 11, theme, &Theme::muted, QFont::DemiBold));
    auto* grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("aboutLibraries"));
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(3);
    int row = 0;
    for (const BuiltOn::Component& each : libraries()) {
        grid->addWidget(text(each.name, 12, theme, &Theme::ink), row, 0);
        grid->addWidget(text(each.version, 12, theme, &Theme::muted), row, 1);
        ++row;
    }
    // The version column takes all the spare width, which keeps the versions close beside the
    // names.
    grid->setColumnStretch(1, 1);
    // The grid had no parent while it was filled; joining the column is what makes its labels
    // children of the window.
    column->addLayout(grid);
    column->addSpacing(14);

    for (const QString& words : {licence(), mapCredit()}) {
        auto* paragraph = text(words, 11, theme, &Theme::muted);
        paragraph->setWordWrap(true);
        column->addWidget(paragraph);
    }
    // As tall as its wrapped paragraphs need at its width, no more.
    setFixedSize(480, column->totalHeightForWidth(480));
}

} // namespace tessarin
