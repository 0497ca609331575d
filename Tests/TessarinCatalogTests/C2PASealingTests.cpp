/*
 * Drives the sealing of exported pictures against an HTTP signing service and time-stamping
 * authority that run inside the test process, then reads the sealed files back with small CBOR and
 * JUMBF readers of its own and with external ones. The fixture points the archive's address at
 * that service. The sealing tests share one order: make a sealer from a token and a configuration
 * address, hand it to the library, write a picture, call sealWritten, then look at the file's
 * bytes and the library's seal log. Failure tests compare the bytes before and after as well. The
 * last tests check reason texts, manifest JSON and log counts without a service.
 */
#include "EnvironmentStandIn.h"
#include "PhotoLibraryFixture.h"
#include "ReferenceReaders.h"
#include "Seal/TestCertificate.h"
#include "Seal/TimeStampAuthority.h"
#include "TessarinCatalog/Export/C2PASealer.h"
#include "TessarinCatalog/Export/ExportPictures.h"
#include "TessarinCatalog/Export/Sealing.h"
#include "TessarinCatalog/Objects/ObjectIdentityLookups.h"
#include "TessarinCatalog/Scale/ExportScale.h"
#include "TessarinCore/Archive/ArchiveAddress.h"
#include "TessarinCore/Picture/ExportPictureWriting.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Scale/ImageScaleMetadata.h"
#include "TessarinCore/Seal/C2paStore.h"
#include "TessarinCore/Seal/TimeStamp.h"
#include "TestPaths.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>
#include <openssl/ec.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <functional>
#include <map>
#include <variant>

using namespace tessarin;

namespace {

// --- A CBOR reader of the test's own, to read the claims back independently of the writer. ------

struct Cbor;
using CborMap = std::vector<std::pair<Cbor, Cbor>>;
// One decoded item, which owns everything nested in it. A fresh item holds the integer 0, the
// variant's first alternative, and std::monostate stands for CBOR null. A tag of 0 is also what an
// untagged item shows.
struct Cbor {
    std::variant<qint64, QByteArray, QString, std::vector<Cbor>, CborMap, bool, std::monostate, double> value;
    quint64 tag = 0;

    // Returns the first entry with this text key, or nullptr both when the key is absent and when
    // the item is no map. The pointer leads into this item, so the decoded root has to stay in a
    // named variable while results of at() are in use.
    const Cbor* at(const QString& key) const {
        if (const auto* map = std::get_if<CborMap>(&value))
            for (const auto& [k, v] : *map)
                if (const auto* text = std::get_if<QString>(&k.value); text && *text == key)
                    return &v;
        return nullptr;
    }
    // The same lookup for maps keyed by integers, as COSE headers are: label 1 holds the algorithm
    // and label 33 the certificate chain.
    const Cbor* at(qint64 key) const {
        if (const auto* map = std::get_if<CborMap>(&value))
            for (const auto& [k, v] : *map)
                if (const auto* number = std::get_if<qint64>(&k.value); number && *number == key)
                    return &v;
        return nullptr;
    }
    // These accessors throw std::bad_variant_access when the item is of another type, so a wrongly
    // typed field fails the test instead of reading as an empty value.
    QByteArray bytes() const { return std::get<QByteArray>(value); }
    QString text() const { return std::get<QString>(value); }
    const std::vector<Cbor>& list() const { return std::get<std::vector<Cbor>>(value); }
};

// A cursor over bytes it does not own: the array must outlive the reader, and each read() moves
// the position past one whole item. It expects complete input with definite lengths.
struct CborReader {
    const QByteArray& data;
    qsizetype at = 0;

    // Gives the number that goes with an item's first byte. Below 24 it is the info bits
    // themselves; 24, 25, 26 and 27 mean that 1, 2, 4 or 8 big-endian bytes follow. For 59 01 00
    // the info is 25, so two bytes are read and the result is 256.
    quint64 argument(int info) {
        if (info < 24)
            return quint64(info);
        const int size = 1 << (info - 24);
        quint64 v = 0;
        for (int i = 0; i < size; ++i)
            v = (v << 8) | quint8(data.at(at++));
        return v;
    }
    Cbor read() {
        const quint8 first = quint8(data.at(at++));
        // The top three bits give the kind of item and the low five the info. 0xa2 is 101 00010 in
        // binary: major 5, a map, with two pairs.
        const int major = first >> 5;
        const int info = first & 31;
        Cbor out;
        // Simple values are dealt with before argument() is called, because here the info bits are
        // the value itself: 20 is false, 21 true and 22 null.
        if (major == 7) {
            if (info == 20 || info == 21)
                out.value = info == 21;
            else if (info == 22)
                out.value = std::monostate{};
            else if (info == 27) {
                // argument() has already put the eight big-endian bytes into a host integer, so
                // copying its bits yields the right double on either byte order.
                const quint64 bits = argument(27);
                double d;
                std::memcpy(&d, &bits, sizeof d);
                out.value = d;
            }
            return out;
        }
        // What n means depends on the kind: the value of an integer, the byte count of a string,
        // the items of an array, the pairs of a map or the number of a tag.
        const quint64 n = argument(info);
        switch (major) {
        case 0:
            out.value = qint64(n);
            break;
        case 1:
            // Negative integers are stored as their distance below -1. The byte 0x26 has n = 6 and
            // gives -7, the COSE number for ES256 that expectSound looks for.
            out.value = -1 - qint64(n);
            break;
        case 2:
            out.value = data.mid(at, qsizetype(n));
            at += qsizetype(n);
            break;
        case 3:
            out.value = QString::fromUtf8(data.mid(at, qsizetype(n)));
            at += qsizetype(n);
            break;
        case 4: {
            std::vector<Cbor> list;
            for (quint64 i = 0; i < n; ++i)
                list.push_back(read());
            out.value = std::move(list);
            break;
        }
        case 5: {
            CborMap map;
            for (quint64 i = 0; i < n; ++i) {
                // The key is read in a statement of its own because C++ leaves the order of
                // argument evaluation open: two read() calls in one argument list could swap key
                // and value.
                Cbor key = read();
                map.emplace_back(std::move(key), read());
            }
            out.value = std::move(map);
            break;
        }
        case 6:
            // The tagged item replaces the whole of out, its tag included, so the tag number has
            // to be set afterwards. With nested tags the outermost one is kept.
            out = read();
            out.tag = n;
            break;
        }
        return out;
    }
};

// A CBOR byte string, its length in the shortest form.
QByteArray byteString(const QByteArray& bytes) {
    // The head byte is 0x40 plus the length for short strings, or 0x58 or 0x59 followed by one or
    // two length bytes. No bytes give 40 alone, 64 bytes give 58 40 and 300 bytes give 59 01 2c.
    // Lengths must stay below 65536, as two bytes hold no more. The exact form matters because the
    // results are fed into signature checks.
    const qsizetype n = bytes.size();
    QByteArray head;
    if (n < 24)
        head.append(char(0x40 + n));
    else if (n < 256)
        head.append(char(0x58)).append(char(n));
    else
        head.append(char(0x59)).append(char((n >> 8) & 0xFF)).append(char(n & 0xFF));
    return head + bytes;
}

// Decodes the one item at the front; bytes after it are not looked at. The reader refers to the
// caller's array just for the length of this call, and the returned item holds copies.
Cbor decodeCbor(const QByteArray& bytes) {
    CborReader reader{bytes};
    return reader.read();
}

// --- JUMBF boxes as a tree, read by the test. ------------------------------------------------

struct JumbfBox {
    // The payload leaves out the eight bytes of length and type. For a superbox it still includes
    // the description box, while children does not.
    QByteArray type;
    QByteArray payload;
    qsizetype start = 0; // of the whole box within the buffer read
    QString label;       // for a superbox, its description's label
    QByteArray kind;     // for a superbox, the first four bytes of its type label
    std::vector<JumbfBox> children;

    // Finds the first direct child with this label. Plain boxes have an empty label, so only
    // superboxes can be found by name.
    const JumbfBox* child(const QString& wanted) const {
        for (const JumbfBox& box : children)
            if (box.label == wanted)
                return &box;
        return nullptr;
    }
    // The payload of the last child. With the description already taken out, a superbox that wraps
    // a single content box gives just that box's bytes.
    QByteArray content() const { return children.empty() ? QByteArray() : children.back().payload; }
};

// Splits a buffer into its boxes one after another and calls itself on the payload of each
// superbox, so start counts from the beginning of the parent's payload and not from the store.
std::vector<JumbfBox> boxes(const QByteArray& data) {
    std::vector<JumbfBox> out;
    qsizetype at = 0;
    // A box needs at least its eight header bytes; a shorter tail ends the walk.
    while (at + 8 <= data.size()) {
        const quint32 length = qFromBigEndian<quint32>(data.constData() + at);
        // The length field counts the header too: a box of length 20 has 12 bytes of payload, and
        // the next one begins 20 bytes further on.
        JumbfBox box{data.mid(at + 4, 4), data.mid(at + 8, length - 8), at, {}, {}, {}};
        if (box.type == "jumb") {
            std::vector<JumbfBox> inner = boxes(box.payload);
            const QByteArray description = inner.front().payload;
            // A superbox opens with its description: 16 bytes of type, one byte of flags, then the
            // label up to a zero byte. Hence the label starts at offset 17, and the first four
            // bytes of the type give the kind, such as c2ma.
            box.kind = description.left(4);
            box.label = QString::fromUtf8(description.mid(17).split('\0').front());
            // The description is left out, so children[0] is the first box of real content.
            box.children.assign(inner.begin() + 1, inner.end());
        }
        out.push_back(std::move(box));
        at += length;
    }
    return out;
}

// --- A signing service on the loopback, holding a key it made for the test. ------------------

class FakeSigningService {
public:
    // Makes the keys and certificates first and then begins to listen. The service lives in the
    // thread that builds it, so it answers only while that thread runs an event loop.
    FakeSigningService() {
        // A certificate authority of its own and a signing certificate it issued, as C2PA readers
        // ask of a signer: an end entity for signatures, never self-signed.
        EVP_PKEY* authorityKey = EVP_EC_gen("P-256");
        // Kept for the life of the service: sign() uses it for claims and verifies() checks
        // against it.
        key_ = EVP_EC_gen("P-256");
        // The authority has no issuer and is signed with its own key, which makes it the root of
        // the chain.
        X509* authority = test::issuedCertificate(authorityKey, "Test authority", nullptr, authorityKey,
                                                  {{NID_basic_constraints, "critical,CA:TRUE"},
                                                   {NID_key_usage, "critical,keyCertSign,cRLSign"},
                                                   {NID_subject_key_identifier, "hash"}});
        X509* signer = test::issuedCertificate(key_, "Test signer", authority, authorityKey,
                                               {{NID_basic_constraints, "critical,CA:FALSE"},
                                                {NID_key_usage, "critical,digitalSignature"},
                                                {NID_ext_key_usage, "emailProtection"},
                                                {NID_authority_key_identifier, "keyid:always"}});
        // The signing certificate comes first and its issuer second, the order in which a COSE
        // chain is given. expectSound counts these two entries in the sealed file.
        pem_ = pem(signer) + pem(authority);
        X509_free(signer);
        X509_free(authority);
        // The authority's key has done its work once both certificates are signed; only the
        // signer's key is needed later.
        EVP_PKEY_free(authorityKey);

        // Without a port the system picks a free one, so base() gives a usable address only from
        // here on.
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            // One signal may stand for several waiting connections, so the loop takes them until
            // none is left. The socket as context object ends the inner connection when the socket
            // goes.
            while (QTcpSocket* socket = server_.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
        });
    }
    ~FakeSigningService() { EVP_PKEY_free(key_); }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort()); }
    QString configuration() const { return base() + "api/desktop/c2pa/config"; }
    // Lets a test prove that no claim reached the signing step, not merely that no sealer came
    // back.
    int claimsSigned = 0;
    // How the time-stamping authority answers a request; by default it stamps it.
    std::function<std::pair<int, QByteArray>(const QByteArray& request)> tsa =
        [this](const QByteArray& request) {
            return std::pair{200, stamp(request)};
        };
    // The header block of each request to the authority, kept so that a test can show the
    // archive's token was not sent along.
    QList<QByteArray> tsaHeads;
    // The authority's address the configuration names; the service's own by default.
    QString timeStampUrl;
    // How the service answers a claim instead of signing it, when set.
    std::optional<std::pair<int, QByteArray>> refusal;

    // Public so that tests can check a token against the very authority that issued it, or have it
    // stamp a request of their own making.
    test::TimeStampAuthority timeStamps;
    QByteArray stamp(const QByteArray& request) const { return timeStamps.reply(request); }

    // Whether the signature over the bytes verifies with the service's key (raw r||s as COSE has it).
    bool verifies(const QByteArray& message, const QByteArray& raw) const {
        // For P-256 both r and s take exactly 32 bytes in COSE, so any other size cannot be a
        // signature of this key.
        if (raw.size() != 64)
            return false;
        ECDSA_SIG* signature = ECDSA_SIG_new();
        // The signature takes ownership of both numbers, so freeing it later frees them as well.
        ECDSA_SIG_set0(signature,
                       BN_bin2bn(reinterpret_cast<const unsigned char*>(raw.constData()), 32, nullptr),
                       BN_bin2bn(reinterpret_cast<const unsigned char*>(raw.constData()) + 32, 32, nullptr));
        unsigned char* der = nullptr;
        // OpenSSL verifies the DER form, so the raw halves are encoded again here. With a null
        // pointer passed in, the call allocates the buffer, which OPENSSL_free has to release.
        const int derSize = i2d_ECDSA_SIG(signature, &der);
        ECDSA_SIG_free(signature);
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        EVP_DigestVerifyInit(context, nullptr, EVP_sha256(), nullptr, key_);
        const int ok = EVP_DigestVerify(context, der, size_t(derSize),
                                        reinterpret_cast<const unsigned char*>(message.constData()),
                                        size_t(message.size()));
        EVP_MD_CTX_free(context);
        OPENSSL_free(der);
        // A mismatch gives 0 and an error may give a negative number; comparing with 1 counts both
        // as not verified.
        return ok == 1;
    }

private:
    void read(QTcpSocket* socket) {
        // A request may arrive in several pieces, so the bytes gather per socket until it is
        // whole. The first piece creates the entry.
        QByteArray& request = pending_[socket];
        request += socket->readAll();
        const qsizetype end = request.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = request.left(end);
        qsizetype length = 0;
        // Looks for the body's length, whatever the case of the header's name. The 15 is the
        // length of "content-length:", and trimming removes the carriage return that splitting at
        // the line feed leaves. Without such a header the length stays 0.
        for (const QByteArray& line : head.split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        // The 4 stands for the blank line's two line ends. A head of 100 bytes with a body of 30
        // is complete at 134; until then the method returns and waits for the next piece.
        if (request.size() < end + 4 + length)
            return;
        const QByteArray body = request.mid(end + 4, length);
        // The second word of the request line: "POST /tsa HTTP/1.1" gives "/tsa".
        const QByteArray path = head.split(' ').value(1);
        // Head, body and path are copies by now, which they must be, since erasing the entry
        // leaves the request reference dangling.
        pending_.erase(socket);
        const bool authorised = head.contains("Authorization: Bearer good-token");
        std::pair<int, QByteArray> answer{404, {}};
        QByteArray type = "application/json";
        // The authority's path comes before the token check because requests to it carry no token.
        // Any other path without the right token gets 401, even one that does not exist; with the
        // token an unknown path gets 404.
        if (path == "/tsa") {
            tsaHeads << head;
            answer = tsa(body);
            type = "application/timestamp-reply";
        } else if (!authorised)
            answer = {401, "{\"error\":\"unauthorized\"}"};
        else if (path == "/api/desktop/c2pa/config")
            answer = {200, QJsonDocument(QJsonObject{{"algorithm", "es256"},
                                                     {"timestamp_url",
                                                      timeStampUrl.isEmpty() ? base() + "tsa" : timeStampUrl},
                                                     {"signing_url", base() + "api/desktop/c2pa/sign"},
                                                     {"certificate_chain", QString::fromLatin1(pem_)}})
                               .toJson()};
        else if (path == "/api/desktop/c2pa/sign" && refusal)
            answer = *refusal;
        else if (path == "/api/desktop/c2pa/sign")
            answer = {
                200,
                QJsonDocument(
                    QJsonObject{{"signature",
                                 QString::fromLatin1(
                                     sign(QByteArray::fromBase64(
                                              QJsonDocument::fromJson(body)["claim"].toString().toLatin1()))
                                         .toBase64())}})
                    .toJson()};
        // The status phrase is a bare X for each code, and it turns up again in the "server
        // replied: X (403)" that a later test expects.
        socket->write("HTTP/1.1 " + QByteArray::number(answer.first) + " X\r\nContent-Type: " + type +
                      "\r\n"
                      "Content-Length: " +
                      QByteArray::number(answer.second.size()) + "\r\nConnection: close\r\n\r\n" +
                      answer.second);
        // Closes only after the bytes still waiting have been written, so the answer is not cut
        // short.
        socket->disconnectFromHost();
    }

    static QByteArray pem(X509* certificate) {
        BIO* out = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(out, certificate);
        char* text = nullptr;
        // The pointer leads into the BIO's own memory, so the text has to be copied before the BIO
        // is freed.
        const long size = BIO_get_mem_data(out, &text);
        QByteArray bytes(text, int(size));
        BIO_free(out);
        return bytes;
    }

    // Signs the claim bytes with SHA-256 and ECDSA and returns r and s side by side, the 64-byte
    // form that verifies() takes apart again.
    QByteArray sign(const QByteArray& message) {
        ++claimsSigned;
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, key_);
        size_t size = 0;
        // With no output buffer the call only reports the largest size a signature can have. The
        // second call sets size to the length really written, which can be smaller, so the
        // decoding below goes by size and not by the buffer's length.
        EVP_DigestSign(context, nullptr, &size, reinterpret_cast<const unsigned char*>(message.constData()),
                       size_t(message.size()));
        QByteArray der(qsizetype(size), '\0');
        EVP_DigestSign(context, reinterpret_cast<unsigned char*>(der.data()), &size,
                       reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()));
        EVP_MD_CTX_free(context);
        // Decoding moves the pointer it is given, so it gets a separate cursor.
        const unsigned char* cursor = reinterpret_cast<const unsigned char*>(der.constData());
        ECDSA_SIG* signature = d2i_ECDSA_SIG(nullptr, &cursor, long(size));
        QByteArray raw(64, '\0');
        // Pads on the left with zeros. An r that happens to fit in 31 bytes still fills its 32,
        // and s always begins at offset 32.
        BN_bn2binpad(ECDSA_SIG_get0_r(signature), reinterpret_cast<unsigned char*>(raw.data()), 32);
        BN_bn2binpad(ECDSA_SIG_get0_s(signature), reinterpret_cast<unsigned char*>(raw.data()) + 32, 32);
        ECDSA_SIG_free(signature);
        return raw;
    }

    EVP_PKEY* key_ = nullptr;
    // The signer's certificate followed by the authority's, as the configuration hands them out.
    QByteArray pem_;
    QTcpServer server_;
    // Bytes of requests not yet complete. An entry goes as soon as its request is, so a later
    // socket at the same address starts empty.
    std::map<QTcpSocket*, QByteArray> pending_;
};

class C2PASealingTest : public test::PhotoLibrary {
protected:
    FakeSigningService service;
    // Has to be declared after the service: members are built in order, and this one asks the
    // service for the port it listens on.
    test::EnvironmentStandIn archive{"TESSARIN_ARCHIVE_URL", service.base().toUtf8()};

    // Every test of this fixture starts with no software version set, so the generator's details
    // do not depend on what ran before.
    C2PASealingTest() { setSoftwareVersion(std::nullopt); }

    QString picture(const QString& name, ImageExportFormat format) {
        LinearImage image;
        image.width = 48;
        image.height = 32;
        // Three floats a pixel, 48 x 32 x 3 = 4608 in all, each 0.4: a flat grey picture. The
        // content is of no account here, only the container around it.
        image.pixels.assign(size_t(48 * 32 * 3), 0.4f);
        const QString path = dir.filePath(name);
        // TIFF is the one format told apart; any other is written as a JPEG.
        if (format == ImageExportFormat::tiff)
            writeAdobeRgbTiff(image, path, false, std::nullopt, std::nullopt, 5);
        else
            writeSrgbJpeg(image, path, std::nullopt, std::nullopt);
        return path;
    }

    static QByteArray bytesOf(const QString& path) {
        QFile file(path);
        // A file that cannot be opened reads as empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Reads the sealed file back and checks its manifest: the claim, its assertions, the hash of the
    // file and the signature.
    void expectSound(const QString& path, C2paStore::Container container, const QString& title) {
        // An ASSERT that fails in here ends this helper but not the test that called it, which
        // carries on with its own checks.
        const QByteArray file = bytesOf(path);
        const std::optional<QByteArray> store = C2paStore::manifestStore(file, container);
        ASSERT_TRUE(store);
        const std::vector<JumbfBox> top = boxes(*store);
        // Exactly one store with exactly one manifest. The references and pointers taken below
        // lead into this tree, so it must outlive them.
        ASSERT_EQ(top.size(), 1u);
        EXPECT_EQ(top[0].label, "c2pa");
        EXPECT_EQ(top[0].kind, "c2pa");
        ASSERT_EQ(top[0].children.size(), 1u);
        const JumbfBox& manifest = top[0].children[0];
        EXPECT_EQ(manifest.kind, "c2ma");
        const JumbfBox* assertions = manifest.child("c2pa.assertions");
        const JumbfBox* claimBox = manifest.child("c2pa.claim.v2");
        const JumbfBox* signatureBox = manifest.child("c2pa.signature");
        ASSERT_TRUE(assertions && claimBox && signatureBox);

        const Cbor claim = decodeCbor(claimBox->content());
        EXPECT_EQ(claim.at("dc:title")->text(), title);
        EXPECT_EQ(claim.at("alg")->text(), "sha256");
        EXPECT_EQ(claim.at("claim_generator_info")->at("name")->text(), "TESSARIN");
        EXPECT_EQ(claim.at("signature")->text(), "self#jumbf=c2pa.signature");
        // Every listed assertion is there and hashes as the claim says.
        QStringList labels;
        for (const Cbor& reference : claim.at("created_assertions")->list()) {
            // The label is the part after the last slash:
            // "self#jumbf=c2pa.assertions/c2pa.hash.data" gives "c2pa.hash.data".
            const QString label = reference.at("url")->text().section('/', -1);
            labels << label;
            const JumbfBox* assertion = assertions->child(label);
            ASSERT_TRUE(assertion) << label.toStdString();
            // Cuts the assertion's whole box out of its parent, where start is counted from the
            // parent's payload and the 8 adds the header back. The hash below then skips that
            // header: it covers the description and the content, but not the length and type.
            const QByteArray whole = assertions->payload.mid(assertion->start, assertion->payload.size() + 8);
            EXPECT_EQ(reference.at("hash")->bytes(),
                      QCryptographicHash::hash(whole.mid(8), QCryptographicHash::Sha256));
        }
        EXPECT_TRUE(labels.contains("c2pa.actions.v2"));
        EXPECT_TRUE(labels.contains("c2pa.hash.data"));
        // The file's bytes outside the manifest hash as the data-hash assertion says.
        const Cbor hash = decodeCbor(assertions->child("c2pa.hash.data")->content());
        // The excluded range is where the manifest itself sits. It cannot be part of the hash,
        // because the hash is stored inside it.
        const Cbor& exclusion = hash.at("exclusions")->list().front();
        const qint64 start = std::get<qint64>(exclusion.at("start")->value);
        const qint64 length = std::get<qint64>(exclusion.at("length")->value);
        // Joins what lies before and after the range. With start 20 and length 5000, bytes 0 to 19
        // are followed directly by byte 5020 onward.
        EXPECT_EQ(hash.at("hash")->bytes(),
                  QCryptographicHash::hash(file.left(start) + file.mid(start + length),
                                           QCryptographicHash::Sha256));
        // The COSE signature covers the claim and verifies with the service's certificate key.
        const Cbor cose = decodeCbor(signatureBox->content());
        // Tag 18 marks a COSE message with a single signer. Its list holds the protected header,
        // the unprotected header, the payload and the signature, at 0 to 3.
        EXPECT_EQ(cose.tag, 18u);
        const QByteArray protectedHeader = cose.list()[0].bytes();
        const Cbor header = decodeCbor(protectedHeader);
        EXPECT_EQ(std::get<qint64>(header.at(1)->value), -7);
        EXPECT_EQ(header.at(33)->list().size(), 2u) << "the certificate chain goes with the signature";
        // Builds anew the bytes the signer must have signed: 84 opens a list of four and 6a a text
        // of ten characters, "Signature1". The protected header, an empty string for external data
        // and the claim follow. A difference of one byte in the encoding would make the signature
        // fail.
        const QByteArray toBeSigned = QByteArray::fromHex("846a") + "Signature1" +
                                      byteString(protectedHeader) + byteString({}) +
                                      byteString(claimBox->content());
        EXPECT_TRUE(service.verifies(toBeSigned, cose.list()[3].bytes()));
        // The authority's stamp rides in the unprotected header, over the countersignature structure
        // of the signature; the header's padding is zeros.
        const Cbor& unprotectedHeader = cose.list()[1];
        ASSERT_TRUE(unprotectedHeader.at("sigTst2")) << "the seal carries a countersigned time";
        const std::vector<Cbor>& tokens = unprotectedHeader.at("sigTst2")->at("tstTokens")->list();
        ASSERT_EQ(tokens.size(), 1u);
        // Again a list of four, with 70 opening a text of 16 characters. The signature is wrapped
        // twice: its 64 bytes become a 66-byte CBOR string, 58 40 and the raw bytes, and that
        // string is itself carried as the last item, behind 58 42.
        const QByteArray stamped = QByteArray::fromHex("84") + QByteArray::fromHex("70") +
                                   "CounterSignature" + byteString(protectedHeader) + byteString({}) +
                                   byteString(byteString(cose.list()[3].bytes()));
        EXPECT_TRUE(service.timeStamps.verifies(tokens[0].at("val")->bytes(), stamped));
        ASSERT_TRUE(unprotectedHeader.at("pad"));
        EXPECT_EQ(unprotectedHeader.at("pad")->bytes().count('\0'),
                  unprotectedHeader.at("pad")->bytes().size());
    }
};

} // namespace

// Seals one JPEG and one TIFF for the same imported object and checks the manifest, the decoded
// width, the leftovers in the folder and the requests to the authority.
TEST_F(C2PASealingTest, SealedPicturesCarryASignedManifestAndStillDecode) {
    const C2PASealer::Made made = C2PASealer::make("good-token", service.configuration(), 20);
    ASSERT_TRUE(made.sealer) << made.reason.toStdString();
    library->setSealer(made.sealer);
    library->setCapturesItsOwn(false);
    const qint64 id = importOne(photo("pot.png", test::drawScene(1, 40, 30)));
    for (const auto& [name, format] : {std::pair{QString("A1.jpg"), ImageExportFormat::jpeg},
                                       std::pair{QString("A1.tiff"), ImageExportFormat::tiff}}) {
        const QString path = picture(name, format);
        ImageScaleMetadata ism;
        ism.scale = 0.05;
        // The reference size is that of the test picture, 48 by 32.
        ism.referenceWidth = 48;
        ism.referenceHeight = 32;
        sealWritten(*library, path, format, id, ism);
        // The log is keyed by the file's name alone, without its folder.
        EXPECT_EQ(library->seals().all().at(name), SealOutcome::sealedWith(true));
        expectSound(
            path, format == ImageExportFormat::jpeg ? C2paStore::Container::jpeg : C2paStore::Container::tiff,
            name);
        const vips::VImage back = vips::VImage::new_from_file(path.toUtf8().constData());
        EXPECT_EQ(back.width(), 48) << "the sealed picture still decodes";
        // Hidden files must be asked for explicitly, or a leftover whose name begins with a dot
        // would go unnoticed.
        EXPECT_EQ(QDir(dir.path()).entryList({".A1*"}, QDir::Hidden | QDir::Files).size(), 0)
            << "no copy left";
        const QString kept = test::outputDir("seals") + "/" + name;
        // QFile::copy does not overwrite, so the copy of an earlier run has to go first.
        QFile::remove(kept);
        QFile::copy(path, kept);
    }
    EXPECT_EQ(library->seals().sealedCount(), 2);
    EXPECT_TRUE(library->seals().unsealed().isEmpty());
    // One request for each sealed picture, two in all. The assertion also guards the loop, which
    // would pass without checking anything on an empty list.
    ASSERT_EQ(service.tsaHeads.size(), 2);
    for (const QByteArray& head : service.tsaHeads) {
        EXPECT_TRUE(head.contains("Content-Type: application/timestamp-query")) << head.toStdString();
        EXPECT_FALSE(head.contains("Authorization")) << "the token goes only to the archive";
    }
}

// A time-stamping authority that fails, answers nonsense or stamps other bytes leaves the picture as
// written, with the authority named as the reason.
// The object's rows cannot be read when the picture is sealed: the manifest names the picture
// itself as what was opened, and the seal is made all the same.
TEST_F(C2PASealingTest, ACatalogueReadErrorNeverLeavesSealing) {
    // Imported while the table still has its name, so the id is a real one and the later trouble
    // comes from the missing table alone.
    const qint64 id = importOne(photo("sherd.jpg", test::drawScene(3, 48, 32)));
    const C2PASealer::Made made = C2PASealer::make("good-token", service.configuration(), 20);
    ASSERT_TRUE(made.sealer) << made.reason.toStdString();
    library->setSealer(made.sealer);
    const QString path = picture("U.jpg", ImageExportFormat::jpeg);
    // After the renaming, any statement that names objects fails, while the database itself stays
    // open and usable.
    execute("ALTER TABLE objects RENAME TO objects_elsewhere");
    EXPECT_NO_THROW(sealWritten(*library, path, ImageExportFormat::jpeg, id, std::nullopt));
    const SealOutcome outcome = library->seals().all().at("U.jpg");
    EXPECT_TRUE(outcome.isSealed()) << outcome.reason.toStdString();
}

TEST_F(C2PASealingTest, WithoutASoundTimeStampThePictureStaysAsWritten) {
    const C2PASealer::Made made = C2PASealer::make("good-token", service.configuration(), 20);
    ASSERT_TRUE(made.sealer) << made.reason.toStdString();
    library->setSealer(made.sealer);
    using Answer = std::function<std::pair<int, QByteArray>(const QByteArray&)>;
    // Each case replaces the authority's answer: an HTTP error, bytes that are no reply, and two
    // genuine stamps that do not belong to the request sent. The last two can be told only by
    // comparing the reply with the request.
    const std::pair<const char*, Answer> cases[] = {
        {"fails",
         [](const QByteArray&) {
             return std::pair{500, QByteArray("{}")};
         }},
        {"answers nonsense",
         [](const QByteArray&) {
             return std::pair{200, QByteArray("not a reply")};
         }},
        {"stamps other bytes",
         [this](const QByteArray&) {
             return std::pair{200, service.stamp(TimeStamp::request("other bytes").der)};
         }},
        {"answers another request",
         [this](const QByteArray& request) {
             // The same imprint under another nonce: a replayed or mixed-up answer.
             QByteArray changed = request;
             // 02 08 is the DER head of an eight-byte integer, the nonce. The search runs from the
             // end because the nonce stands after the hash, whose bytes could hold the same pair.
             // Adding 2 steps over the head to the first byte of the number, and flipping 0x40
             // there changes neither its length nor its sign.
             const qsizetype nonce = changed.lastIndexOf(QByteArray::fromHex("0208"));
             changed[nonce + 2] = char(changed[nonce + 2] ^ 0x40);
             return std::pair{200, service.stamp(changed)};
         }},
    };
    for (const auto& [what, answer] : cases) {
        SCOPED_TRACE(what);
        // The answer is swapped after the sealer was made and still takes effect, as the authority
        // is asked anew for each picture.
        service.tsa = answer;
        const QString path = picture(QString("T") + what + ".jpg", ImageExportFormat::jpeg);
        const QByteArray before = bytesOf(path);
        sealWritten(*library, path, ImageExportFormat::jpeg, 1, std::nullopt);
        EXPECT_EQ(bytesOf(path), before);
        const SealOutcome outcome = library->seals().all().at(QFileInfo(path).fileName());
        EXPECT_FALSE(outcome.isSealed());
        // The four failures share one sentence; which of them it was does not show in the reason.
        EXPECT_EQ(outcome.reason, "Left unsealed: the timestamp authority did not answer.");
    }
}

namespace {

// What the independent reader found in the picture sealed as C3.jpg.
void expectValidSeal(const QJsonObject& found) {
    EXPECT_EQ(found["title"].toString(), "C3.jpg");
    EXPECT_TRUE(found["label"].toString().startsWith("urn:c2pa:"));
    // Exactly these two assertions in this order. There is no ingredient because the test that
    // calls this seals its picture as a captured one.
    EXPECT_EQ(found["assertions"].toArray(), (QJsonArray{"c2pa.actions.v2", "c2pa.hash.data"}));
    QStringList codes;
    for (const QJsonValue& code : found["codes"].toArray())
        codes << code.toString();
    // Compared as one string, so order and number count too. assertion.hashedURI.match appears
    // twice, once for each of the two assertions; an extra code would fail the test as surely as a
    // missing one.
    EXPECT_EQ(
        codes.join(' ').toStdString(),
        "timeStamp.trusted signingCredential.trusted claimSignature.validated assertion.hashedURI.match "
        "assertion.hashedURI.match assertion.dataHash.match");
    EXPECT_TRUE(found["valid"].toBool()) << QJsonDocument(found).toJson().toStdString();
}

} // namespace

TEST_F(C2PASealingTest, AnIndependentReaderValidatesTheSeal) {
    const QString node = QStandardPaths::findExecutable("node");
    const QString reader = QStringLiteral(TESSARIN_C2PA_READER_DIR);
    // A missing reader fails this test outright instead of skipping it, so it cannot pass without
    // the check having been made.
    ASSERT_FALSE(node.isEmpty()) << "node is missing: run scripts/install-deps.sh";
    ASSERT_TRUE(QFileInfo::exists(reader + "/node_modules/@trustnxt/c2pa-ts"))
        << "the C2PA reader is missing: run scripts/install-deps.sh";
    const C2PASealer::Made made = C2PASealer::make("good-token", service.configuration(), 20);
    ASSERT_TRUE(made.sealer) << made.reason.toStdString();
    library->setSealer(made.sealer);
    library->setCapturesItsOwn(true);
    const QString path = picture("C3.jpg", ImageExportFormat::jpeg);
    sealWritten(*library, path, ImageExportFormat::jpeg, 1, std::nullopt);
    ASSERT_TRUE(library->seals().all().at("C3.jpg").isSealed());

    // Sealed again, as a picture that came with credentials of its own is: the reader finds one store.
    for (int round = 0; round < 2; ++round) {
        // The first round reads the seal made above. The second seals the same file once more, now
        // with a store already in it, and the reader must find the same result.
        SCOPED_TRACE(round == 0 ? "sealed once" : "sealed again");
        if (round == 1) {
            sealWritten(*library, path, ImageExportFormat::jpeg, 1, std::nullopt);
            ASSERT_TRUE(library->seals().all().at("C3.jpg").isSealed());
        }
        QProcess read;
        read.setWorkingDirectory(reader);
        read.start(node, {reader + "/read-manifest.mjs", path});
        // False when the reader did not start or was not done within 60 seconds.
        ASSERT_TRUE(read.waitForFinished(60000));
        // Output that is not JSON becomes an empty object, which fails from the title check on.
        expectValidSeal(QJsonDocument::fromJson(read.readAllStandardOutput()).object());
    }
}

// The C2PA reference implementation reads every seal, opened or captured, JPEG or TIFF: it may
// report only that the tests' own signer is not on its trust list, nothing of the manifest's own.
class ReadersSealedPictures : public C2PASealingTest {};

TEST_F(ReadersSealedPictures, TheReferenceImplementationFindsNoFailureOfTheManifest) {
    TESSARIN_SKIP_UNLESS_READY(test::missingNodeReaders());
    TESSARIN_SKIP_UNLESS_READY(test::missingTool(QStringLiteral("exiftool")));
    const C2PASealer::Made made = C2PASealer::make("good-token", service.configuration(), 20);
    ASSERT_TRUE(made.sealer) << made.reason.toStdString();
    library->setSealer(made.sealer);
    const QString original = photo("IMG_0007.png", test::drawScene(2, 40, 30));
    const qint64 id = importOne(original);
    struct Case {
        const char* name;
        ImageExportFormat format;
        const char* mime;
        bool captured;
    };
    // Both formats crossed with both origins. An opened picture should name its original as parent
    // and a captured one should have no ingredient.
    const Case cases[] = {{"opened.jpg", ImageExportFormat::jpeg, "image/jpeg", false},
                          {"opened.tiff", ImageExportFormat::tiff, "image/tiff", false},
                          {"captured.jpg", ImageExportFormat::jpeg, "image/jpeg", true},
                          {"captured.tiff", ImageExportFormat::tiff, "image/tiff", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case and before sealing, since the library keeps the setting from one
        // picture to the next.
        library->setCapturesItsOwn(c.captured);
        const QString path = picture(c.name, c.format);
        sealWritten(*library, path, c.format, id, std::nullopt);
        ASSERT_TRUE(library->seals().all().at(c.name).isSealed());
        const QString kept = test::outputDir("seals") + "/" + c.name;
        QFile::remove(kept);
        QFile::copy(path, kept);
        // exiftool does not know the TIFF tag that holds a C2PA store; nothing else may be amiss.
        QStringList warnings = test::exifToolWarnings(path);
        warnings.removeAll(QStringLiteral("[minor] Unknown IFD0 tag 0xcd41"));
        EXPECT_EQ(warnings.join(u'\n').toStdString(), "");
        const QJsonObject found = test::nodeRead(QStringLiteral("c2pa"), path, QLatin1String(c.mime));
        // The list must hold this one code and nothing else, so any complaint about hashes,
        // structure or time stamp fails the case.
        EXPECT_EQ(test::statusCodesOf(found), QStringList{"signingCredential.untrusted"})
            << test::problemsOf(found).join('\n').toStdString();
        const QJsonObject store = found["store"].toObject();
        // The store names its active manifest by label, and the label is the key into the map of
        // manifests.
        const QJsonObject manifest =
            store["manifests"].toObject()[store["active_manifest"].toString()].toObject();
        const QJsonArray ingredients = manifest["ingredients"].toArray();
        if (c.captured) {
            EXPECT_TRUE(ingredients.isEmpty());
            // The checks below concern the parent, which a captured picture does not have.
            continue;
        }
        ASSERT_EQ(ingredients.size(), 1);
        const QJsonObject parent = ingredients[0].toObject();
        EXPECT_EQ(parent["title"].toString(), "IMG_0007.png");
        EXPECT_EQ(parent["format"].toString(), "image/png");
        EXPECT_EQ(parent["relationship"].toString(), "parentOf");
        // The "?" makes a hash missing from the catalogue fail: without it, no hash there and none
        // in the manifest would both read as empty text and count as equal.
        EXPECT_EQ(parent["metadata"].toObject()[C2PAManifest::sha256Key].toString(),
                  originalSHA256(catalog, id).value_or("?"));
    }
}

// Refusal comes at two points: first when the configuration is asked for, so that no sealer is
// made, then when a claim is sent for signing.
TEST_F(C2PASealingTest, RefusedSigningLeavesThePictureAsWritten) {
    const C2PASealer::Made refused = C2PASealer::make("bad-token", service.configuration(), 20);
    EXPECT_FALSE(refused.sealer);
    EXPECT_EQ(refused.reason, "The archive would not sign: sign in again.");

    // Built by hand because make() yields no sealer with this token. That way the refusal comes
    // from the signing address instead of the configuration.
    C2PASealer::RemoteSigner remote;
    remote.algorithm = "es256";
    remote.signingUrl = service.base() + "api/desktop/c2pa/sign";
    remote.certificateChain = {QByteArray("not a certificate")};
    remote.token = "bad-token";
    library->setSealer(std::make_shared<C2PASealer>(remote));
    const QString path = picture("B2.jpg", ImageExportFormat::jpeg);
    const QByteArray before = bytesOf(path);
    sealWritten(*library, path, ImageExportFormat::jpeg, 1, std::nullopt);
    EXPECT_EQ(bytesOf(path), before);
    // The picture counts as unsealed in the log as well, so the failure is recorded and not just
    // passed over.
    EXPECT_EQ(library->seals().unsealed(), QStringList{"B2.jpg"});
    EXPECT_EQ(library->seals().all().at("B2.jpg").reason, "The archive would not sign: sign in again.");
}

TEST_F(C2PASealingTest, ARefusedClaimIsReportedInTheArchivesOwnWords) {
    const C2PASealer::Made made = C2PASealer::make("good-token", service.configuration(), 20);
    ASSERT_TRUE(made.sealer) << made.reason.toStdString();
    library->setSealer(made.sealer);
    // The reason as it begins and ends; without the archive's words the network's stand.
    struct Case {
        // The status and body the service sends instead of a signature.
        std::pair<int, QByteArray> answer;
        QString begins, ends;
    };
    // A JSON error is quoted with its status. A body that is not JSON leaves the network's
    // message, of which only start and end are fixed. A 429 gets a sentence of its own, whatever
    // the archive wrote.
    for (const Case& c : {Case{{403, R"({"error":"TIFF files are not signed"})"},
                               "Not sealed: TIFF files are not signed (403)",
                               "Not sealed: TIFF files are not signed (403)"},
                          Case{{403, "<html>Forbidden</html>"}, "Not sealed: ", "server replied: X (403)"},
                          Case{{429, R"({"error":"limit reached"})"},
                               "The archive's signing limit for today is used up.",
                               "The archive's signing limit for today is used up."}}) {
        // Affects the signing address only, so the sealer made from the configuration stays
        // usable. The three rounds reuse one file name, and each outcome replaces the one before
        // in the log.
        service.refusal = c.answer;
        const QString path = picture("R1.jpg", ImageExportFormat::jpeg);
        const QByteArray before = bytesOf(path);
        sealWritten(*library, path, ImageExportFormat::jpeg, 1, std::nullopt);
        EXPECT_EQ(bytesOf(path), before);
        const QString reason = library->seals().all().at("R1.jpg").reason;
        EXPECT_TRUE(reason.startsWith(c.begins) && reason.endsWith(c.ends)) << reason.toStdString();
        // The service's port may hold "401" or "429", which would read as another refusal.
        EXPECT_FALSE(reason.contains(service.base())) << reason.toStdString();
    }
}

TEST_F(C2PASealingTest, AJpegWithDamagedMarkersIsReportedUnsealedAndLeftAsWritten) {
    const C2PASealer::Made made = C2PASealer::make("good-token", service.configuration(), 20);
    ASSERT_TRUE(made.sealer) << made.reason.toStdString();
    library->setSealer(made.sealer);
    const QString path = picture("D4.jpg", ImageExportFormat::jpeg);
    const QByteArray written = bytesOf(path);
    // The damage goes in straight after these two start bytes, so the file has to begin with them.
    ASSERT_EQ(written.left(2), QByteArray::fromHex("ffd8"));
    // A JFIF header that claims no length at all.
    const QByteArray damaged = written.left(2) + QByteArray::fromHex("ffe00000") + written.mid(2);
    {
        // Opening for writing empties the file first, and the end of the block closes it, so the
        // damaged bytes are on disk before sealing reads them.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    sealWritten(*library, path, ImageExportFormat::jpeg, 1, std::nullopt);
    EXPECT_EQ(bytesOf(path), damaged);
    EXPECT_EQ(library->seals().unsealed(), QStringList{"D4.jpg"});
    // A segment's length counts its own two bytes, so 0 is impossible and gives no way to the next
    // marker.
    EXPECT_EQ(library->seals().all().at("D4.jpg").reason, "Not sealed: the JPEG's markers are damaged");
}

TEST_F(C2PASealingTest, TheTokenGoesOnlyToTheArchive) {
    archive.set(std::nullopt);
    const C2PASealer::Made made = C2PASealer::make("good-token", service.configuration(), 5);
    EXPECT_FALSE(made.sealer);
    EXPECT_EQ(made.reason, "The archive could not be reached to sign.");
    EXPECT_EQ(service.claimsSigned, 0);
    EXPECT_TRUE(isArchiveAddress("https://archive.tessarin.app/api/desktop/c2pa/sign"));
    EXPECT_FALSE(isArchiveAddress("http://archive.tessarin.app/api/desktop/c2pa/sign"))
        << "not over plain http";
    // The host here merely begins with the archive's name and belongs to another domain; comparing
    // just the start of the address would let it through.
    EXPECT_FALSE(isArchiveAddress("https://archive.tessarin.app.example.com/sign"));
}

// The authority gets a request made from the picture: only a web address will do, never a file.
TEST_F(C2PASealingTest, ATimeStampAddressThatIsNotOnTheWebMakesNoSealer) {
    // Refused while the sealer is being made, before there is a picture to stamp, and with the
    // same sentence as an authority that fails later.
    service.timeStampUrl = "file:///etc/passwd";
    const C2PASealer::Made made = C2PASealer::make("good-token", service.configuration(), 20);
    EXPECT_FALSE(made.sealer);
    EXPECT_EQ(made.reason, "Left unsealed: the timestamp authority did not answer.");
}

// Each byte that arrives would restart a timeout that measures silence, so only a limit on the
// whole exchange can end this one.
TEST_F(C2PASealingTest, ASigningServiceThatTricklesItsAnswerIsGivenUpAtTheDeadline) {
    // Answers one byte at a time, never finishing its body within the time given, then hangs up.
    QTcpServer trickling;
    ASSERT_TRUE(trickling.listen(QHostAddress::LocalHost));
    QObject::connect(&trickling, &QTcpServer::newConnection, [&trickling] {
        QTcpSocket* socket = trickling.nextPendingConnection();
        // Promises 1000 bytes and sends one. Blanks may stand before any JSON, so nothing in the
        // body gives a reason to stop early.
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n ");
        auto* drip = new QTimer(socket);
        // Sends 60 more blanks, one every 40 ms, and hangs up at the 61st tick, about 2.4 seconds
        // in. That makes 61 of the 1000 bytes, so the body is never complete. The count lives in
        // the lambda and the timer belongs to the socket, so both end with the connection.
        QObject::connect(drip, &QTimer::timeout, socket, [socket, sent = 0]() mutable {
            if (++sent > 60)
                socket->disconnectFromHost();
            else
                socket->write(" ");
        });
        drip->start(40);
    });
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(trickling.serverPort());
    // The archive's address has to move to this server too, or the request would be turned away
    // before it was sent.
    archive.set(base.toUtf8());
    const C2PASealer::Made made = C2PASealer::make("good-token", base + "api/desktop/c2pa/config", 0.3);
    EXPECT_FALSE(made.sealer);
    EXPECT_EQ(made.reason, "The archive did not answer in time, so nothing was sealed.");
}

TEST(C2PASealerReasons, ErrorTextsBecomeSentences) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // Fixes how the texts are matched. "tsa" counts only in small letters, as "TSA down" falls
    // through to the general form, while "UnAuthorized" is recognised in mixed case. The numbers
    // 401 and 429 are found inside a longer text, and what matches nothing is quoted after "Not
    // sealed: ".
    const Case cases[] = {
        {"timestamp missing", "Left unsealed: the timestamp authority did not answer."},
        {"bad tsa reply", "Left unsealed: the timestamp authority did not answer."},
        {"TSA down", "Not sealed: TSA down"},
        {"HTTP 401", "The archive would not sign: sign in again."},
        {"UnAuthorized", "The archive would not sign: sign in again."},
        {"answered 429", "The archive's signing limit for today is used up."},
        {"disk full", "Not sealed: disk full"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(C2PASealer::say(c.text), QString(c.reason)) << c.text;
}

TEST(C2PAManifestJson, CompactSortedAndOnlyWhatHappened) {
    // With no version set the manifest says 1.0, which the expected text below relies on.
    setSoftwareVersion(std::nullopt);
    const C2PAManifest::OpenedPicture opened{"IMG_1.CR3", "image/x-canon-cr3", QStringLiteral("ab12")};
    // The three flags stand for colour adjustments, cropping and a captured picture, in that
    // order. The whole text is compared, so the sorted keys, the lack of spaces and the escaped
    // slashes are all part of what is checked.
    EXPECT_EQ(
        C2PAManifest::json("A1.tiff", std::nullopt, true, false, false, opened),
        "{\"assertions\":[{\"data\":{\"dc:format\":\"image\\/x-canon-cr3\",\"dc:title\":\"IMG_1.CR3\","
        "\"metadata\":{\"app.tessarin.sha256\":\"ab12\"},\"relationship\":\"parentOf\"},\"label\":"
        "\"c2pa.ingredient.v3\"},{\"data\":{\"actions\":[{\"action\":\"c2pa.opened\",\"parameters\":{"
        "\"ingredients\":[{\"url\":\"self#jumbf=c2pa.assertions\\/c2pa.ingredient.v3\"}]}},{\"action\":"
        "\"c2pa.color_adjustments\"}],\"allActionsIncluded\":false},\"label\":\"c2pa.actions.v2\"}],"
        "\"claim_generator_info\":[{\"name\":\"TESSARIN\",\"version\":\"1.0\"}],\"title\":\"A1.tiff\"}");
    const QString unknownHash = C2PAManifest::json("A1.tiff", std::nullopt, false, false, false,
                                                   {"IMG_1.CR3", "image/x-canon-cr3", std::nullopt});
    EXPECT_FALSE(unknownHash.contains("metadata")) << "no hash is written when none is known";
    const QString captured = C2PAManifest::json("A1.jpg", std::nullopt, false, true, true, opened);
    EXPECT_FALSE(captured.contains("ingredient")) << "a captured picture has no parent";
    EXPECT_TRUE(captured.contains(
        "{\"action\":\"c2pa.created\",\"digitalSourceType\":\"http:\\/\\/cv.iptc.org\\/newscodes\\/"
        "digitalsourcetype\\/digitalCapture\"},{\"action\":\"c2pa.cropped\"}"));
    ImageScaleMetadata ism;
    ism.scale = 0.1;
    ism.objectBox = std::vector<qint64>{1, 2, 3};
    const QJsonObject withScale =
        QJsonDocument::fromJson(C2PAManifest::json("x", ism, false, false, true, opened).toUtf8()).object();
    const QJsonArray assertions = withScale["assertions"].toArray();
    // The actions and the scale, in that order. The last flag marks the picture as captured, so
    // the opened picture passed in adds no ingredient.
    ASSERT_EQ(assertions.size(), 2);
    EXPECT_TRUE(assertions[1].toObject()["label"].toString().endsWith(".ism"));
    EXPECT_FALSE(assertions[1].toObject()["data"].toObject().contains("objectBox"))
        << "three values are no box";
    // JSON has no way to write infinity, so the result is empty text rather than a manifest
    // without its scale.
    ism.scale = std::numeric_limits<double>::infinity();
    EXPECT_EQ(C2PAManifest::json("x", ism, false, false, false, opened), "");
}

TEST(SealLogCounts, LaterOutcomesReplaceEarlierOnes) {
    SealLog log;
    log.note("b.jpg", SealOutcome::unsealed("x"));
    log.note("a.jpg", SealOutcome::unsealed("y"));
    log.note("c.jpg", SealOutcome::sealedWith(true));
    log.note("d.jpg", SealOutcome::sealedWith(false));
    log.note("b.jpg", SealOutcome::sealedWith(false));
    // The note for b.jpg is replaced when it is sealed later, which leaves a.jpg alone here. The
    // count is then c, d and b, so it includes seals noted with false.
    EXPECT_EQ(log.unsealed(), QStringList{"a.jpg"});
    EXPECT_EQ(log.sealedCount(), 3);
}
