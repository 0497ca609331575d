/*
 * Builds a complete X.509 certificate in memory and signs it, so tests need no certificate files.
 * The caller owns the result, and a null issuer makes a root that names itself.
 */
#include "Seal/TestCertificate.h"

#include <openssl/x509v3.h>

namespace tessarin::test {

X509* issuedCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey,
                        const std::vector<std::pair<int, const char*>>& extensions) {
    X509* made = X509_new();
    // The field counts from zero: 2 means version 3, the first with extensions.
    X509_set_version(made, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(made), issuer ? 2 : 1);
    X509_gmtime_adj(X509_getm_notBefore(made), -60);
    X509_gmtime_adj(X509_getm_notAfter(made), 3600);
    X509_set_pubkey(made, key);
    X509_NAME* name = X509_get_subject_name(made);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName),
                               -1, -1, 0);
    X509_set_issuer_name(made, issuer ? X509_get_subject_name(issuer) : name);
    X509V3_CTX context;
    // Key identifier extensions are computed from these certificates, so the subject's public key
    // must already be set.
    X509V3_set_ctx(&context, issuer ? issuer : made, made, nullptr, nullptr, 0);
    for (const auto& [id, value] : extensions) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, id, value);
        X509_add_ext(made, extension, -1);
        X509_EXTENSION_free(extension);
    }
    X509_sign(made, issuerKey, EVP_sha256());
    return made;
}

} // namespace tessarin::test
