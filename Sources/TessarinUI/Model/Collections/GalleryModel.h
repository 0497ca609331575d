#pragma once

#include "TessarinCatalog/Collections/FolderCards.h"
#include "TessarinUI/Model/ModelPart.h"

#include <vector>

namespace tessarin {

// The collections gallery: every collection as a card, the gallery's own filter and order, and the
// marks (rating, flag, colour label, note shown or hidden) that its cards carry.
class GalleryModel : public ModelPart {
    Q_OBJECT
public:
    enum class Field { galleryCards, galleryFilter, gallerySort };
    Q_ENUM(Field)

    explicit GalleryModel(AppModel& model) : ModelPart(model) {}
    void subscribe() override;

    const std::vector<FolderCard>& galleryCards() const { return cards_; }
    const GalleryFilter& galleryFilter() const { return filter_; }
    void setGalleryFilter(const GalleryFilter& filter);
    GallerySort gallerySort() const { return sort_; }
    void setGallerySort(GallerySort sort);
    // The cards that pass the filter, in the gallery's order.
    std::vector<FolderCard> arrangedGallery() const;
    // Reads every collection's card again; an unreadable catalogue gives none.
    void reloadCards();

    // Marks; a refusal becomes the failure line.
    void setFolderRating(int rating, qint64 folderId);
    void setFolderFlag(std::optional<Flag> flag, qint64 folderId);
    void setFolderColorLabel(std::optional<ColorLabel> label, qint64 folderId);
    void setFolderNote(const QString& note, qint64 folderId);
    void setFolderNoteVisible(bool visible, qint64 folderId);

signals:
    void changed(tessarin::GalleryModel::Field field);

private:
    void mark(const std::function<void()>& write);

    std::vector<FolderCard> cards_;
    GalleryFilter filter_;
    GallerySort sort_ = GallerySort::opened;
};

} // namespace tessarin
