#include "TessarinCore/Picture/FileHash.h"

#include "TessarinCore/Error.h"

#include <QCryptographicHash>
#include <QFile>

namespace tessarin {

QString sha256(const QString& path) {
    constexpr qint64 pieceSize = 4 * 1024 * 1024;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(file.errorString(), path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray piece(pieceSize, Qt::Uninitialized);
    for (;;) {
        const qint64 count = file.read(piece.data(), pieceSize);
        if (count < 0)
            throw FileError(file.errorString(), path);
        if (count == 0)
            break;
        hash.addData(QByteArrayView(piece.constData(), count));
    }
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace tessarin
