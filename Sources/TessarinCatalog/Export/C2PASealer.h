#pragma once

#include "TessarinCatalog/Assessment/ExportTarget.h"
#include "TessarinCatalog/Library/SealLog.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace tessarin {

struct ImageScaleMetadata;

// Seals written TIFF and JPEG exports with Content Credentials signed by the web archive's signing
// service. Made once per export run and held in the library's `sealer` setting during it.
class C2PASealer {
public:
    // What the signing service's configuration gives, and the sign-in token sent with each claim.
    struct RemoteSigner {
        QString algorithm;
        QString signingUrl;
        QString timestampUrl;
        // DER certificates, the signer's own first.
        std::vector<QByteArray> certificateChain;
        QString token;
    };

    // A ready sealer, or the reason there is none.
    struct Made {
        std::shared_ptr<C2PASealer> sealer;
        QString reason;
    };

    // The longest a writer waits for one picture's seal, in seconds.
    static constexpr int perFileTimeout = 90;

    // Reads the signing service's configuration with the token, waiting at most `timeout` seconds.
    // The service must be the web archive's: https (plain http only on the loopback) on its host. The
    // time-stamping authority it names may be any web address: it gets no token.
    static Made make(const QString& token, const QString& configuration, double timeout);

    explicit C2PASealer(RemoteSigner remote) : remote_(std::move(remote)) {}

    // Seals the picture in place with the manifest; the picture stays as written when it cannot be.
    SealOutcome seal(const QString& file, ImageExportFormat format, const QString& manifest) const;
    // Whether seals carry a countersigned time: each is stamped by the configuration's authority.
    bool timestamped() const { return true; }

    // The reason shown for an error's text.
    static QString say(const QString& errorText);

private:
    RemoteSigner remote_;
};

// Whether the program may send the sign-in token to that address: the archive's own host, over https
// (plain http only when the archive itself is on the loopback).
bool isArchiveAddress(const QString& address);

// The manifest definition of one sealed picture: compact JSON with sorted keys.
namespace C2PAManifest {

// The IPTC digital-source-type term of a picture taken by a camera.
inline constexpr const char* digitalCapture = "http://cv.iptc.org/newscodes/digitalsourcetype/digitalCapture";
// The label of the program's image-scale assertion.
inline constexpr const char* scaleLabel = "app.tessarin.ism";
// The label of the opened picture's ingredient assertion, and the key of its hash among the
// ingredient's metadata.
inline constexpr const char* ingredientLabel = "c2pa.ingredient.v3";
inline constexpr const char* sha256Key = "app.tessarin.sha256";

// The picture a seal's opening starts from: its file name, media type and, when known, the SHA-256
// of its bytes in hex.
struct OpenedPicture {
    QString title;
    QString format;
    std::optional<QString> sha256;
    bool operator==(const OpenedPicture&) const = default;
};

// A captured picture is created; any other is opened from `opened`, its parent ingredient.
QString json(const QString& title, const std::optional<ImageScaleMetadata>& ism, bool adjusted, bool cropped,
             bool captured, const OpenedPicture& opened);

} // namespace C2PAManifest
} // namespace tessarin
