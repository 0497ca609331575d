#pragma once

#include "TessarinCatalog/Collections/FolderCards.h"

#include <QString>
#include <optional>

namespace tessarin {

// One canvas as the gallery and the sidebar list it. Times are the catalogue's UTC time text.
struct CanvasCard {
    qint64 id = 0;
    QString name;
    QString createdAt;
    // Last change of arrangement or name.
    QString updatedAt;
    std::optional<QString> lastOpenedAt;
    int rating = 0;
    std::optional<Flag> flag;
    std::optional<ColorLabel> colorLabel;
    std::optional<QString> note;
    bool noteVisible = false;
    // Items in the stored arrangement.
    int count = 0;
    // Library-relative preview picture.
    std::optional<QString> previewPath;
    bool operator==(const CanvasCard&) const = default;

    const QString& recentKey() const { return updatedAt; }
};

GalleryCardFields galleryFields(const CanvasCard& card);

} // namespace tessarin
