#include "TessarinCore/Picture/ImportFormats.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace tessarin::ImportFormats {

const QStringList& imageExtensions() {
    static const QStringList list{"jpg", "jpeg", "png", "tif", "tiff", "webp", "heic", "heif", "psd"};
    return list;
}

const QStringList& rawExtensions() {
    static const QStringList list{"dng", "cr2", "cr3", "nef", "nrw", "arw",
                                  "orf", "rw2", "raf", "pef", "srw", "rwl"};
    return list;
}

const QStringList& layeredExtensions() {
    static const QStringList list{"psd"};
    return list;
}

const QStringList& supported() {
    static const QStringList list = imageExtensions() + rawExtensions();
    return list;
}

namespace {

QString lowerExtension(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0 || dot == name.size() - 1)
        return {};
    return name.mid(dot + 1).toLower();
}

bool hasExtensionIn(const QString& path, const QStringList& list) {
    const QString extension = lowerExtension(path);
    return !extension.isEmpty() && list.contains(extension);
}

// Plain text order: code points after canonical composition, case-sensitive.
bool namePrecedes(const QString& a, const QString& b) {
    const QList<uint> ua = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> ub = b.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(ua.begin(), ua.end(), ub.begin(), ub.end());
}

void collectInto(const QString& folder, QStringList& out) {
    QDir dir(folder);
    QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    std::stable_sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return namePrecedes(a.fileName(), b.fileName());
    });
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() && entry.isDir())
            continue;
        if (entry.isDir())
            collectInto(entry.filePath(), out);
        else if (entry.isFile() && isSupported(entry.fileName()))
            out.append(entry.filePath());
    }
}

} // namespace

bool isRaw(const QString& path) {
    return hasExtensionIn(path, rawExtensions());
}
bool isLayered(const QString& path) {
    return hasExtensionIn(path, layeredExtensions());
}
bool isSupported(const QString& path) {
    return hasExtensionIn(path, supported());
}

Expansion expand(const QStringList& paths) {
    Expansion result;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (!info.exists())
            continue;
        if (info.isDir()) {
            result.files += collectImages(path);
            result.walked = true;
        } else {
            result.files.append(path);
        }
    }
    return result;
}

QStringList collectImages(const QString& folder) {
    QStringList out;
    collectInto(folder, out);
    return out;
}

} // namespace tessarin::ImportFormats
