#pragma once

#include <QFile>
#include <QtGlobal>

#include <sys/resource.h>

namespace tessarin::test {

// Holds this process's address space to what it takes now plus `headroom` while it lives, so that
// a test sees a reserve far beyond what it should take fail instead of being made. Address
// sanitizers reserve terabytes of shadow memory up front: under them the limit cannot apply.
class AddressSpaceLimit {
public:
    static bool applies() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        return false;
#else
        return true;
#endif
    }

    explicit AddressSpaceLimit(qint64 headroom) {
        ::getrlimit(RLIMIT_AS, &before_);
        const qint64 used = inUse();
        rlimit lowered = before_;
        lowered.rlim_cur = rlim_t(used + headroom);
        if (applies() && used > 0 &&
            (before_.rlim_max == RLIM_INFINITY || lowered.rlim_cur < before_.rlim_max))
            ::setrlimit(RLIMIT_AS, &lowered);
    }
    ~AddressSpaceLimit() {
        ::setrlimit(RLIMIT_AS, &before_);
    }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

private:
    // The process's virtual size, from the kernel's own count.
    static qint64 inUse() {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmSize:"))
                return line.mid(7).trimmed().split(' ').first().toLongLong() * 1024;
        return 0;
    }

    rlimit before_{};
};

} // namespace tessarin::test
