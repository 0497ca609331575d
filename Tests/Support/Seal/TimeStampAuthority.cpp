/*
 * Plays both sides of a time-stamping exchange inside the test process. Construction makes a root,
 * then a signing certificate issued by it, then a store that trusts the root alone. Replies are
 * signed with the issued certificate and carry the root along, and verification builds the chain
 * back to that store, so a stamp from another instance does not verify here.
 */
#include "Seal/TimeStampAuthority.h"

#include "Seal/TestCertificate.h"

#include <openssl/evp.h>
#include <openssl/ts.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <utility>
#include <vector>

namespace tessarin::test {

TimeStampAuthority::TimeStampAuthority() {
    authorityKey_ = EVP_EC_gen("P-256");
    authority_ = issuedCertificate(authorityKey_, "Test time-stamping root", nullptr, authorityKey_,
                                   {{NID_basic_constraints, "critical,CA:TRUE"},
                                    {NID_key_usage, "critical,keyCertSign,cRLSign"},
                                    {NID_subject_key_identifier, "hash"}});
    key_ = EVP_EC_gen("P-256");
    // The issuer's key identifier is copied into this certificate, which is why the root carries
    // one and has to exist first.
    certificate_ = issuedCertificate(key_, "Test time-stamping authority", authority_, authorityKey_,
                                     {{NID_basic_constraints, "critical,CA:FALSE"},
                                      {NID_key_usage, "critical,digitalSignature"},
                                      {NID_ext_key_usage, "critical,timeStamping"},
                                      {NID_authority_key_identifier, "keyid:always"}});
    trusted_ = X509_STORE_new();
    X509_STORE_add_cert(trusted_, authority_);
}

TimeStampAuthority::~TimeStampAuthority() {
    X509_STORE_free(trusted_);
    X509_free(certificate_);
    EVP_PKEY_free(key_);
    X509_free(authority_);
    EVP_PKEY_free(authorityKey_);
}

QByteArray TimeStampAuthority::reply(const QByteArray& request) const {
    TS_RESP_CTX* context = TS_RESP_CTX_new();
    TS_RESP_CTX_set_signer_cert(context, certificate_);
    TS_RESP_CTX_set_signer_key(context, key_);
    ASN1_OBJECT* policy = OBJ_txt2obj("1.3.6.1.4.1.55555.1", 1);
    TS_RESP_CTX_set_def_policy(context, policy);
    ASN1_OBJECT_free(policy);
    TS_RESP_CTX_add_md(context, EVP_sha256());
    TS_RESP_CTX_set_signer_digest(context, EVP_sha256());
    // The context takes its own references to the certificates, so only the stack is freed here
    // and the root stays with this object.
    STACK_OF(X509)* chain = sk_X509_new_null();
    sk_X509_push(chain, authority_);
    TS_RESP_CTX_set_certs(context, chain);
    sk_X509_free(chain);
    BIO* in = BIO_new_mem_buf(request.constData(), int(request.size()));
    TS_RESP* answer = TS_RESP_create_response(context, in);
    BIO_free(in);
    TS_RESP_CTX_free(context);
    unsigned char* der = nullptr;
    // Without an answer the size is 0 and the returned array is empty.
    const int size = answer ? i2d_TS_RESP(answer, &der) : 0;
    QByteArray bytes(reinterpret_cast<const char*>(der), size);
    OPENSSL_free(der);
    TS_RESP_free(answer);
    return bytes;
}

bool TimeStampAuthority::verifies(const QByteArray& reply, const QByteArray& stamped) const {
    const unsigned char* cursor = reinterpret_cast<const unsigned char*>(reply.constData());
    TS_RESP* parsed = d2i_TS_RESP(nullptr, &cursor, long(reply.size()));
    if (!parsed)
        return false;
    TS_VERIFY_CTX* context = TS_VERIFY_CTX_new();
    TS_VERIFY_CTX_set_flags(context, TS_VFY_VERSION | TS_VFY_SIGNATURE | TS_VFY_DATA);
    TS_VERIFY_CTX_set_data(context, BIO_new_mem_buf(stamped.constData(), int(stamped.size())));
    // Freeing the verify context also frees its store and data. The extra reference keeps the
    // store alive for the next call.
    X509_STORE_up_ref(trusted_);
    TS_VERIFY_CTX_set_store(context, trusted_);
    const int ok = TS_RESP_verify_response(context, parsed);
    TS_VERIFY_CTX_free(context);
    TS_RESP_free(parsed);
    return ok == 1;
}

} // namespace tessarin::test
