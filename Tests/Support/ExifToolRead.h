#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace tessarin::test {

// Whether exiftool, the independent reader of picture metadata, is at hand.
inline bool haveExifTool() {
    return !QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty();
}

// The file's metadata as exiftool reads it, tags named "Group:Tag" (-G1, e.g. "IFD0:Make",
// "ICC_Profile:ProfileDescription", "XMP-dc:Title"), values as printed; empty when it could not read.
inline QJsonObject exifToolTags(const QString& file) {
    QProcess tool;
    tool.start(QStringLiteral("exiftool"), {"-j", "-G1", "-a", file});
    if (!tool.waitForFinished(60000))
        return {};
    const QJsonArray files = QJsonDocument::fromJson(tool.readAllStandardOutput()).array();
    return files.isEmpty() ? QJsonObject() : files.first().toObject();
}

} // namespace tessarin::test
