#include "TessarinUI/Kit/OpenWith.h"

#include "TessarinUI/Kit/UiLog.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTextStream>

namespace tessarin {

namespace {

// The Exec line of the entry's main group; empty when there is none.
QString execLine(const QString& entry) {
    QFile file(entry);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream lines(&file);
    bool mainGroup = false;
    while (!lines.atEnd()) {
        const QString line = lines.readLine().trimmed();
        if (line.startsWith('['))
            mainGroup = line == QStringLiteral("[Desktop Entry]");
        else if (mainGroup && line.startsWith(QStringLiteral("Exec=")))
            return line.mid(5);
    }
    return {};
}

// The entry's command with the file put in; empty when the entry names no command.
QStringList command(const QString& entry, const QString& file) {
    QStringList words;
    bool placed = false;
    for (const QString& word : QProcess::splitCommand(execLine(entry))) {
        if (word == QStringLiteral("%f") || word == QStringLiteral("%F") || word == QStringLiteral("%u") ||
            word == QStringLiteral("%U")) {
            if (!placed)
                words << file;
            placed = true;
        } else if (word == QStringLiteral("%%")) {
            words << QStringLiteral("%");
        } else if (!(word.size() == 2 && word.startsWith('%'))) {
            words << word;
        }
    }
    if (!words.isEmpty() && !placed)
        words << file;
    return words;
}

} // namespace

bool openWith(const QString& application, const QString& file) {
    QStringList words = application.endsWith(QStringLiteral(".desktop")) ? command(application, file)
                                                                         : QStringList{application, file};
    if (words.isEmpty()) {
        qCWarning(uiLog) << "The desktop entry names no program to run:" << application;
        return false;
    }
    const QString program = words.takeFirst();
    if (!QProcess::startDetached(program, words)) {
        qCWarning(uiLog) << "Could not start" << program << "to open" << QFileInfo(file).fileName();
        return false;
    }
    return true;
}

} // namespace tessarin
