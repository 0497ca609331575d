/*
 * Makes a time-stamp request for some bytes and checks the reply that comes back for it. request()
 * hashes the data, draws a nonce and encodes both as DER, keeping the raw hash and nonce beside
 * the encoding. The caller must hold on to that Request, because checkedReply() compares the reply
 * with those two fields. Sending the request is left to the caller, and failures on either side
 * are thrown as Error.
 */
#include "TessarinCore/Seal/TimeStamp.h"

#include "TessarinCore/Error.h"

#include <QCryptographicHash>

#include <openssl/pkcs7.h>
#include <openssl/rand.h>
#include <openssl/ts.h>
#include <openssl/x509_vfy.h>

#include <memory>

namespace tessarin::TimeStamp {

namespace {

// The free function is part of the type, so the deleter needs no state, and unique_ptr skips it
// for null. Early throws therefore release whatever was already allocated.
template <typename T, void (*Free)(T*)> using Owned = std::unique_ptr<T, decltype([](T* p) { Free(p); })>;

// The argument finishes the sentence begun here, so it must start with a verb. Being noreturn, it
// lets the checks below use their pointers without an else branch.
[[noreturn]] void refuse(const char* why) {
    throw Error(QStringLiteral("the timestamp reply ") + QLatin1String(why));
}

const unsigned char* bytesOf(const QByteArray& bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

} // namespace

Request request(const QByteArray& data) {
    Request made;
    made.imprint = QCryptographicHash::hash(data, QCryptographicHash::Sha256);
    // After the masking below the first byte lies between 0x01 and 0x7F (0x80 becomes 0x01), so
    // the DER integer keeps all eight bytes with no padding.
    made.nonce = QByteArray(8, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(made.nonce.data()), int(made.nonce.size())) != 1)
        throw Error(QStringLiteral("no random nonce for the timestamp request"));
    // A positive INTEGER: the leading byte's top bit clear.
    made.nonce[0] = char((quint8(made.nonce[0]) & 0x7F) | 0x01);

    Owned<TS_REQ, TS_REQ_free> query(TS_REQ_new());
    Owned<TS_MSG_IMPRINT, TS_MSG_IMPRINT_free> imprint(TS_MSG_IMPRINT_new());
    Owned<X509_ALGOR, X509_ALGOR_free> algorithm(X509_ALGOR_new());
    Owned<ASN1_INTEGER, ASN1_INTEGER_free> nonce(BN_to_ASN1_INTEGER(
        Owned<BIGNUM, BN_free>(BN_bin2bn(bytesOf(made.nonce), int(made.nonce.size()), nullptr)).get(),
        nullptr));
    // The chain stops at the first failure. The TS setters copy what they are given, so each Owned
    // object still frees its own.
    if (!query || !imprint || !algorithm || !nonce ||
        !X509_ALGOR_set0(algorithm.get(), OBJ_nid2obj(NID_sha256), V_ASN1_NULL, nullptr) ||
        !TS_MSG_IMPRINT_set_algo(imprint.get(), algorithm.get()) ||
        !TS_MSG_IMPRINT_set_msg(imprint.get(), const_cast<unsigned char*>(bytesOf(made.imprint)),
                                int(made.imprint.size())) ||
        !TS_REQ_set_version(query.get(), 1) || !TS_REQ_set_msg_imprint(query.get(), imprint.get()) ||
        !TS_REQ_set_nonce(query.get(), nonce.get()) || !TS_REQ_set_cert_req(query.get(), 1))
        throw Error(QStringLiteral("the timestamp request could not be made"));
    // With a null pointer passed in, OpenSSL allocates the buffer itself, so it has to be released
    // with OPENSSL_free once copied.
    unsigned char* der = nullptr;
    const int size = i2d_TS_REQ(query.get(), &der);
    if (size <= 0)
        throw Error(QStringLiteral("the timestamp request could not be made"));
    made.der = QByteArray(reinterpret_cast<const char*>(der), size);
    OPENSSL_free(der);
    return made;
}

QByteArray checkedReply(const Request& request, const QByteArray& reply) {
    const unsigned char* cursor = bytesOf(reply);
    Owned<TS_RESP, TS_RESP_free> answer(d2i_TS_RESP(nullptr, &cursor, long(reply.size())));
    // Parsing moves the cursor past what it read; stopping short of the end means extra bytes
    // follow the reply, and that is refused too.
    if (!answer || cursor != bytesOf(reply) + reply.size())
        refuse("does not parse");
    const long status = ASN1_INTEGER_get(TS_STATUS_INFO_get0_status(TS_RESP_get_status_info(answer.get())));
    if (status != TS_STATUS_GRANTED && status != TS_STATUS_GRANTED_WITH_MODS)
        refuse("refuses the request");
    // Both pointers belong to answer and must not be freed here.
    TS_TST_INFO* info = TS_RESP_get_tst_info(answer.get());
    PKCS7* token = TS_RESP_get_token(answer.get());
    if (!info || !token)
        refuse("holds no token");
    TS_MSG_IMPRINT* imprint = TS_TST_INFO_get_msg_imprint(info);
    const ASN1_OCTET_STRING* hashed = TS_MSG_IMPRINT_get_msg(imprint);
    if (OBJ_obj2nid(TS_MSG_IMPRINT_get_algo(imprint)->algorithm) != NID_sha256 ||
        QByteArray(reinterpret_cast<const char*>(ASN1_STRING_get0_data(hashed)),
                   ASN1_STRING_length(hashed)) != request.imprint)
        refuse("is for other bytes");
    const ASN1_INTEGER* nonce = TS_TST_INFO_get_nonce(info);
    Owned<BIGNUM, BN_free> expected(BN_bin2bn(bytesOf(request.nonce), int(request.nonce.size()), nullptr));
    // A reply without a nonce leaves this null and is refused like a wrong one. Comparing as
    // numbers makes the byte lengths irrelevant.
    Owned<BIGNUM, BN_free> given(nonce ? ASN1_INTEGER_to_BN(nonce, nullptr) : nullptr);
    if (!given || BN_cmp(expected.get(), given.get()) != 0)
        refuse("answers another request");
    // The token's signature over its content, by the certificate it carries; whether that authority
    // is trusted is the reader's question.
    Owned<X509_STORE, X509_STORE_free> noTrust(X509_STORE_new());
    // No extra certificates are passed, so the signer's must be inside the token, which is why
    // request() asks for it.
    if (PKCS7_verify(token, nullptr, noTrust.get(), nullptr, nullptr, PKCS7_NOVERIFY) != 1)
        refuse("is not signed by its certificate");
    return reply;
}

} // namespace tessarin::TimeStamp
