/*
 * Feeds a file piece by piece through an OpenSSL digest context and returns the result as
 * hexadecimal text, turning file errors into FileError and digest errors into std::runtime_error.
 */
#include "TessarinCore/Picture/FileHash.h"

#include "TessarinCore/Error.h"

#include <QFile>

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace tessarin {

namespace {

struct DigestFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// The EVP digest calls answer 1 for success.
void check(int status) {
    if (status != 1)
        throw std::runtime_error("SHA-256 failed in OpenSSL");
}

} // namespace

// OpenSSL rather than QCryptographicHash: it uses the processor's SHA instructions, several times
// faster on the large originals every import and export hashes.
QString sha256(const QString& path) {
    constexpr qint64 pieceSize = 4 * 1024 * 1024;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(file.errorString(), path);
    const std::unique_ptr<EVP_MD_CTX, DigestFree> context(EVP_MD_CTX_new());
    if (!context)
        throw std::bad_alloc();
    check(EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr));
    // Left uninitialised because each read overwrites it, and only the `count` bytes just read are
    // hashed.
    QByteArray piece(pieceSize, Qt::Uninitialized);
    for (;;) {
        const qint64 count = file.read(piece.data(), pieceSize);
        // A negative count is a read error and zero is the end, so an empty file still gets a
        // digest, that of no bytes.
        if (count < 0)
            throw FileError(file.errorString(), path);
        if (count == 0)
            break;
        check(EVP_DigestUpdate(context.get(), piece.constData(), size_t(count)));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    check(EVP_DigestFinal_ex(context.get(), digest, &length));
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}

} // namespace tessarin
