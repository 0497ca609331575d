#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace tessarin {

class Catalog;
class TessarinLibrary;
struct FetchedObject;

// Makes an archived object an object of the library: keeps the downloaded picture under "From the
// archive" and imports it (or finds the object brought down before under the same archive id),
// writes the archive's record, embargo, trusted scale and links, its origin, and a push-log line and
// baseline so it starts in step. Steps already done stay done when a later one fails.
qint64 bringDown(const TessarinLibrary& library, const FetchedObject& fetched, const QString& id,
                 const QString& picture, const QDateTime& at);
// Moves the downloaded picture into its own folder under "From the archive"; the kept file's path.
QString keepFetchedPicture(const TessarinLibrary& library, const QString& picture, const QString& archiveID);
// Adds an https link (once per address) to the object; anything else is skipped without a word.
void addLinkFromArchive(const Catalog& catalog, qint64 objectId, const std::optional<QString>& title,
                        const QString& url, const std::optional<QString>& category);

} // namespace tessarin
