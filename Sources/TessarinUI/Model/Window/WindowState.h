#pragma once

#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Model/Collections/CollectionPresets.h"
#include "TessarinUI/Model/Collections/ProcedureForm.h"
#include "TessarinUI/Model/ModelPart.h"
#include "TessarinUI/Model/ModelTypes.h"
#include "TessarinUI/Model/NamePrompt.h"
#include "TessarinUI/Model/Settings/SettingsPane.h"
#include "TessarinUI/Model/Window/ReferenceCardForm.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace tessarin {

// The main window's own state: the step it shows, the name prompt and the free lightbox item, the
// overlays held by the model so far, the collections gallery and the settings pane asked for.
class WindowState : public ModelPart {
    Q_OBJECT
public:
    enum class Field {
        step,
        namePrompt,
        lightbox,
        galleryOpen,
        settingsFocus,
        watchSettingsOpen,
        renameManyIDs,
        batchMetadataIDs,
        procedureForm,
        metaFolder,
        referenceCardForm,
    };
    Q_ENUM(Field)

    // The panels that model parts open on their own (a conflict reported by a phone, the web
    // archive, place sharing, a canvas's PDF sheet, a withdrawal from the archive). Their views live above
    // the model, so the program's composition names them here.
    enum class ModelPanel { cloud, placeSharing, placeConflict, canvasPDF, retract };
    using PanelView =
        std::function<QWidget*(AppModel& model, const ViewEnv& env, const LightboxClose& close)>;

    explicit WindowState(AppModel& model) : ModelPart(model) {}

    void setPanelView(ModelPanel panel, PanelView view) { panelViews_[panel] = std::move(view); }
    // Shows the panel in the lightbox.
    void presentPanel(ModelPanel panel);

    Step step() const { return step_; }
    void setStep(Step step);
    const std::optional<NamePrompt>& namePrompt() const { return namePrompt_; }
    void setNamePrompt(std::optional<NamePrompt> prompt);
    const std::optional<LightboxItem>& lightbox() const { return lightbox_; }
    void setLightbox(std::optional<LightboxItem> item);
    void presentLightbox(LightboxItem::Factory view);
    bool galleryOpen() const { return galleryOpen_; }
    void setGalleryOpen(bool open);
    const std::optional<SettingsPane>& settingsFocus() const { return settingsFocus_; }
    void setSettingsFocus(std::optional<SettingsPane> pane);

    bool watchSettingsOpen() const { return watchSettingsOpen_; }
    void setWatchSettingsOpen(bool open);
    const std::optional<std::vector<qint64>>& renameManyIDs() const { return renameManyIDs_; }
    void setRenameManyIDs(std::optional<std::vector<qint64>> ids);
    const std::optional<std::vector<qint64>>& batchMetadataIDs() const { return batchMetadataIDs_; }
    void setBatchMetadataIDs(std::optional<std::vector<qint64>> ids);
    // The procedure-entry sheet shows while a form is set.
    const std::optional<ProcedureForm>& procedureForm() const { return procedureForm_; }
    void setProcedureForm(std::optional<ProcedureForm> form);
    // The collection metadata sheet shows while a collection is set.
    const std::optional<FolderRef>& metaFolder() const { return metaFolder_; }
    void setMetaFolder(std::optional<FolderRef> folder);
    // The reference-card sheet shows while a form is set.
    const std::optional<ReferenceCardForm>& referenceCardForm() const { return referenceCardForm_; }
    void setReferenceCardForm(std::optional<ReferenceCardForm> form);

    // Whether any overlay lies over the window: a badge sheet, an open group or angle set, the fact
    // editor, or a sheet held here.
    bool isLightboxOpen() const;
    // Clears the window's own sheets.
    void closeSheets();

signals:
    void changed(tessarin::WindowState::Field field);

private:
    template <typename T> bool set(Field field, T& slot, T value) {
        return store(&WindowState::changed, field, slot, std::move(value));
    }

    Step step_ = Step::sort;
    std::optional<NamePrompt> namePrompt_;
    std::optional<LightboxItem> lightbox_;
    bool galleryOpen_ = false;
    std::optional<SettingsPane> settingsFocus_;
    bool watchSettingsOpen_ = false;
    std::optional<std::vector<qint64>> renameManyIDs_;
    std::optional<std::vector<qint64>> batchMetadataIDs_;
    std::optional<ProcedureForm> procedureForm_;
    std::optional<FolderRef> metaFolder_;
    std::optional<ReferenceCardForm> referenceCardForm_;
    std::map<ModelPanel, PanelView> panelViews_;
};

} // namespace tessarin
