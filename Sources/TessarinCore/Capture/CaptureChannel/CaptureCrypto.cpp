/*
 * Wraps OpenSSL's EVP calls in functions that take and return byte arrays. The OpenSSL objects
 * allocated here are owned by unique_ptr, so an early return frees them. Sealing and opening share
 * the context setup and the cipher pass, and differ in direction and in when the tag is handled. A
 * failed hash or random draw throws, while key agreement, derivation and the cipher functions
 * return nothing.
 */
#include "TessarinCore/Capture/CaptureChannel/CaptureCrypto.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

namespace tessarin::CaptureCrypto {

namespace {

// One length serves X25519 private and public keys, the shared secret and the ChaCha20 key, which
// are all 32 bytes.
constexpr int keyBytes = 32;
constexpr int tagBytes = 16;
constexpr int nonceBytes = 12;

// OpenSSL objects must go back through their own free functions, so each type held by a unique_ptr
// has a deleter.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct KeyContextFree {
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
struct KdfFree {
    void operator()(EVP_KDF* kdf) const { EVP_KDF_free(kdf); }
};
struct KdfContextFree {
    void operator()(EVP_KDF_CTX* context) const { EVP_KDF_CTX_free(context); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using KeyContext = std::unique_ptr<EVP_PKEY_CTX, KeyContextFree>;
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

const unsigned char* bytes(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}
// The non-const data() detaches the array first, so writing through this pointer does not change
// other copies that share the buffer.
unsigned char* bytes(QByteArray& data) {
    return reinterpret_cast<unsigned char*>(data.data());
}

// A null result covers both a wrong length and a refusal by OpenSSL, so callers need one test. The
// length is checked before the pointer is handed over.
Key privateKey(const QByteArray& raw) {
    if (raw.size() != keyBytes)
        return nullptr;
    return Key(EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, bytes(raw), raw.size()));
}

// Runs the cipher over `input` in one pass; the context is set up for the direction already.
bool crypt(EVP_CIPHER_CTX* context, const QByteArray& associatedData, const QByteArray& input,
           QByteArray& output) {
    int written = 0;
    // A null output pointer tells OpenSSL that these bytes are associated data: the tag covers
    // them, but they do not appear in the output. They must go in before the text.
    if (!associatedData.isEmpty() &&
        EVP_CipherUpdate(context, nullptr, &written, bytes(associatedData), associatedData.size()) != 1)
        return false;
    // ChaCha20 is a stream cipher, so the output is exactly as long as the input, without padding.
    output.resize(input.size());
    if (!input.isEmpty() &&
        EVP_CipherUpdate(context, bytes(output), &written, bytes(input), input.size()) != 1)
        return false;
    // The final call wants somewhere to write, though this cipher has no bytes left over. When
    // sealing, it completes the tag, so the tag can be fetched only after it.
    int tail = 0;
    unsigned char rest[16];
    return EVP_CipherFinal_ex(context, rest, &tail) == 1;
}

// Gives null for a key that is not 32 bytes or a nonce that is not 12, which callers pass on as a
// refusal.
CipherContext chachaContext(const QByteArray& key, const QByteArray& nonce, bool encrypt) {
    if (key.size() != keyBytes || nonce.size() != nonceBytes)
        return nullptr;
    CipherContext context(EVP_CIPHER_CTX_new());
    // The order matters: first the cipher and direction, then the nonce length, and last the key
    // and nonce, read at the lengths now set. The -1 keeps the direction chosen in the first call.
    if (!context ||
        EVP_CipherInit_ex(context.get(), EVP_chacha20_poly1305(), nullptr, nullptr, nullptr,
                          encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_AEAD_SET_IVLEN, nonceBytes, nullptr) != 1 ||
        EVP_CipherInit_ex(context.get(), nullptr, nullptr, bytes(key), bytes(nonce), -1) != 1)
        return nullptr;
    return context;
}

} // namespace

QByteArray sha256(const QByteArray& data) {
    QByteArray digest(32, '\0');
    unsigned int length = 0;
    if (EVP_Digest(data.constData(), data.size(), bytes(digest), &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return digest;
}

QByteArray randomBytes(int count) {
    QByteArray result(count, '\0');
    if (RAND_bytes(bytes(result), count) != 1)
        throw std::runtime_error("the system's random source failed");
    return result;
}

QByteArray x25519PrivateKey() {
    // Any 32 bytes will do as a private key, because X25519 fixes the required bits of the scalar
    // when it uses it.
    return randomBytes(keyBytes);
}

std::optional<QByteArray> x25519PublicKey(const QByteArray& privateRaw) {
    const Key key = privateKey(privateRaw);
    if (!key)
        return std::nullopt;
    QByteArray result(keyBytes, '\0');
    // Goes in as the room in the buffer and comes back as the number of bytes written, so it is
    // checked along with the return code.
    size_t length = keyBytes;
    if (EVP_PKEY_get_raw_public_key(key.get(), bytes(result), &length) != 1 || length != keyBytes)
        return std::nullopt;
    return result;
}

std::optional<QByteArray> x25519(const QByteArray& privateRaw, const QByteArray& peerPublicKey) {
    // Checked first because the call below tells OpenSSL to read 32 bytes whatever the array
    // holds.
    if (peerPublicKey.size() != keyBytes)
        return std::nullopt;
    const Key mine = privateKey(privateRaw);
    const Key peer(EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, bytes(peerPublicKey), keyBytes));
    if (!mine || !peer)
        return std::nullopt;
    const KeyContext context(EVP_PKEY_CTX_new(mine.get(), nullptr));
    QByteArray secret(keyBytes, '\0');
    size_t length = keyBytes;
    // OpenSSL refuses a peer key of small order, whose agreement is the all-zero secret.
    if (!context || EVP_PKEY_derive_init(context.get()) != 1 ||
        EVP_PKEY_derive_set_peer(context.get(), peer.get()) != 1 ||
        EVP_PKEY_derive(context.get(), bytes(secret), &length) != 1 || length != keyBytes)
        return std::nullopt;
    return secret;
}

std::optional<QByteArray> hkdfSha256(const QByteArray& keyMaterial, const QByteArray& salt,
                                     const QByteArray& info, int length) {
    const std::unique_ptr<EVP_KDF, KdfFree> kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr));
    if (!kdf)
        return std::nullopt;
    const std::unique_ptr<EVP_KDF_CTX, KdfContextFree> context(EVP_KDF_CTX_new(kdf.get()));
    if (!context)
        return std::nullopt;
    char digest[] = "SHA256";
    // OpenSSL reads these buffers only; its parameter type is not const.
    QByteArray keyCopy = keyMaterial, saltCopy = salt, infoCopy = info;
    // The parameters hold pointers, not copies, so the digest name and the three arrays must live
    // until the derivation is done. A length of 0 for the digest name makes OpenSSL measure the
    // string itself, and the end marker closes the list.
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, keyCopy.data(), keyCopy.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, saltCopy.data(), saltCopy.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, infoCopy.data(), infoCopy.size()),
        OSSL_PARAM_construct_end(),
    };
    // The size of the output tells HKDF how much to produce. Over SHA-256 the limit is 255 * 32 =
    // 8160 bytes, and a longer request fails.
    QByteArray output(length, '\0');
    if (EVP_KDF_derive(context.get(), bytes(output), output.size(), params) != 1)
        return std::nullopt;
    return output;
}

// The caller picks the nonce and must not use it twice under one key, because a repeat breaks both
// the secrecy and the authentication of this cipher.
std::optional<QByteArray> chachaPolySeal(const QByteArray& key, const QByteArray& nonce,
                                         const QByteArray& plaintext, const QByteArray& associatedData) {
    const CipherContext context = chachaContext(key, nonce, true);
    QByteArray sealed;
    if (!context || !crypt(context.get(), associatedData, plaintext, sealed))
        return std::nullopt;
    // The tag goes behind the ciphertext, where chachaPolyOpen() looks for it: 100 bytes of
    // plaintext give 116 sealed bytes.
    QByteArray tag(tagBytes, '\0');
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_AEAD_GET_TAG, tagBytes, tag.data()) != 1)
        return std::nullopt;
    return sealed + tag;
}

std::optional<QByteArray> chachaPolyOpen(const QByteArray& key, const QByteArray& nonce,
                                         const QByteArray& sealed, const QByteArray& associatedData) {
    // Exactly 16 bytes is allowed: that is a tag over an empty text, and it opens to an empty
    // array, which is not the same as no result.
    if (sealed.size() < tagBytes)
        return std::nullopt;
    const CipherContext context = chachaContext(key, nonce, false);
    QByteArray tag = sealed.right(tagBytes);
    // The expected tag has to be set before the cipher pass, since the last step of that pass
    // compares against it.
    if (!context || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_AEAD_SET_TAG, tagBytes, tag.data()) != 1)
        return std::nullopt;
    QByteArray plaintext;
    // The final step checks the tag; nothing decrypted is handed out before it passes.
    if (!crypt(context.get(), associatedData, sealed.left(sealed.size() - tagBytes), plaintext))
        return std::nullopt;
    return plaintext;
}

} // namespace tessarin::CaptureCrypto
