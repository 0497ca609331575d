#pragma once

#include <QByteArray>

typedef struct evp_pkey_st EVP_PKEY;
typedef struct x509_st X509;
typedef struct x509_store_st X509_STORE;

namespace tessarin::test {

// A time-stamping authority (RFC 3161) made for the test: a certificate authority of its own and a
// certificate it issued for time stamping only, with keys made at construction. Answers through
// OpenSSL's own responder.
class TimeStampAuthority {
public:
    TimeStampAuthority();
    ~TimeStampAuthority();
    TimeStampAuthority(const TimeStampAuthority&) = delete;
    TimeStampAuthority& operator=(const TimeStampAuthority&) = delete;

    // The DER reply to a DER request; empty when the request does not parse.
    QByteArray reply(const QByteArray& request) const;
    // Whether the reply is a granted stamp over exactly these bytes, its signer trusted through the
    // authority.
    bool verifies(const QByteArray& reply, const QByteArray& stamped) const;

private:
    EVP_PKEY* authorityKey_ = nullptr;
    X509* authority_ = nullptr;
    EVP_PKEY* key_ = nullptr;
    X509* certificate_ = nullptr;
    X509_STORE* trusted_ = nullptr;
};

} // namespace tessarin::test
