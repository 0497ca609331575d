/*
 * Makes the display pictures again for the queued objects, one at a time. runDisplayPictures takes
 * one id, refreshes it in the background, and its closing function notes the result and calls
 * runDisplayPictures again until the queue is empty. Troubles gather in displayPicturesTrouble
 * meanwhile; at the end they are told in one notice, the grid is reloaded and measureTick goes up.
 */
#include "TessarinUI/Model/AppModel.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Pictures/DisplayPictures.h"
#include "TessarinUI/Measure/MeasureStepState.h"
#include "TessarinUI/Model/ModelState.h"

#include <QStringList>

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

} // namespace

void AppModel::runDisplayPictures() {
    // A call during a run returns here; the ids it was made for wait in the queue until the
    // running one closes.
    if (measure_->displayPicturesRunning || measure_->displayPicturesPending.empty())
        return;
    const qint64 id = *measure_->displayPicturesPending.begin();
    // Taken out before the work starts, so an id queued again meanwhile is made once more.
    measure_->displayPicturesPending.erase(measure_->displayPicturesPending.begin());
    measure_->displayPicturesRunning = true;
    const std::shared_ptr<TessarinLibrary> library = library_;
    inBackground([this, library, id]() -> std::function<void()> {
        RefreshOutcome outcome;
        try {
            tessarin::refreshDisplayPictures(*library, id);
        } catch (const DisplayPicturesError& error) {
            // Kept as a case rather than a text, so that the final notice can count it by kind.
            outcome.trouble = error.kind();
        } catch (const std::exception& error) {
            outcome.error = QString::fromUtf8(error.what());
        }
        return [this, id, outcome] {
            measure_->displayPicturesRunning = false;
            if (outcome.trouble) {
                measure_->displayPicturesTrouble[id] = *outcome.trouble;
                if (*outcome.trouble == DisplayPicturesError::Case::originalOffline)
                    measure_->displayPicturesOffline.insert(id);
            } else if (outcome.error) {
                setFailure(failurePrefix() + *outcome.error);
            }
            if (measure_->displayPicturesPending.empty()) {
                reportDisplayPicturesTrouble();
                // A successful grid read clears the failure bar; a failure of this run must outlast it.
                std::optional<QString> shown = grid_->failure;
                // A failure with another prefix is let go, so the reload does not bring back a
                // message from elsewhere.
                if (shown && !shown->startsWith(failurePrefix()))
                    shown.reset();
                reload([this, shown] {
                    if (shown)
                        setFailure(shown);
                });
                publish(Field::measureTick, measure_->measureTick, measure_->measureTick + 1);
            }
            runDisplayPictures();
        };
    });
}

void AppModel::reportDisplayPicturesTrouble() {
    auto& trouble = measure_->displayPicturesTrouble;
    if (trouble.empty())
        return;
    int offline = 0;
    for (const auto& [id, which] : trouble)
        offline += which == DisplayPicturesError::Case::originalOffline ? 1 : 0;
    // Each trouble that is not offline counts here: five entries with two offline give three.
    const int undeveloped = int(trouble.size()) - offline;
    QStringList parts;
    if (offline > 0)
        parts << QString::number(offline) +
                     QStringLiteral(" with the original offline — made again when the drive is back");
    if (undeveloped > 0)
        parts << QString::number(undeveloped) + QStringLiteral(" whose original could not be developed");
    setNotice(QStringLiteral("Display pictures kept as they were: ") + parts.join(QStringLiteral(" · ")));
    // Emptied so that the next run reports its own troubles.
    trouble.clear();
}

} // namespace tessarin
