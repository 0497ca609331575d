/*
 * Asks the desktop to show files by running two programs in turn. The file-manager service is
 * called over D-Bus first; if that fails, its callback starts xdg-open on the folder, whose own
 * callback logs and reports a failure. The callbacks hold copies of the folder and the handler, so
 * they do not lean on the caller's variables.
 */
#include "TessarinUI/Kit/FileReveal.h"

#include "TessarinCore/Desktop/ProgramRun.h"
#include "TessarinUI/Kit/UiLog.h"

#include <QDir>
#include <QUrl>

namespace tessarin {
namespace {

using Unanswered = std::function<void(const QString&)>;

// With an empty `unanswered`, a failure is only logged.
void openFolder(const QString& folder, const Unanswered& unanswered) {
    runProgram(QStringLiteral("xdg-open"), {QUrl::fromLocalFile(folder).toString()}, nullptr,
               [folder, unanswered](bool ok) {
                   if (ok)
                       return;
                   qCWarning(uiLog) << "Neither the file-manager service nor xdg-open answered for" << folder;
                   if (unanswered)
                       unanswered(QStringLiteral("No file manager answered to show “%1”.")
                                      .arg(QDir::toNativeSeparators(folder)));
               });
}

} // namespace

void revealInFileManager(const std::vector<QString>& files, const QString& folder, Unanswered unanswered) {
    QStringList uris;
    // The list is comma-separated, so a comma inside a name is escaped as a URI allows.
    const auto uriOf = [](const QString& path) {
        // The comma is replaced after encoding: done before, the percent sign would itself be
        // encoded and "a,b" would become "a%252Cb".
        return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded).replace(',', QStringLiteral("%2C"));
    };
    for (const QString& file : files)
        uris << uriOf(file);
    if (uris.isEmpty())
        uris << uriOf(folder);
    // The paths travel as arguments of their own, never through a shell.
    runProgram(QStringLiteral("dbus-send"),
               {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                QStringLiteral("--reply-timeout=3000"), QStringLiteral("--dest=org.freedesktop.FileManager1"),
                QStringLiteral("/org/freedesktop/FileManager1"),
                QStringLiteral("org.freedesktop.FileManager1.ShowItems"), "array:string:" + uris.join(','),
                QStringLiteral("string:")},
               nullptr, [folder, unanswered](bool ok) {
                   // As --print-reply makes dbus-send wait for the answer, a missing service shows
                   // up as a failure. The fallback opens the folder without selecting the files.
                   if (!ok)
                       openFolder(folder, unanswered);
               });
}

} // namespace tessarin
