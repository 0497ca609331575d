#pragma once

#include <QByteArray>
#include <optional>

// The standard primitives of the phone link, through OpenSSL: SHA-256 (FIPS 180-4), X25519
// (RFC 7748), HKDF over SHA-256 (RFC 5869) and ChaCha20-Poly1305 (RFC 8439).
namespace tessarin::CaptureCrypto {

QByteArray sha256(const QByteArray& data);
// Bytes from the system's cryptographically secure source; throws std::runtime_error when it fails.
QByteArray randomBytes(int count);

// A fresh 32-byte X25519 private key.
QByteArray x25519PrivateKey();
// The 32-byte public key of a private key; none when the key cannot be used.
std::optional<QByteArray> x25519PublicKey(const QByteArray& privateKey);
// The shared secret of a private key and the other side's public key; none when either key is
// unusable or the agreement gives the all-zero secret.
std::optional<QByteArray> x25519(const QByteArray& privateKey, const QByteArray& peerPublicKey);

// `length` bytes of HKDF-SHA256; none when the derivation fails.
std::optional<QByteArray> hkdfSha256(const QByteArray& keyMaterial, const QByteArray& salt,
                                     const QByteArray& info, int length);

// The ciphertext followed by the 16-byte tag; none when the cipher refuses.
std::optional<QByteArray> chachaPolySeal(const QByteArray& key, const QByteArray& nonce,
                                         const QByteArray& plaintext, const QByteArray& associatedData = {});
// The plaintext of a ciphertext-and-tag; none when it is too short or fails authentication.
std::optional<QByteArray> chachaPolyOpen(const QByteArray& key, const QByteArray& nonce,
                                         const QByteArray& sealed, const QByteArray& associatedData = {});

} // namespace tessarin::CaptureCrypto
