#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <utility>
#include <vector>

namespace tessarin::test {

// A certificate for `key` named `commonName`, valid from a minute ago for an hour, with the given
// extensions (NID, value), signed by `issuerKey`: issued by `issuer`, or self-signed without one.
X509* issuedCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey,
                        const std::vector<std::pair<int, const char*>>& extensions);

} // namespace tessarin::test
