#include "TessarinUI/Model/Measure/MeasureModel.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Pictures/DisplayPictures.h"
#include "TessarinCore/Picture/LargeBuffers.h"
#include "TessarinCore/Picture/PictureThreads.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"

#include <QStringList>
#include <algorithm>

namespace tessarin {

namespace {

// What one object's refresh ended with: nothing, a development trouble, or another error's text.
struct RefreshOutcome {
    std::optional<DisplayPicturesError::Case> trouble;
    std::optional<QString> error;
};

QString failurePrefix() {
    return QStringLiteral("The display pictures were not made again: ");
}

const QString progressPrefix = QStringLiteral("Updating display pictures: ");

// Display pictures are made one at a time in the background, from pictures of a few megapixels: on
// many libvips workers each would spend more waking and waiting than working.
constexpr int displayPictureThreads = 2;

} // namespace

void MeasureModel::runDisplayPictures() {
    if (state_.displayPicturesRunning || state_.displayPicturesPending.empty())
        return;
    const qint64 id = *state_.displayPicturesPending.begin();
    state_.displayPicturesPending.erase(state_.displayPicturesPending.begin());
    state_.displayPicturesRunning = true;
    const std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    runInPool(
        model_.upkeep(), this,
        [library, id] {
            RefreshOutcome outcome;
            const PictureThreadLimit limit(displayPictureThreads);
            try {
                tessarin::refreshDisplayPictures(*library, id);
            } catch (const DisplayPicturesError& error) {
                outcome.trouble = error.kind();
            } catch (const std::exception& error) {
                outcome.error = QString::fromUtf8(error.what());
            }
            // The developments freed here would otherwise stay in the allocator's arenas, under the
            // pictures of the next development.
            releaseFreedMemory();
            return outcome;
        },
        [this, id](RefreshOutcome outcome) {
            NoticeModel& notices = model_.part<NoticeModel>();
            state_.displayPicturesRunning = false;
            state_.displayPicturesMade.insert(id);
            if (outcome.trouble) {
                state_.displayPicturesTrouble[id] = *outcome.trouble;
                if (*outcome.trouble == DisplayPicturesError::Case::originalOffline)
                    state_.displayPicturesOffline.insert(id);
            } else if (outcome.error) {
                notices.setFailure(failurePrefix() + *outcome.error);
            }
            // An object asked for again while its pictures were being made is still to do: it counts
            // once, among those waiting.
            const auto& pending = state_.displayPicturesPending;
            const int done =
                int(std::count_if(state_.displayPicturesMade.begin(), state_.displayPicturesMade.end(),
                                  [&](qint64 made) { return !pending.count(made); }));
            const int total = done + int(pending.size());
            // The progress takes the notice line only while it holds nothing else the user should read.
            const std::optional<QString> shownNotice = notices.notice();
            const bool progressShown = shownNotice && shownNotice->startsWith(progressPrefix);
            if (!pending.empty() && done > 0 && (!shownNotice || progressShown))
                notices.setNotice(progressPrefix + QStringLiteral("%1 of %2").arg(done).arg(total));
            else if (state_.displayPicturesPending.empty() && progressShown)
                notices.setNotice(std::nullopt);
            if (state_.displayPicturesPending.empty()) {
                reportDisplayPicturesTrouble();
                // A successful grid read clears the failure bar; a failure of this run must outlast it.
                std::optional<QString> shown = notices.failure();
                if (shown && !shown->startsWith(failurePrefix()))
                    shown.reset();
                std::set<qint64> made;
                std::swap(made, state_.displayPicturesMade);
                model_.part<CatalogChanges>().announce(
                    {std::vector<qint64>(made.begin(), made.end()), Change::pictures});
                if (shown)
                    model_.part<SortModel>().whenRead([&notices, shown] { notices.setFailure(shown); });
                tick();
            }
            runDisplayPictures();
        });
}

void MeasureModel::reportDisplayPicturesTrouble() {
    auto& trouble = state_.displayPicturesTrouble;
    if (trouble.empty())
        return;
    int offline = 0;
    for (const auto& [id, which] : trouble)
        offline += which == DisplayPicturesError::Case::originalOffline ? 1 : 0;
    const int undeveloped = int(trouble.size()) - offline;
    QStringList parts;
    if (offline > 0)
        parts << QString::number(offline) +
                     QStringLiteral(" with the original offline — made again when the drive is back");
    if (undeveloped > 0)
        parts << QString::number(undeveloped) + QStringLiteral(" whose original could not be developed");
    model_.part<NoticeModel>().setNotice(QStringLiteral("Display pictures kept as they were: ") +
                                         parts.join(QStringLiteral(" · ")));
    trouble.clear();
}

} // namespace tessarin
