#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <sys/mount.h>
#include <unistd.h>

namespace tessarin::test {

// A memory file system of `bytes` mounted at `path` while it lives, so that a test can fill a
// destination up. Mounting needs the administrator: elsewhere nothing is mounted and the test skips.
class SmallFileSystem {
public:
    SmallFileSystem(const QString& path, qint64 bytes) : path_(path) {
        QDir().mkpath(path);
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
        mounted_ = ::geteuid() == 0 && ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0,
                                               options.constData()) == 0;
    }
    ~SmallFileSystem() {
        if (mounted_)
            ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    const QString& path() const { return path_; }

private:
    QString path_;
    bool mounted_ = false;
};

} // namespace tessarin::test
