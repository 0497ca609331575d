#pragma once

#include <QByteArray>

namespace tessarin::TimeStamp {

// A time-stamp request (RFC 3161) for the SHA-256 of some bytes, with a fresh nonce, asking for the
// authority's certificate in the reply.
struct Request {
    QByteArray der;
    QByteArray imprint;
    QByteArray nonce;
};

Request request(const QByteArray& data);

// The authority's reply (a DER TimeStampResp) once it is known to answer this request: granted, over
// the same SHA-256 imprint and nonce, and signed by the certificate it carries. Throws Error, its text
// naming the timestamp, otherwise.
QByteArray checkedReply(const Request& request, const QByteArray& reply);

} // namespace tessarin::TimeStamp
