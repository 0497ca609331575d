/*
 * Decides by file extension what can be imported and expands folders into ordered lists of files.
 * Each folder is walked twice: once through the POSIX directory calls for names that are not
 * UTF-8, which are only reported, and once through Qt for the rest. The extension lists are the
 * single source for the tests here, so a new format is added there.
 */
#include "TessarinCore/Picture/ImportFormats.h"

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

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
    // A leading dot marks a hidden file, not an extension, so ".jpg" and "photo." both give none,
    // while "A.B.JPG" gives "jpg".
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
    // Composing first makes an accented letter compare alike whether stored as one code point or
    // two. UCS-4 is needed because UTF-16 order puts surrogate pairs before some lower code
    // points.
    const QList<uint> ua = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> ub = b.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(ua.begin(), ua.end(), ub.begin(), ub.end());
}

// The name with every byte that is not part of UTF-8 text written as \xHH, so that it can be shown.
QString escapedName(const QByteArray& name) {
    QString out;
    for (qsizetype at = 0; at < name.size();) {
        qsizetype length = 1;
        // Grows the slice until it is one whole character, at most 4 bytes. The two bytes C3 A9
        // pass at length 2; a stray FF passes at no length, is written as \xFF, and the scan
        // resumes one byte on.
        while (length <= 4 && at + length <= name.size() &&
               !QByteArrayView(name.constData() + at, length).isValidUtf8())
            ++length;
        if (length <= 4 && at + length <= name.size()) {
            out += QString::fromUtf8(name.constData() + at, length);
            at += length;
        } else {
            out += QString::asprintf("\\x%02X", unsigned(uchar(name[at])));
            ++at;
        }
    }
    return out;
}

// The entries of a folder whose names are not UTF-8 text: Qt cannot name them, so its listing leaves
// them out. Folders, and files with an importable extension, are the ones an import would have taken.
void collectUnnamable(const QString& folder, QStringList& out) {
    // A folder that cannot be opened adds nothing; otherwise the pointer closes it on every way
    // out.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(QFile::encodeName(folder).constData()), closedir);
    if (!dir)
        return;
    QStringList found;
    while (const dirent* entry = readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        if (QByteArrayView(name).isValidUtf8())
            continue;
        struct stat info {};
        // Links are not followed, so one counts as neither folder nor regular file below and is
        // left out.
        if (fstatat(dirfd(dir.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        const QString shown = escapedName(name);
        // The escaped name serves for the extension test because plain ASCII such as ".jpg" passes
        // through escaping unchanged.
        if (S_ISDIR(info.st_mode) || (S_ISREG(info.st_mode) && isSupported(shown)))
            found.append(QDir(folder).filePath(shown));
    }
    // Sorts this folder's finds alone, since `out` already holds those of folders walked earlier.
    std::sort(found.begin(), found.end());
    out += found;
}

void collectInto(const QString& folder, QStringList& out, QStringList& unnamable) {
    collectUnnamable(folder, unnamable);
    QDir dir(folder);
    QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    // Stable, so names that compare equal after composition keep the order in which they were
    // listed.
    std::stable_sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return namePrecedes(a.fileName(), b.fileName());
    });
    for (const QFileInfo& entry : entries) {
        // Links to folders are skipped, which keeps a link back to a parent from recursing without
        // end. A link to a file still passes the isFile() test.
        if (entry.isSymLink() && entry.isDir())
            continue;
        // Recursing in place puts a folder's files where its name sorts: a.jpg, then the contents
        // of b, then c.jpg.
        if (entry.isDir())
            collectInto(entry.filePath(), out, unnamable);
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
        // A folder named directly is walked even if it is a link, unlike links met inside a
        // folder.
        if (info.isDir()) {
            collectInto(path, result.files, result.unnamable);
            result.walked = true;
        } else {
            // A file named directly is kept whatever its extension, and repeated paths stay
            // repeated; only paths that do not exist are dropped.
            result.files.append(path);
        }
    }
    return result;
}

QString unnamableReason() {
    return QStringLiteral(
        "its name is not UTF-8 text, so it cannot be opened; rename it and import it again");
}

QStringList collectImages(const QString& folder) {
    QStringList out;
    QStringList unnamable;
    collectInto(folder, out, unnamable);
    // Names that are not UTF-8 are gathered by the walk but dropped here; expand() is the way to
    // get them.
    return out;
}

} // namespace tessarin::ImportFormats
