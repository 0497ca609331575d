#pragma once

#include "KeptWorkExportSupport.h"
#include "KeptWorkFixture.h"

#include "TessarinUI/Export/ExportView.h"

namespace tessarin::test {

// The main window, light, on a library of finds and plain objects, shown on the export step once its
// checks are read.
class KeptWorkExportColumn : public KeptWorkFixture {
protected:
    void SetUp() override {
        fillFindsAndPlainObjects(finds, pinnedLibrary(), folder.filePath(QStringLiteral("photos")), 0);
        defaults->setValue("theme", "light");
        ASSERT_NO_FATAL_FAILURE(openWindow({1280, 760}));
        ASSERT_NO_FATAL_FAILURE(showExportStep(*window, model(), true));
    }

    ExportView* view() { return exportViewOf(*window); }
    bool readsSettled() { return exportReadsSettle(*window, model(), true); }

    ExportLibraryFixture finds;
};

} // namespace tessarin::test
