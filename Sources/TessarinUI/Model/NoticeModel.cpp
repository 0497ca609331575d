/*
 * Keeps both texts through `store`, so setting an equal text again signals nothing.
 */
#include "TessarinUI/Model/NoticeModel.h"

#include "TessarinCatalog/Problems.h"

namespace tessarin {

void NoticeModel::setFailure(std::optional<QString> text) {
    // `failure_` is tested after storing: clearing it is a change too, but leaves no text to note.
    if (store(&NoticeModel::changed, Field::failure, failure_, std::move(text)) && failure_)
        Problems::shared().note(QStringLiteral("app"), *failure_);
}

void NoticeModel::setNotice(std::optional<QString> text) {
    store(&NoticeModel::changed, Field::notice, notice_, std::move(text));
}

} // namespace tessarin
