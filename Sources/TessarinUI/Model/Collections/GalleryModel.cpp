/*
 * Keeps the gallery's cards, filter and order, and writes the marks a card carries. Opening the
 * gallery reads the cards from the catalogue; arrangedGallery then works out the visible list from
 * the three held values at each call. A mark goes through mark(), which writes it and reads all
 * the cards again, so the cards show what the catalogue holds.
 */
#include "TessarinUI/Model/Collections/GalleryModel.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Window/WindowState.h"

namespace tessarin {

void GalleryModel::subscribe() {
    // The cards are read when the gallery opens and after the edits that say so; a change of the
    // collections from elsewhere leaves them as they were read.
    connect(&model_.part<WindowState>(), &WindowState::changed, this, [this](WindowState::Field field) {
        // The open state is tested too, so that closing the gallery reads nothing.
        if (field == WindowState::Field::galleryOpen && model_.part<WindowState>().galleryOpen())
            reloadCards();
    });
}

void GalleryModel::setGalleryFilter(const GalleryFilter& filter) {
    store(&GalleryModel::changed, Field::galleryFilter, filter_, filter);
}

void GalleryModel::setGallerySort(GallerySort sort) {
    store(&GalleryModel::changed, Field::gallerySort, sort_, sort);
}

// Filter and order go into a new list; cards_ keeps the order it was read in.
std::vector<FolderCard> GalleryModel::arrangedGallery() const {
    return arrange(cards_, sort_, filter_);
}

void GalleryModel::reloadCards() {
    std::vector<FolderCard> cards;
    try {
        cards = folderCards(model_.library().catalog());
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The collection cards could not be read:" << error.what();
    }
    // Also reached after a failed read, when the list is empty: the old cards are replaced, not
    // kept.
    store(&GalleryModel::changed, Field::galleryCards, cards_, std::move(cards));
}

// Runs the write at once, which is why the callers' lambdas may capture their parameters by
// reference. A refusal leaves the cards as last read.
void GalleryModel::mark(const std::function<void()>& write) {
    try {
        write();
    } catch (const std::exception& error) {
        model_.part<NoticeModel>().setFailure("The collection could not be changed: " +
                                              QString::fromUtf8(error.what()));
        return;
    }
    reloadCards();
}

void GalleryModel::setFolderRating(int rating, qint64 folderId) {
    mark([&] { tessarin::setFolderRating(model_.library().catalog(), rating, folderId); });
}

void GalleryModel::setFolderFlag(std::optional<Flag> flag, qint64 folderId) {
    mark([&] { tessarin::setFolderFlag(model_.library().catalog(), flag, folderId); });
}

void GalleryModel::setFolderColorLabel(std::optional<ColorLabel> label, qint64 folderId) {
    mark([&] { tessarin::setFolderColorLabel(model_.library().catalog(), label, folderId); });
}

void GalleryModel::setFolderNote(const QString& note, qint64 folderId) {
    mark([&] { tessarin::setFolderNote(model_.library().catalog(), note, folderId); });
}

void GalleryModel::setFolderNoteVisible(bool visible, qint64 folderId) {
    mark([&] { tessarin::setFolderNoteVisible(model_.library().catalog(), visible, folderId); });
}

} // namespace tessarin
