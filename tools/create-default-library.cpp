// Makes sure this run's library folder holds a library, so that `make run` starts on one. The
// application itself never creates a library at start-up. A library that a running program has open
// is left alone: the tool says so and exits with 2 instead of opening it beside that program (an open
// library exists, so `make run` goes on and the new start hands over to the running one).
#include "TessarinCatalog/Library/LibraryLock.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"

#include <QCoreApplication>
#include <QTextStream>
#include <exception>

namespace {

const char* const usage = "Usage: create-default-library\n"
                          "Makes sure the library folder of this run holds a library.\n";

} // namespace

int main(int argc, char** argv) {
    // The tool takes no arguments; it answers any before it looks at, or makes, a library folder.
    if (argc > 1) {
        const QByteArray argument(argv[1]);
        const bool help = argc == 2 && (argument == "--help" || argument == "-h");
        QTextStream(help ? stdout : stderr) << usage;
        return help ? 0 : 2;
    }
    QCoreApplication app(argc, argv);
    const QString root = tessarin::TessarinLibrary::defaultRoot();
    try {
        const tessarin::LibraryLock lock = tessarin::LibraryLock::acquire(root);
        tessarin::TessarinLibrary::open(root, true);
    } catch (const tessarin::LibraryLock::LockError& error) {
        QTextStream(stderr) << error.message() << "\n";
        return 2;
    } catch (const std::exception& error) {
        QTextStream(stderr) << "Could not prepare the library at " << root << ": " << error.what() << "\n";
        return 1;
    }
    QTextStream(stdout) << "Library: " << root << "\n";
    return 0;
}
