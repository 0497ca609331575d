#pragma once

#include "TessarinCore/Error.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace tessarin {

// Content Credentials written by the program itself: a C2PA manifest store of JUMBF boxes holding
// the manifest definition's assertions, a hash of the picture's bytes and a CBOR claim signed as a
// COSE_Sign1 structure, embedded in a JPEG's APP11 segments or a TIFF's manifest tag.
namespace C2paStore {

enum class Container { jpeg, tiff };

// Signs the bytes of a COSE signature structure; throws an Error whose text says why it could not.
struct Signer {
    // The COSE algorithm identifier (-7 for ES256 …).
    int coseAlgorithm = -7;
    // DER certificates, the signer's own first.
    std::vector<QByteArray> certificates;
    std::function<QByteArray(const QByteArray& toBeSigned)> sign;
    // Countersigns the time: the time-stamping authority's reply (DER) for the bytes given, or an
    // Error. Without it the seal carries no time.
    std::function<QByteArray(const QByteArray& toBeTimeStamped)> timeStamp;
};

// The COSE identifier of an algorithm named as the C2PA tools name it ("es256", "ps256", "ed25519"…);
// none for another name.
std::optional<int> coseAlgorithm(const QString& name);

// The picture's bytes with a manifest store made from the definition: its "title", its
// "claim_generator_info" and its "assertions" (each a "label" and its "data"; an object that is only
// {"url": "self#jumbf=c2pa.assertions/<label>"} of an assertion before it gets that assertion's hash),
// plus the hash of the file; with the signer's time stamp over the signature when it gives one. A
// JPEG's own C2PA store, which the new one replaces, is left out (its other JUMBF boxes stay). Throws
// Error when the picture is not a JPEG or a classic TIFF or the signer fails.
QByteArray sealed(const QByteArray& picture, Container container, const QJsonObject& definition,
                  const Signer& signer);

// The manifest store embedded in a sealed file (in a JPEG, the first whole one); none when there is
// none.
std::optional<QByteArray> manifestStore(const QByteArray& file, Container container);

// What a time-stamping authority is asked to stamp for a signature: the COSE countersignature
// structure over the signature, under the signature's protected header.
QByteArray timeStampedBytes(const QByteArray& protectedHeader, const QByteArray& signature);

// The universal label of a JUMBF box type of the C2PA ("c2pa", "c2ma", "c2as", "c2cl", "c2cs", "cbor").
QByteArray jumbfType(const char fourCharacters[4]);

} // namespace C2paStore
} // namespace tessarin
