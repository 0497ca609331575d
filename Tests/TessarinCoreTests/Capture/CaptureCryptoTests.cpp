/*
 * Checks the cryptographic primitives of the capture channel against published test vectors, so
 * that they agree with any other correct implementation and not only with themselves. Hashing, key
 * agreement, key derivation and sealing are tested one by one, with inputs and results written as
 * hex. Calls that can fail return an optional, and the refusal checks expect it to be empty.
 */
#include "TessarinCore/Capture/CaptureChannel/CaptureCrypto.h"

#include <gtest/gtest.h>

using namespace tessarin;

namespace {
// Decoding skips characters that are not hex digits, so a stray one in a vector shifts the bytes
// instead of raising an error.
QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}
} // namespace

TEST(CaptureCrypto, Sha256OfAbc) {
    EXPECT_EQ(CaptureCrypto::sha256("abc").toHex(),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(CaptureCrypto, X25519MatchesRfc7748) {
    // Section 5.2, first vector: a scalar times a u-coordinate.
    EXPECT_EQ(CaptureCrypto::x25519(hex("a546e36bf0527c9d3b16154b82465edd62144c0ac1fc5a18506a2244ba449ac4"),
                                    hex("e6db6867583030db3594c1a424b15f7c726624ec26b3353b10a903a6d0ab1c4c"))
                  ->toHex(),
              "c3da55379de9c6908e94ea4df28d084f32eccf03491c71f754b4075577a28552");
    // Section 6.1: Alice and Bob.
    const QByteArray alice = hex("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a");
    const QByteArray bob = hex("5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb");
    EXPECT_EQ(CaptureCrypto::x25519PublicKey(alice)->toHex(),
              "8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a");
    EXPECT_EQ(CaptureCrypto::x25519PublicKey(bob)->toHex(),
              "de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f");
    // Each side combines its own private key with the other's public key, and both must arrive at
    // this same value, or the two ends could not derive matching keys.
    const QByteArray shared = hex("4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742");
    EXPECT_EQ(CaptureCrypto::x25519(alice, *CaptureCrypto::x25519PublicKey(bob)), shared);
    EXPECT_EQ(CaptureCrypto::x25519(bob, *CaptureCrypto::x25519PublicKey(alice)), shared);
}

TEST(CaptureCrypto, X25519RefusesUnusableKeys) {
    // The private key is random, but the outcome does not depend on it: a peer key of 31 bytes is
    // too short for any of them.
    const QByteArray mine = CaptureCrypto::x25519PrivateKey();
    EXPECT_FALSE(CaptureCrypto::x25519(mine, QByteArray(31, 9)));
    // A point of small order gives the all-zero secret.
    EXPECT_FALSE(CaptureCrypto::x25519(mine, QByteArray(32, 0)));
}

TEST(CaptureCrypto, HkdfMatchesRfc5869) {
    // Test case 1.
    const auto okm = CaptureCrypto::hkdfSha256(QByteArray(22, 0x0b), hex("000102030405060708090a0b0c"),
                                               hex("f0f1f2f3f4f5f6f7f8f9"), 42);
    // The 42 bytes are longer than one SHA-256 block of 32, so this also covers the second
    // expansion round and cutting its output down to 10 bytes.
    EXPECT_EQ(okm->toHex(),
              "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865");
}

TEST(CaptureCrypto, ChaChaPolyMatchesRfc8439) {
    // Section 2.8.2.
    const QByteArray key = hex("808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9d9e9f");
    const QByteArray nonce = hex("070000004041424344454647");
    const QByteArray aad = hex("50515253c0c1c2c3c4c5c6c7");
    const QByteArray plaintext =
        "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for "
        "the future, sunscreen would be it.";
    // The sealed form is the ciphertext, as long as the plaintext, followed by the 16-byte tag,
    // which is the last line here.
    const QByteArray expected = hex("d31a8d34648e60db7b86afbc53ef7ec2a4aded51296e08fea9e2b5a736ee62d63dbea45e"
                                    "8ca9671282fafb69da92728b1a71de0a9e"
                                    "060b2905d6a5b67ecd3b3692ddbd7f2d778b8c9803aee328091b58fab324e4fad6759455"
                                    "85808b4831d7bc3ff4def08e4b7a9de576d2"
                                    "6586cec64b6116"
                                    "1ae10b594f09e26a7e902ecbd0600691");
    EXPECT_EQ(CaptureCrypto::chachaPolySeal(key, nonce, plaintext, aad), expected);
    EXPECT_EQ(CaptureCrypto::chachaPolyOpen(key, nonce, expected, aad), plaintext);

    // Opening must give nothing, not damaged plaintext, when one ciphertext bit is flipped, when
    // the associated data is left out, or when the 15 bytes given are too few to hold even the
    // tag.
    QByteArray tampered = expected;
    tampered[3] = static_cast<char>(tampered[3] ^ 1);
    EXPECT_FALSE(CaptureCrypto::chachaPolyOpen(key, nonce, tampered, aad));
    EXPECT_FALSE(CaptureCrypto::chachaPolyOpen(key, nonce, expected, {}));
    EXPECT_FALSE(CaptureCrypto::chachaPolyOpen(key, nonce, expected.left(15), aad));
}
