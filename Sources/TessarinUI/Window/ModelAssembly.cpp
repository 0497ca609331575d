/*
 * Builds the AppModel with its list of parts, then gives its WindowState a function for each of
 * five panels that makes the panel's widget. No widget is created during assembly: the functions
 * are handed over and receive the model, the view environment and the close callback when they are
 * called. The parts have to exist before this registration, since it goes through one of them.
 */
#include "TessarinUI/Window/ModelAssembly.h"

#include "TessarinUI/Archive/CloudView.h"
#include "TessarinUI/Archive/RetractBox.h"
#include "TessarinUI/Canvas/CanvasPDFSheet.h"
#include "TessarinUI/Model/AiAdmin/AIAdminModel.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Archive/CloudModel.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Collections/GalleryModel.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/Import/ImportModel.h"
#include "TessarinUI/Model/Import/WatchedFolder.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/PictureMemory.h"
#include "TessarinUI/Model/Places/MapState.h"
#include "TessarinUI/Model/Places/PlaceSharingModel.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Record/RecordThemes.h"
#include "TessarinUI/Model/Record/StoredPictures.h"
#include "TessarinUI/Model/Settings/MeasureDisplay.h"
#include "TessarinUI/Model/Sidebar/PlacesModel.h"
#include "TessarinUI/Model/Sidebar/SidebarModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/Trash/TrashModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Places/PlaceSharingView.h"
#include "TessarinUI/Sidebar/PlaceConflictBox.h"

namespace tessarin {

namespace {

// Elements of a braced list are evaluated left to right, so the parts are constructed in the order
// written here, and moving an entry changes which parts exist when another's constructor runs. The
// vector holds plain pointers and deletes nothing itself.
std::vector<ModelPart*> makeParts(AppModel& model) {
    return {
        new CatalogChanges(model), new NoticeModel(model),       new WindowState(model),
        new SortModel(model),      new SortState(model),         new SidebarModel(model),
        new UndoModel(model),      new TrashModel(model),        new EditModel(model),
        new MeasureModel(model),   new CaptureModel(model),      new ExportModel(model),
        new RecordActions(model),  new CanvasPictures(model),    new AIAdminModel(model),
        new PlacesModel(model),    new WatchedFolder(model),     new RecordThemes(model),
        new MeasureDisplay(model), new CanvasModel(model),       new ImportModel(model),
        new GalleryModel(model),   new MapState(model),          new ArchiveModel(model),
        new CloudModel(model),     new PlaceSharingModel(model), new PictureMemory(model),
    };
}

// Makes a captureless function that builds a new View on each call. View must derive from QWidget
// and accept these three arguments; a panel that needs more gets a lambda of its own.
template <typename View> WindowState::PanelView panel() {
    return [](AppModel& model, const ViewEnv& env, const LightboxClose& close) -> QWidget* {
        return new View(model, env, close);
    };
}

} // namespace

std::unique_ptr<AppModel> makeAppModel(std::shared_ptr<TessarinLibrary> library, UserDefaults& defaults,
                                       QObject* parent) {
    auto model = std::make_unique<AppModel>(std::move(library), defaults, makeParts, parent);
    auto& window = model->part<WindowState>();
    window.setPanelView(WindowState::ModelPanel::cloud, panel<CloudView>());
    window.setPanelView(WindowState::ModelPanel::placeSharing, panel<PlaceSharingView>());
    window.setPanelView(WindowState::ModelPanel::placeConflict, panel<PlaceConflictBox>());
    window.setPanelView(WindowState::ModelPanel::canvasPDF, panel<CanvasPDFSheet>());
    // RetractBox takes one argument more than panel() passes on. askedToRetract() is read inside
    // the lambda, so the box gets the value of the moment it opens, not that of assembly. The
    // inner model is the AppModel reference, not the unique_ptr outside.
    window.setPanelView(WindowState::ModelPanel::retract,
                        [](AppModel& model, const ViewEnv& env, const LightboxClose& close) -> QWidget* {
                            return new RetractBox(model, model.part<ArchiveModel>().askedToRetract(), env,
                                                  close);
                        });
    return model;
}

} // namespace tessarin
