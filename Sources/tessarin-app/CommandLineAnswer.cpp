/*
 * Decides whether the command line asks for a text instead of the program, and builds that text.
 * Nothing is printed here; the caller gets the finished string, which ends in a newline.
 */
#include "CommandLineAnswer.h"

#include "TessarinUI/Settings/AppVersion.h"

namespace tessarin {

namespace {

QString versionText() {
    return QStringLiteral("TESSARIN ") + AppVersion::label() + QLatin1Char('\n');
}

// The defaults of the environment variables are written out as plain text, so a change to one of
// them has to be made here too.
QString helpText() {
    return QStringLiteral(
        "Usage: tessarin-app [OPTION] [ADDRESS...]\n"
        "Photographic documentation of archaeological and museum objects.\n"
        "\n"
        "A tessarin: address (the web archive's sign-in answer) is handed to the program that has the\n"
        "library open.\n"
        "\n"
        "Options:\n"
        "  -h, --help       show this help and end\n"
        "  -v, --version    show the name and version and end\n"
        "\n"
        "Environment:\n"
        "  TESSARIN_LIBRARY           the library folder to open instead of the chosen one\n"
        "  TESSARIN_CAPTURE_ADDRESS   the one address the capture service listens on (all unless set)\n"
        "  TESSARIN_USBMUXD           the socket that reaches phones on the USB cable\n"
        "                             (/var/run/usbmuxd unless set; empty: no cable)\n");
}

} // namespace

// The first matching option wins, so "-v --help" gives the version. Arguments must match exactly;
// addresses and unknown options are passed over without an error.
std::optional<QString> commandLineAnswer(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return helpText();
        if (argument == QLatin1String("--version") || argument == QLatin1String("-v"))
            return versionText();
    }
    return std::nullopt;
}

} // namespace tessarin
