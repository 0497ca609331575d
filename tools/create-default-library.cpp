// Makes sure this run's library folder holds a library, so that `make run` starts on one. The
// application itself never creates a library at start-up.
#include "TessarinCatalog/Library/TessarinLibrary.h"

#include <QCoreApplication>
#include <QTextStream>
#include <exception>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString root = tessarin::TessarinLibrary::defaultRoot();
    try {
        tessarin::TessarinLibrary::open(root, true);
    } catch (const std::exception& error) {
        QTextStream(stderr) << "Could not prepare the library at " << root << ": " << error.what() << "\n";
        return 1;
    }
    QTextStream(stdout) << "Library: " << root << "\n";
    return 0;
}
