#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

namespace tessarin::test {

// The text in the given encoding as the iconv program writes it, so that fixtures do not come from
// the code under test. Empty when iconv cannot encode the text.
inline QByteArray encodedWithIconv(const QString& text, const QString& encoding) {
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"),
                {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"), encoding});
    if (!iconv.waitForStarted())
        return {};
    iconv.write(text.toUtf8());
    iconv.closeWriteChannel();
    iconv.waitForFinished();
    if (iconv.exitStatus() != QProcess::NormalExit || iconv.exitCode() != 0)
        return {};
    return iconv.readAllStandardOutput();
}

} // namespace tessarin::test
