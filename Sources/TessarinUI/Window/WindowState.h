#pragma once

#include "TessarinCatalog/Canvas/CanvasCard.h"
#include "TessarinUI/Model/ModelPart.h"
#include "TessarinUI/Model/ModelTypes.h"
#include "TessarinUI/Model/NamePrompt.h"
#include "TessarinUI/Settings/SettingsPane.h"
#include "TessarinUI/Window/Lightbox.h"

#include <optional>
#include <vector>

namespace tessarin {

// The settings window's panes that other windows can ask it to show.

// The main window's own state: the step it shows, the name prompt and the free lightbox item, the
// overlays held by the model so far, the collections gallery, the settings pane asked for, and
// the canvases the sidebar lists.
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
    };
    Q_ENUM(Field)

    explicit WindowState(AppModel& model) : ModelPart(model) {}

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
    const std::vector<CanvasCard>& canvasCards() const { return canvasCards_; }
    std::optional<qint64> openCanvasID() const { return openCanvasID_; }

    bool watchSettingsOpen() const { return watchSettingsOpen_; }
    void setWatchSettingsOpen(bool open);
    const std::optional<std::vector<qint64>>& renameManyIDs() const { return renameManyIDs_; }
    void setRenameManyIDs(std::optional<std::vector<qint64>> ids);
    const std::optional<std::vector<qint64>>& batchMetadataIDs() const { return batchMetadataIDs_; }
    void setBatchMetadataIDs(std::optional<std::vector<qint64>> ids);

    // Whether one of the model's overlays lies over the window (an open group or angle set, or an
    // overlay held here).
    bool isLightboxOpen() const;
    // Any of the window's own sheets is up.
    bool anySheetOpen() const { return namePrompt_.has_value() || lightbox_.has_value(); }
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
    std::vector<CanvasCard> canvasCards_;
    std::optional<qint64> openCanvasID_;
    bool watchSettingsOpen_ = false;
    std::optional<std::vector<qint64>> renameManyIDs_;
    std::optional<std::vector<qint64>> batchMetadataIDs_;
};

} // namespace tessarin
