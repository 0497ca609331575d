/*
 * Checks sha256 of a file against published digests, against Qt's own hash of the same bytes, and
 * for paths that cannot be read.
 */
#include "TessarinCore/Picture/FileHash.h"
#include "TessarinCore/Error.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

using namespace tessarin;

namespace {

QString write(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    // The file is closed as it goes out of scope here, so the bytes are written out before the
    // caller hashes them.
    return path;
}

} // namespace

TEST(FileHash, KnownDigestsInLowerCaseHex) {
    QTemporaryDir dir;
    EXPECT_EQ(sha256(write(dir, "empty", {})),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256(write(dir, "abc", "abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(FileHash, FilesLargerThanOnePieceHashAsAWhole) {
    QTemporaryDir dir;
    // The 17 extra bytes make the length odd, so reading in pieces of any even size ends with a
    // short one. The loop below fills the uninitialised bytes.
    QByteArray bytes(9 * 1024 * 1024 + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7919) >> 5);
    const QString expected =
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(sha256(write(dir, "big", bytes)), expected);
}

TEST(FileHash, UnreadableFileFailsWithTheFileError) {
    QTemporaryDir dir;
    EXPECT_THROW(sha256(dir.filePath("missing.jpg")), FileError);
    // A folder exists but cannot be read as a file, and it must fail just like a missing one.
    EXPECT_THROW(sha256(dir.path()), FileError);
}
