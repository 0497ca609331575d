/*
 * Gives each model platform its raw text, title and accepted hosts, and decides whether a link
 * fits a platform. Reading a raw text back runs toString() over the list of all platforms, so
 * there is no second table to keep in step. The link test joins the shared control-character check
 * with the platform's host list.
 */
#include "TessarinCore/Attachments/ModelPlatform.h"

#include "TessarinCore/Attachments/LinkAddress.h"
#include "TessarinCore/Text/TextTrim.h"

#include <QUrl>

namespace tessarin {

QString toString(ModelPlatform platform) {
    switch (platform) {
    case ModelPlatform::sketchfab:
        return QStringLiteral("sketchfab");
    case ModelPlatform::other:
        return QStringLiteral("other");
    case ModelPlatform::dynamicCollections:
        break;
    }
    // dynamicCollections breaks out of the switch to get here, so the function returns a value on
    // every path.
    return QStringLiteral("dynamic_collections");
}

std::optional<ModelPlatform> modelPlatformFromString(const QString& raw) {
    // A platform left out of allCases() could be written by toString() but not read back.
    for (const ModelPlatform platform : ModelPlatforms::allCases())
        if (toString(platform) == raw)
            return platform;
    return std::nullopt;
}

QString label(ModelPlatform platform) {
    switch (platform) {
    case ModelPlatform::sketchfab:
        return QStringLiteral("Sketchfab");
    case ModelPlatform::other:
        return QStringLiteral("External viewer");
    case ModelPlatform::dynamicCollections:
        break;
    }
    return QStringLiteral("Dynamic Collections, Lund University");
}

const std::vector<ModelPlatform>& ModelPlatforms::allCases() {
    static const std::vector<ModelPlatform> cases{ModelPlatform::sketchfab, ModelPlatform::other,
                                                  ModelPlatform::dynamicCollections};
    return cases;
}

const std::vector<QString>& ModelPlatforms::hosts(ModelPlatform platform) {
    static const std::vector<QString> sketchfab{QStringLiteral("sketchfab.com"),
                                                QStringLiteral("www.sketchfab.com")};
    static const std::vector<QString> dynamicCollections{QStringLiteral("dynamiccollections.lu.se")};
    // Stays empty: allows() takes an empty list to mean that any host will do.
    static const std::vector<QString> anyHost;
    switch (platform) {
    case ModelPlatform::sketchfab:
        return sketchfab;
    case ModelPlatform::dynamicCollections:
        return dynamicCollections;
    case ModelPlatform::other:
        break;
    }
    return anyHost;
}

bool allows(ModelPlatform platform, const QString& address) {
    // Spaces and tabs only: a line end left in the address must fail the control-character check.
    const QString trimmed = TextTrim::trimBlanks(address);
    if (!LinkAddress::hasNoControlCharacters(trimmed))
        return false;
    const QUrl url(trimmed, QUrl::StrictMode);
    // Stricter than LinkAddress::forShortcut(), which lets http through as well.
    if (!url.isValid() || url.scheme() != QLatin1String("https"))
        return false;
    // QUrl takes "https:///path" as valid with an empty host, so the host is tested on its own.
    const QString host = url.host().toLower();
    if (host.isEmpty())
        return false;
    const std::vector<QString>& accepted = ModelPlatforms::hosts(platform);
    return accepted.empty() || std::find(accepted.begin(), accepted.end(), host) != accepted.end();
}

} // namespace tessarin
