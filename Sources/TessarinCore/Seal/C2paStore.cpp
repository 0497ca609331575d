/*
 * Writes a signed C2PA manifest store into a JPEG or a classic TIFF and reads one back. The store
 * holds a hash of the file around it, so sealing first builds it with zeros in place of hash and
 * signature, to learn where it lies and how long it is. Then it hashes the rest of the file, has
 * the claim signed and builds the store again with real values of the same lengths. If a signature
 * or time stamp needs other room, the round starts over. JPEG stores are spread over APP11
 * segments, while TIFF stores hang on a tag in the first directory.
 */
#include "TessarinCore/Seal/C2paStore.h"

#include "TessarinCore/Seal/Cbor.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QUuid>

#include <algorithm>
#include <map>

namespace tessarin::C2paStore {

namespace {

// The TIFF tag that holds a C2PA manifest store.
constexpr quint16 kManifestTag = 52545;
// Room kept in the signature's unprotected header for a time-stamp reply, which arrives only after
// the file's hash is fixed; a larger reply takes another round.
constexpr qsizetype kTimeStampRoom = 8192;
// An APP11 segment carries at most this much after its own header fields.
constexpr qsizetype kSegmentPayload = 65535 - 2 - 2 - 2 - 4;

// Big-endian, as JUMBF boxes and the APP11 sequence numbers want it, whatever the machine's own
// order.
QByteArray u32(quint32 value) {
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = char((value >> (24 - 8 * i)) & 0xFF);
    return out;
}

// Does not check the range: the caller must know that four bytes lie at `at`.
quint32 u32At(const QByteArray& bytes, qsizetype at) {
    quint32 value = 0;
    for (qsizetype i = at; i < at + 4; ++i)
        value = (value << 8) | quint8(bytes[i]);
    return value;
}

// The length counts its own four bytes and the type's four: a payload of 10 bytes gives a box of
// 18.
QByteArray box(const char type[4], const QByteArray& payload) {
    return u32(quint32(payload.size() + 8)) + QByteArray(type, 4) + payload;
}

QByteArray superbox(const char type[4], const QString& label, const QByteArray& children) {
    // Toggles: requestable, with a label.
    const QByteArray description = jumbfType(type) + char(0x03) + label.toUtf8() + '\0';
    // The description box must be the first child; `isManifestStore` looks for it at a fixed
    // offset.
    return box("jumb", box("jumd", description) + children);
}

QByteArray sha256(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// The data stays JSON until a store is built, since its links can be completed only when the
// assertions before it have been hashed.
struct Assertion {
    QString label;
    QJsonValue data;
};

// Used both ways: to recognise links in the given assertions and to write the claim's own
// references.
const QString assertionLink = QStringLiteral("self#jumbf=c2pa.assertions/");

// The assertion's data as CBOR, each link to an assertion written before it ({"url": "self#jumbf=
// c2pa.assertions/…"}, as an action names its ingredient) completed with that assertion's hash.
CborValue linked(const QJsonValue& json, const std::map<QString, QByteArray>& hashes) {
    if (json.isArray()) {
        std::vector<CborValue> elements;
        for (const QJsonValue& element : json.toArray())
            elements.push_back(linked(element, hashes));
        return CborValue::array(std::move(elements));
    }
    if (!json.isObject())
        return CborValue::fromJson(json);
    const QJsonObject object = json.toObject();
    const QString url = object.value(QStringLiteral("url")).toString();
    // A missing or non-text `url` reads as an empty string, which lacks the prefix, so such
    // objects end up as ordinary maps.
    const auto target =
        url.startsWith(assertionLink) ? hashes.find(url.mid(assertionLink.size())) : hashes.end();
    // Only an object with `url` as its sole key is completed. With further keys, or when it names
    // an assertion not yet written, it is copied as it stands, without a hash.
    if (object.size() == 1 && target != hashes.end())
        return CborValue::map({{CborValue::text(QStringLiteral("url")), CborValue::text(url)},
                               {CborValue::text(QStringLiteral("hash")), CborValue::bytes(target->second)}});
    std::vector<std::pair<CborValue, CborValue>> entries;
    for (auto it = object.begin(); it != object.end(); ++it)
        entries.emplace_back(CborValue::text(it.key()), linked(it.value(), hashes));
    return CborValue::map(std::move(entries));
}

// The byte range of the finished file that the hash leaves out. In a JPEG it takes in the headers
// of the APP11 segments as well as the store.
struct Layout {
    qsizetype start = 0;
    qsizetype length = 0;
};

// `start` and `length` are CBOR integers, which take more bytes the larger they are, so a new
// layout can change the size of the very store it describes.
CborValue hashAssertion(const QByteArray& hash, const Layout& layout) {
    using C = CborValue;
    return C::map(
        {{C::text("exclusions"), C::array({C::map({{C::text("start"), C::integer(layout.start)},
                                                   {C::text("length"), C::integer(layout.length)}})})},
         {C::text("name"), C::text("jumbf manifest")},
         {C::text("alg"), C::text("sha256")},
         {C::text("hash"), C::bytes(hash)},
         {C::text("pad"), C::bytes(QByteArray())}});
}

// One build yields both the store and the bytes its signature has to cover, so the two come from
// the same claim.
struct Store {
    QByteArray bytes;
    QByteArray toBeSigned;
};

// Collects what stays the same over the many builds of one sealing; hash, layout, signature and
// unprotected header are passed in anew. It keeps a reference to the signer, which must outlive
// it.
class StoreBuilder {
public:
    StoreBuilder(const QJsonObject& definition, const Signer& signer) : signer_(signer) {
        title_ = definition.value(QStringLiteral("title")).toString();
        const QJsonArray info = definition.value(QStringLiteral("claim_generator_info")).toArray();
        // Only the first generator entry is used; without one the claim carries an empty map.
        generator_ = CborValue::fromJson(info.isEmpty() ? QJsonValue(QJsonObject()) : info.first());
        for (const QJsonValue& assertion : definition.value(QStringLiteral("assertions")).toArray())
            assertions_.push_back({assertion.toObject().value(QStringLiteral("label")).toString(),
                                   assertion.toObject().value(QStringLiteral("data"))});
        // Both identifiers are drawn once here and not in `build`. Fresh ones in each build would
        // change the claim after it was signed.
        instance_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
        manifestLabel_ = QStringLiteral("urn:c2pa:") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    }

    // Equal arguments give equal bytes. The signature and the unprotected header do not enter
    // `toBeSigned`, so they can be filled in after signing, while a new hash or layout alters the
    // claim and needs a new signature.
    Store build(const QByteArray& hash, const Layout& layout, const QByteArray& signature,
                const CborValue& unprotectedHeader) const {
        std::map<QString, QByteArray> hashes;
        QByteArray assertionBoxes;
        std::vector<CborValue> references;
        const auto add = [&](const QString& label, const CborValue& data) {
            const QByteArray one = superbox("cbor", label, box("cbor", data.encoded()));
            assertionBoxes += one;
            // The hash covers the content of the assertion's superbox, without the 8 bytes of
            // length and type in front.
            hashes[label] = sha256(one.mid(8));
            references.push_back(
                CborValue::map({{CborValue::text("url"), CborValue::text(assertionLink + label)},
                                {CborValue::text("hash"), CborValue::bytes(hashes[label])}}));
        };
        // In the given order, as each `add` puts its hash into the map that the following
        // assertions' links are looked up in.
        for (const Assertion& assertion : assertions_)
            add(assertion.label, linked(assertion.data, hashes));
        add(QStringLiteral("c2pa.hash.data"), hashAssertion(hash, layout));
        using C = CborValue;
        const QByteArray claim = C::map({{C::text("instanceID"), C::text("xmp:iid:" + instance_)},
                                         {C::text("claim_generator_info"), generator_},
                                         {C::text("signature"), C::text("self#jumbf=c2pa.signature")},
                                         {C::text("created_assertions"), C::array(references)},
                                         {C::text("dc:title"), C::text(title_)},
                                         {C::text("alg"), C::text("sha256")}})
                                     .encoded();
        const QByteArray protectedHeader = this->protectedHeader();
        Store store;
        // The COSE structure to sign: context, protected header, empty external data and the
        // claim.
        store.toBeSigned =
            C::array({C::text("Signature1"), C::bytes(protectedHeader), C::bytes({}), C::bytes(claim)})
                .encoded();
        // Tag 18 marks a COSE_Sign1. Its payload is null because the claim lies in a box of its
        // own; a verifier has to put it back in to check the signature.
        const QByteArray cose = C::tagged(18, C::array({C::bytes(protectedHeader), unprotectedHeader,
                                                        C::null(), C::bytes(signature)}))
                                    .encoded();
        const QByteArray manifest = superbox("c2ma", manifestLabel_,
                                             superbox("c2as", "c2pa.assertions", assertionBoxes) +
                                                 superbox("c2cl", "c2pa.claim.v2", box("cbor", claim)) +
                                                 superbox("c2cs", "c2pa.signature", box("cbor", cose)));
        store.bytes = superbox("c2pa", "c2pa", manifest);
        return store;
    }

    // The signature and the time stamp both cover these bytes, so `build` and `sealed` take them
    // from here. Label 1 is the algorithm and 33 the certificate chain, which COSE writes as a
    // plain byte string for a single certificate and as an array for several.
    QByteArray protectedHeader() const {
        using C = CborValue;
        std::vector<CborValue> chain;
        for (const QByteArray& certificate : signer_.certificates)
            chain.push_back(C::bytes(certificate));
        return C::map({{C::integer(1), C::integer(signer_.coseAlgorithm)},
                       {C::integer(33), chain.size() == 1 ? chain.front() : C::array(chain)}})
            .encoded();
    }

private:
    const Signer& signer_;
    QString title_;
    CborValue generator_;
    std::vector<Assertion> assertions_;
    QString instance_;
    QString manifestLabel_;
};

// The unprotected header holding the time-stamp reply, if any, padded with zeros to exactly `size`
// bytes, so that the reply can be put into a store whose length the file's hash already fixed. None
// when it does not fit. A size of 0 is the empty header of a seal without a time.
std::optional<CborValue> unprotectedHeader(const std::optional<QByteArray>& reply, qsizetype size) {
    using C = CborValue;
    if (size == 0 && !reply)
        return C::map({});
    const auto padded = [&reply](qsizetype pad) {
        std::vector<std::pair<CborValue, CborValue>> entries;
        if (reply)
            entries.push_back(
                {C::text("sigTst2"),
                 C::map({{C::text("tstTokens"), C::array({C::map({{C::text("val"), C::bytes(*reply)}})})}})});
        entries.push_back({C::text("pad"), C::bytes(QByteArray(pad, '\0'))});
        return C::map(std::move(entries));
    };
    // Counts the pad's length field as one byte, so it can only be too high. For 8192 bytes
    // without a reply the rest takes 6, giving a guess of 8186; the field really needs 3 bytes,
    // and the third try, 8184, fits exactly. A reply that is too large makes the guess negative,
    // and the loop does not run.
    const qsizetype guess = size - padded(0).encoded().size();
    // The pad's own length field grows at 24, 256 and 65536 bytes: a few tries find the exact fill.
    for (qsizetype pad = guess; pad >= std::max<qsizetype>(0, guess - 8); --pad) {
        CborValue header = padded(pad);
        if (header.encoded().size() == size)
            return header;
    }
    return std::nullopt;
}

// --- JPEG -------------------------------------------------------------------------------------

qsizetype jpegInsertion(const QByteArray& jpeg) {
    if (!jpeg.startsWith(QByteArray("\xFF\xD8", 2)))
        throw Error(QStringLiteral("The picture is not a JPEG."));
    qsizetype at = 2;
    // A JFIF header stays first. Its length must land on the next marker: a store put anywhere else
    // would sit inside a segment, or past the end, where no reader finds it.
    if (jpeg.size() >= 6 && quint8(jpeg[2]) == 0xFF && quint8(jpeg[3]) == 0xE0) {
        // The length counts its own two bytes but not the marker, hence the 2 added: a header of
        // length 16 puts the store at byte 20.
        const qsizetype length = (quint8(jpeg[4]) << 8) | quint8(jpeg[5]);
        at += 2 + length;
        if (length < 2 || at + 2 > jpeg.size() || quint8(jpeg[at]) != 0xFF)
            throw Error(QStringLiteral("the JPEG's markers are damaged"));
    }
    return at;
}

// One APP11 segment of a JUMBF box: where it lies in the file, its box instance, its place in the
// box's sequence, and what it holds.
struct BoxPacket {
    qsizetype at;
    // Counted from the marker on, so that cutting this many bytes at `at` removes the segment
    // entirely.
    qsizetype length;
    quint16 instance;
    quint32 sequence;
    QByteArray payload;
};

// Walks the segments from behind the start marker. At damage it stops and returns what it has
// found so far instead of throwing.
std::vector<BoxPacket> boxPackets(const QByteArray& file) {
    std::vector<BoxPacket> packets;
    qsizetype at = 2;
    while (at + 4 <= file.size() && quint8(file[at]) == 0xFF) {
        const quint8 marker = quint8(file[at + 1]);
        // After the start of scan comes compressed data that is not divided into segments with
        // lengths, so the walk cannot go on.
        if (marker == 0xDA || marker == 0xD9)
            break;
        const qsizetype length = (quint8(file[at + 2]) << 8) | quint8(file[at + 3]);
        if (length < 2 || at + 2 + length > file.size())
            break;
        // The ten bytes are the length (2), "JP" (2), the instance (2) and the sequence (4); what
        // follows them is the payload, which may be empty.
        if (marker == 0xEB && length >= 10 && file.mid(at + 4, 2) == "JP") {
            const quint16 instance = quint16((quint8(file[at + 6]) << 8) | quint8(file[at + 7]));
            packets.push_back(
                {at, 2 + length, instance, u32At(file, at + 8), file.mid(at + 12, length - 10)});
        }
        at += 2 + length;
    }
    return packets;
}

// A JUMBF box of a JPEG and the segments that carry it.
struct JumbfBox {
    QByteArray bytes;
    // Every packet in sequence and the length agreeing with the bytes.
    bool whole = false;
    std::vector<std::pair<qsizetype, qsizetype>> segments; // where each lies, and its length

    bool isManifestStore() const {
        // The superbox's type lies at 4, its description box's type at 12 and the 16-byte content
        // type at 16. On a box that is too short `mid` returns fewer bytes, and the comparison
        // fails.
        return bytes.mid(4, 4) == "jumb" && bytes.mid(12, 4) == "jumd" &&
               bytes.mid(16, 16) == jumbfType("c2pa");
    }
};

// The JUMBF boxes a JPEG carries, in the order they begin. A box's packets share its instance number
// and count up from one; every packet after the first repeats the box's eight header bytes. So boxes
// of other writers (another store, a camera's credentials) never mix into one.
std::vector<JumbfBox> jumbfBoxes(const QByteArray& file) {
    struct Open {
        quint16 instance;
        quint32 lastSequence;
        JumbfBox box;
        bool broken = false;
    };
    std::vector<JumbfBox> boxes;
    std::vector<Open> open; // in the order the boxes began
    const auto finish = [&](Open& begun) {
        JumbfBox& box = begun.box;
        // The box's own length field must match what was gathered, which also catches a missing
        // last packet.
        box.whole =
            !begun.broken && box.bytes.size() >= 8 && u32At(box.bytes, 0) == quint32(box.bytes.size());
        boxes.push_back(std::move(box));
    };
    for (const BoxPacket& packet : boxPackets(file)) {
        auto found = std::find_if(open.begin(), open.end(),
                                  [&](const Open& o) { return o.instance == packet.instance; });
        // Sequence 1 begins a new box even if its instance number is still open: the earlier box
        // is closed as it stands, and later packets go to the new one.
        if (packet.sequence == 1) {
            if (found != open.end()) {
                finish(*found);
                open.erase(found);
            }
            open.push_back(
                {packet.instance, 1, JumbfBox{packet.payload, false, {{packet.at, packet.length}}}});
            continue;
        }
        // A continuation whose beginning was not seen belongs to no box and is dropped.
        if (found == open.end())
            continue;
        Open& begun = *found;
        // A broken box goes on collecting its segments, so that a damaged store can still be
        // removed from the file completely.
        if (packet.sequence != begun.lastSequence + 1 || packet.payload.left(8) != begun.box.bytes.left(8))
            begun.broken = true;
        begun.lastSequence = packet.sequence;
        // The repeated header is cut off, otherwise it would end up in the middle of the box.
        begun.box.bytes += packet.payload.mid(8);
        begun.box.segments.emplace_back(packet.at, packet.length);
    }
    for (Open& begun : open)
        finish(begun);
    // Boxes are finished in another order than they begin when their packets are interleaved, so
    // they are sorted by their first segment; each has at least one.
    std::sort(boxes.begin(), boxes.end(),
              [](const JumbfBox& a, const JumbfBox& b) { return a.segments.front() < b.segments.front(); });
    return boxes;
}

// The picture without the C2PA stores it carries. A file holds one store, and a store written before
// this seal no longer matches the file once the seal goes in; a reader finding two reads neither.
QByteArray withoutManifestStores(const QByteArray& jpeg) {
    std::vector<std::pair<qsizetype, qsizetype>> dropped;
    // Stores that are not whole are dropped too, since `whole` is not asked for here.
    for (const JumbfBox& box : jumbfBoxes(jpeg))
        if (box.isManifestStore())
            dropped.insert(dropped.end(), box.segments.begin(), box.segments.end());
    std::sort(dropped.begin(), dropped.end());
    QByteArray kept = jpeg;
    // From the back to the front, so that a removal does not shift the offsets still to come.
    for (auto it = dropped.rbegin(); it != dropped.rend(); ++it)
        kept.remove(it->first, it->second);
    return kept;
}

// A box instance number no JUMBF box of the picture uses yet.
quint16 freeBoxInstance(const QByteArray& jpeg) {
    // Without any boxes the highest stays 0 and the new store gets 1.
    quint16 highest = 0;
    for (const BoxPacket& packet : boxPackets(jpeg))
        highest = std::max(highest, packet.instance);
    return highest == 0xFFFF ? 1 : quint16(highest + 1);
}

// The first segment begins with the store's own 8 header bytes; later ones repeat them in front of
// their piece and so carry 8 bytes less of the store. `jumbfBoxes` undoes exactly this.
QByteArray app11Segments(const QByteArray& store, quint16 instance) {
    QByteArray out;
    const QByteArray header = store.left(8);
    qsizetype offset = 0;
    quint32 sequence = 1;
    while (offset < store.size()) {
        const bool first = offset == 0;
        const qsizetype room = first ? kSegmentPayload : kSegmentPayload - 8;
        const QByteArray chunk = (first ? QByteArray() : header) + store.mid(offset, room);
        offset += room;
        // The marker is not counted. A full chunk brings the length to 65535, the most its two
        // bytes can hold.
        const qsizetype length = 2 + 2 + 2 + 4 + chunk.size();
        out += QByteArray("\xFF\xEB", 2) + char((length >> 8) & 0xFF) + char(length & 0xFF) +
               QByteArray("JP", 2) + char(instance >> 8) + char(instance & 0xFF) + u32(sequence++) + chunk;
    }
    return out;
}

// Must give exactly the size `app11Segments` produces, as the hash leaves out that many bytes. A
// segment adds 12 bytes, and each after the first 8 more: a store of 100000 bytes needs one
// further segment and takes 100000 + 24 + 8 = 100032.
qsizetype app11Length(qsizetype storeSize) {
    if (storeSize <= kSegmentPayload)
        return storeSize + 12;
    const qsizetype rest = storeSize - kSegmentPayload;
    const qsizetype more = (rest + kSegmentPayload - 9) / (kSegmentPayload - 8);
    return storeSize + 12 * (1 + more) + 8 * more;
}

// --- TIFF -------------------------------------------------------------------------------------

struct TiffReader {
    const QByteArray& bytes;
    bool little;

    // Offsets come from the file itself, so each read is checked against the end and throws
    // instead of running past it. `size` is at most 4.
    quint32 value(qsizetype at, int size) const {
        if (at < 0 || at + size > bytes.size())
            throw Error(QStringLiteral("The TIFF is cut short."));
        quint32 v = 0;
        for (int i = 0; i < size; ++i) {
            const quint32 byte = quint8(bytes[at + (little ? i : size - 1 - i)]);
            v |= byte << (8 * i);
        }
        return v;
    }
};

QByteArray tiffNumber(quint32 value, int size, bool little) {
    QByteArray out(size, '\0');
    for (int i = 0; i < size; ++i)
        out[little ? i : size - 1 - i] = char((value >> (8 * i)) & 0xFF);
    return out;
}

// True for little-endian, false for big-endian. It throws on anything else, so a call also serves
// as a check of the format.
bool tiffOrder(const QByteArray& tiff) {
    if (tiff.startsWith("II*\0"))
        return true;
    if (tiff.startsWith(QByteArray("MM\0*", 4)))
        return false;
    throw Error(QStringLiteral("The picture is not a classic TIFF."));
}

// Leaves the existing bytes in place except for the directory offset at byte 4. The store goes to
// `storeAt`, followed by a copy of the first directory with the store's entry in it; the old
// directory stays behind unused. `storeAt` must not lie before the end of the picture.
QByteArray tiffWithStore(const QByteArray& tiff, const QByteArray& store, qsizetype storeAt) {
    const bool little = tiffOrder(tiff);
    const TiffReader reader{tiff, little};
    const quint32 first = reader.value(4, 4);
    const quint32 count = reader.value(first, 2);
    // The map keeps the tags in ascending order, as TIFF demands, and lets the new entry replace
    // that of an earlier store.
    std::map<quint16, QByteArray> entries;
    for (quint32 i = 0; i < count; ++i) {
        const qsizetype at = qsizetype(first) + 2 + 12 * qsizetype(i);
        // Entries are copied raw: since no old data moves, the offsets in them stay valid.
        entries[quint16(reader.value(at, 2))] = tiff.mid(at, 12);
    }
    // Kept for the new directory, so that further pages remain linked.
    const quint32 next = reader.value(qsizetype(first) + 2 + 12 * qsizetype(count), 4);
    // Tag, type 7 (undefined bytes), byte count and offset: the four fields of a directory entry.
    entries[kManifestTag] = tiffNumber(kManifestTag, 2, little) + tiffNumber(7, 2, little) +
                            tiffNumber(quint32(store.size()), 4, little) +
                            tiffNumber(quint32(storeAt), 4, little);
    QByteArray out = tiff;
    out.append(QByteArray(storeAt - tiff.size(), '\0'));
    out.append(store);
    // TIFF directories must begin at an even offset.
    if (out.size() % 2)
        out.append('\0');
    const quint32 ifd = quint32(out.size());
    out.append(tiffNumber(quint32(entries.size()), 2, little));
    for (const auto& [tag, entry] : entries)
        out.append(entry);
    out.append(tiffNumber(next, 4, little));
    out.replace(4, 4, tiffNumber(ifd, 4, little));
    return out;
}

} // namespace

// The length 12 is given because the tail contains zero bytes, at which a plain C string would
// end.
QByteArray jumbfType(const char fourCharacters[4]) {
    return QByteArray(fourCharacters, 4) + QByteArray("\x00\x11\x00\x10\x80\x00\x00\xAA\x00\x38\x9B\x71", 12);
}

// The signature is wrapped twice: encoded as a CBOR byte string, whose bytes then become the
// content of another. A time stamp can therefore be asked for only once the final signature
// exists.
QByteArray timeStampedBytes(const QByteArray& protectedHeader, const QByteArray& signature) {
    using C = CborValue;
    return C::array({C::text("CounterSignature"), C::bytes(protectedHeader), C::bytes({}),
                     C::bytes(C::bytes(signature).encoded())})
        .encoded();
}

// The name's case does not matter; an unknown one gives nothing.
std::optional<int> coseAlgorithm(const QString& name) {
    static const std::map<QString, int> known = {{"es256", -7},  {"es384", -35}, {"es512", -36},
                                                 {"ps256", -37}, {"ps384", -38}, {"ps512", -39},
                                                 {"ed25519", -8}};
    const auto found = known.find(name.toLower());
    return found == known.end() ? std::nullopt : std::optional<int>(found->second);
}

QByteArray sealed(const QByteArray& given, Container container, const QJsonObject& definition,
                  const Signer& signer) {
    if (!signer.sign)
        throw Error(QStringLiteral("No signer."));
    // A TIFF is not stripped here, as its entry for an earlier store is replaced when the
    // directory is rewritten.
    const QByteArray picture = container == Container::jpeg ? withoutManifestStores(given) : given;
    const StoreBuilder builder(definition, signer);
    // As long as a SHA-256 hash, so putting in the real one does not change the store's size.
    const QByteArray noHash(32, '\0');
    Layout layout;
    // A TIFF store goes behind the picture at an even offset: 1001 bytes put it at 1002.
    layout.start =
        container == Container::jpeg ? jpegInsertion(picture) : picture.size() + picture.size() % 2;
    // Called only for its exception, so that a wrong format is refused before the signer is
    // troubled.
    if (container == Container::tiff)
        tiffOrder(picture);
    const quint16 instance = container == Container::jpeg ? freeBoxInstance(picture) : 1;
    // A first guess at the signature's length, corrected in the next round if the signer returns
    // another.
    QByteArray signature(64, '\0');
    qsizetype timeStampRoom = signer.timeStamp ? kTimeStampRoom : 0;
    // A round ends early when signature or time stamp does not fit the room left for it, so the
    // signer can be called several times for one file.
    for (int round = 0; round < 4; ++round) {
        const CborValue reserved = *unprotectedHeader(std::nullopt, timeStampRoom);
        // The exclusion is written inside the store it describes: settle its size first.
        for (int settle = 0; settle < 4; ++settle) {
            // With a length of 0 a TIFF store might take 20000 bytes; written out, that number
            // needs two bytes more, so the next build gives 20002, and the one after confirms it.
            const qsizetype storeSize = builder.build(noHash, layout, signature, reserved).bytes.size();
            const qsizetype length = container == Container::jpeg ? app11Length(storeSize) : storeSize;
            if (length == layout.length)
                break;
            layout.length = length;
        }
        const QByteArray placeholder = builder.build(noHash, layout, signature, reserved).bytes;
        const QByteArray framed = container == Container::jpeg
                                      ? picture.left(layout.start) + app11Segments(placeholder, instance) +
                                            picture.mid(layout.start)
                                      : tiffWithStore(picture, placeholder, layout.start);
        // Everything outside the store is hashed, including the TIFF directory behind it. That
        // directory's position depends on the store's size, a further reason why the final store
        // must be as long as the placeholder.
        const QByteArray hash = sha256(framed.left(layout.start) + framed.mid(layout.start + layout.length));
        const Store unsigned_ = builder.build(hash, layout, signature, reserved);
        const QByteArray signedBytes = signer.sign(unsigned_.toBeSigned);
        if (signedBytes.isEmpty())
            throw Error(QStringLiteral("The signature came back empty."));
        // The layout was worked out for another length, so this signature is thrown away and the
        // next round starts with zeros of the right size.
        if (signedBytes.size() != signature.size()) {
            signature = QByteArray(signedBytes.size(), '\0');
            layout.length = 0;
            continue;
        }
        std::optional<CborValue> header = reserved;
        if (signer.timeStamp) {
            const QByteArray reply =
                signer.timeStamp(timeStampedBytes(builder.protectedHeader(), signedBytes));
            // Padded to the same size as the reserved header, so the reply goes in without moving
            // anything.
            header = unprotectedHeader(reply, timeStampRoom);
            if (!header) {
                // A reply of 9000 bytes does not fit into 8192, so the next round reserves 10024.
                // The surplus allows for the fields round the reply and for a next reply that is
                // somewhat longer.
                timeStampRoom = reply.size() + 1024;
                layout.length = 0;
                continue;
            }
        }
        // Same hash and layout as the signed build, with signature and header of the reserved
        // sizes: the claim and the store's length are unchanged, so hash and signature still hold.
        const QByteArray store = builder.build(hash, layout, signedBytes, *header).bytes;
        QByteArray result =
            container == Container::jpeg
                ? picture.left(layout.start) + app11Segments(store, instance) + picture.mid(layout.start)
                : tiffWithStore(picture, store, layout.start);
        // A seal is reported only once a reader finds it in the file as written.
        if (manifestStore(result, container) != store)
            throw Error(QStringLiteral("the seal could not be read back from the file"));
        return result;
    }
    throw Error(QStringLiteral("The signature's length kept changing."));
}

// Gives the store's bytes, for a JPEG put together from its segments; of several whole stores the
// first is taken. A file of the wrong format or cut short counts as having none. The signature is
// not verified here.
std::optional<QByteArray> manifestStore(const QByteArray& file, Container container) {
    try {
        if (container == Container::tiff) {
            const bool little = tiffOrder(file);
            const TiffReader reader{file, little};
            const quint32 first = reader.value(4, 4);
            const quint32 count = reader.value(first, 2);
            for (quint32 i = 0; i < count; ++i) {
                const qsizetype at = qsizetype(first) + 2 + 12 * qsizetype(i);
                // The entry's byte count lies at 4 and its offset at 8; `mid` cuts the range off
                // at the end of the file.
                if (reader.value(at, 2) == kManifestTag)
                    return file.mid(reader.value(at + 8, 4), reader.value(at + 4, 4));
            }
            return std::nullopt;
        }
        for (const JumbfBox& box : jumbfBoxes(file))
            if (box.whole && box.isManifestStore())
                return box.bytes;
        return std::nullopt;
    } catch (const Error&) {
        return std::nullopt;
    }
}

} // namespace tessarin::C2paStore
