// Draws the application icon's SVG as the PNG sizes of the hicolor icon theme:
// render-app-icon <icon.svg> <theme folder> <name> <side>…, writing <folder>/<side>x<side>/apps/<name>.png.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

// Reads the SVG once and renders it afresh for each requested side, so that every PNG is drawn
// from the vector shapes and not scaled from another size. Sides are handled in order and the
// first failure ends the run, leaving the PNGs already written in place. Exit code 2 means bad
// arguments, 1 an unreadable drawing or a failed write.
int main(int argc, char** argv) {
    // A build machine may have no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Counted after QGuiApplication has taken the options it knows, such as -platform, out of argc
    // and argv.
    if (argc < 5) {
        std::fprintf(stderr, "usage: render-app-icon <icon.svg> <theme folder> <name> <side>...\n");
        return 2;
    }
    QSvgRenderer drawing(QString::fromLocal8Bit(argv[1]));
    if (!drawing.isValid()) {
        std::fprintf(stderr, "render-app-icon: %s is not a readable SVG\n", argv[1]);
        return 1;
    }
    const QString theme = QString::fromLocal8Bit(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]);
    for (int k = 4; k < argc; ++k) {
        const int side = QByteArray(argv[k]).toInt();
        // toInt gives 0 for text that is not a number, so "48px" is refused here just like "0" or
        // "-16".
        if (side <= 0) {
            std::fprintf(stderr, "render-app-icon: %s is not a size\n", argv[k]);
            return 2;
        }
        // The second arg fills both %2 places: side 48 under "icons" gives icons/48x48/apps.
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(theme).arg(side);
        QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, and whatever the drawing leaves uncovered must
        // stay transparent.
        square.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is saved.
            QPainter painter(&square);
            painter.setRenderHint(QPainter::Antialiasing);
            drawing.render(&painter, QRectF(0, 0, side, side));
        }
        // mkpath also succeeds when the folder already exists, so a repeated run replaces the
        // earlier PNGs.
        if (!QDir().mkpath(folder) || !square.save(folder + "/" + name + ".png")) {
            std::fprintf(stderr, "render-app-icon: cannot write into %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
