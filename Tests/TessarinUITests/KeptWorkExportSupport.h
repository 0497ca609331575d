#pragma once

#include "ExportWindowTestSupport.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Assessment/AssessmentReadings.h"
#include "TessarinUI/Export/ExportGallery.h"
#include "TessarinUI/Export/ExportView.h"
#include "TessarinUI/Export/ExportWhatStep.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/MainWindow.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QStringList>
#include <QTest>

namespace tessarin::test {

// The export step's view in the window, while it shows.
inline ExportView* exportViewOf(MainWindow& window) {
    return dynamic_cast<ExportView*>(window.content()->stepView());
}

// Waits until the export step has read its plan and shows every object it exports (and, with
// `checked`, has checked them too); whether it did.
inline bool exportReadsSettle(MainWindow& window, AppModel& model, bool checked = false) {
    return waitUntil([&] {
        ExportView* view = exportViewOf(window);
        const ExportWindowState& state = view->state();
        return !state.reading && !state.plan.empty() && !(checked && view->checking()) &&
               view->shownIDs().size() == model.part<ExportModel>().exportIDs().size();
    });
}

// Clicks an object's thumbnail in the export gallery, as the user chooses it.
inline void clickThumb(ExportGallery* gallery, qint64 id) {
    const QPoint at = gallery->grid()->mapFrom(gallery, gallery->thumbBounds().at(id).center());
    QTest::mouseClick(gallery->grid(), Qt::LeftButton, Qt::NoModifier, at);
    settle(80);
}

// The export gallery shown, once the user opens the pictures where the step does not review so many
// unasked. Call through ASSERT_NO_FATAL_FAILURE.
inline void revealGallery(ExportView& view) {
    if (view.gallery()->isVisible())
        return;
    QAbstractButton* review = nullptr;
    for (QAbstractButton* button : view.whatStep()->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->text().startsWith(QStringLiteral("Review ")))
            review = button;
    ASSERT_NE(review, nullptr);
    clickInView(review);
    ASSERT_TRUE(view.gallery()->isVisible());
}

// The finds of a museum's export put in the library at `root` from photographs in `photos`, and
// `more` plain objects beside them.
inline void fillFindsAndPlainObjects(ExportLibraryFixture& finds, const QString& root, const QString& photos,
                                     int more) {
    {
        auto library = TessarinLibrary::open(root, false);
        finds.fill(*library, photos);
    }
    QStringList names;
    for (int i = 0; i < more; ++i)
        names << QStringLiteral("plain-%1.jpg").arg(i);
    if (more > 0)
        addObjects(root, names);
}

// The window moved to the export step, once it shows and has read what it exports. Call through
// ASSERT_NO_FATAL_FAILURE.
inline void showExportStep(MainWindow& window, AppModel& model, bool checked = false) {
    model.part<WindowState>().setStep(Step::export_);
    ASSERT_TRUE(waitUntil([&] { return exportViewOf(window) != nullptr; }));
    ASSERT_TRUE(exportReadsSettle(window, model, checked));
}

// Work the export does not show, each part publishing: the record of `other` and the assessment of
// `measured` written, a library-wide write of ratings, the archive failing and recovering, the grid's
// tiles and the edit step's choices.
inline void publishBesideTheExport(AppModel& model, qint64 other, qint64 measured) {
    model.part<RecordActions>().setMetadata(other, QStringLiteral("material"), QStringLiteral("fired clay"));
    model.library().assessmentReadings().onMeasured()(measured);
    model.part<CatalogChanges>().announce({{}, Change::rating | Change::flag});
    ArchiveModel& archive = model.part<ArchiveModel>();
    archive.setArchiveProblem(QStringLiteral("The archive could not be reached"));
    settle();
    archive.setArchiveProblem(std::nullopt);
    SortModel& sort = model.part<SortModel>();
    sort.setTileSize(sort.grid().tileSize + 20);
    EditModel& edit = model.part<EditModel>();
    edit.setDustSize(edit.edit().dustSize * 1.5);
    settle(80);
}

} // namespace tessarin::test
