/*
 * Stores pictures as files named by the hash of their key, in a folder named by the hash of the
 * drawing code. Reading and writing share one path function, so a picture is found again while
 * both hashes stay the same.
 */
#include "Pictures/PictureShelf.h"

#include "PictureSources.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <mutex>

namespace tessarin::test::PictureShelf {

namespace {

// The shelf of this build's drawing code; the first program to use it clears those of earlier code.
const QString& shelf() {
    static const QString folder = [] {
        QDir kept(QStringLiteral(TESSARIN_KEPT_PICTURES_DIR));
        const QString name = QStringLiteral(TESSARIN_PICTURE_SOURCES_HASH);
        // Old shelves go only while this one's folder is missing, so later programs leave it and
        // its neighbours alone.
        if (!kept.exists(name))
            for (const QString& old : kept.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                QDir(kept.filePath(old)).removeRecursively();
        kept.mkpath(name);
        return kept.filePath(name);
    }();
    return folder;
}

QString pathOf(const MemoKey& key) {
    const QByteArray bytes = QByteArray::fromStdString(key.bytes());
    return shelf() + QLatin1Char('/') +
           QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

// A file that cannot be opened counts as not kept, and the caller gets no value.
std::optional<QByteArray> read(const MemoKey& key) {
    QFile file(pathOf(key));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// Without the commit the temporary file is dropped, so a short write leaves no picture behind.
void write(const MemoKey& key, const QByteArray& bytes) {
    QSaveFile file(pathOf(key));
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        file.commit();
}

} // namespace tessarin::test::PictureShelf
