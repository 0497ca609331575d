#pragma once

#include "TessarinCore/Error.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

// The extension file through which the desktop assistant learns to start the relay: a zip archive
// "TESSARIN.mcpb" holding a manifest, a launcher script and, optionally, an icon.
namespace tessarin::AIAdminBundle {

class BundleError : public Error {
public:
    using Error::Error;
};

// The extension's name, by which an installed copy is recognised.
extern const QString name;
// The relay's eighteen tools with the manifest's short descriptions, in the relay's order.
const std::vector<std::pair<QString, QString>>& tools();

// Pretty-printed, keys sorted, "/" not escaped; the version normalised to three whole numbers.
QByteArray manifest(const QString& version, bool hasIcon);
// The launcher: tries the relay in the app's folder `appPath`, then the folders programs are
// installed in, for everyone and for the user alone.
QString starter(const QString& appPath);
// Writes "TESSARIN.mcpb" into the existing folder and answers its path; the work folder is always
// removed, and a bundle already there is replaced only by a whole new one. Throws BundleError.
QString make(const QString& folder, const QString& appPath, const QString& version,
             const std::optional<QByteArray>& icon);
// Whether the assistant's record of installed extensions lists this one; none when it cannot be read.
std::optional<bool> installedInClaude(const QString& record);

} // namespace tessarin::AIAdminBundle
