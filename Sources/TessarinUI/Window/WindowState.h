#pragma once

#include "TessarinUI/Model/NamePrompt.h"
#include "TessarinUI/Window/Lightbox.h"

#include <QObject>
#include <optional>
#include <set>
#include <vector>

namespace tessarin {

class AppModel;

// The settings window's panes that other windows can ask it to show.
enum class SettingsPane { collectionManagement, markers, schemas, aiAdmin, shortcuts };
QString title(SettingsPane pane);

// One canvas as the sidebar lists it.
struct CanvasCard {
    qint64 id = 0;
    QString name;
    std::optional<QString> note;
    bool noteVisible = false;
    int count = 0;
    bool operator==(const CanvasCard&) const = default;
};

// The share of the model's state that the main window's own parts publish: the name prompt and the
// free lightbox item, the collections gallery, the sidebar's shown state, the settings pane asked
// for, and the canvases the sidebar lists. It lives with the model (as its child) and publishes
// through `changed()`, once per turn of the event loop.
class WindowState : public QObject {
    Q_OBJECT
public:
    // The state of `model`, made on first use.
    static WindowState& of(AppModel& model);

    const std::optional<NamePrompt>& namePrompt() const { return namePrompt_; }
    void setNamePrompt(std::optional<NamePrompt> prompt);
    const std::optional<LightboxItem>& lightbox() const { return lightbox_; }
    void setLightbox(std::optional<LightboxItem> item);
    void presentLightbox(LightboxItem::Factory view);
    bool galleryOpen() const { return galleryOpen_; }
    void setGalleryOpen(bool open);
    bool sidebarShown() const;
    // Also remembered in the user defaults under "sidebarShown".
    void setSidebarShown(bool shown);
    bool mapOpen() const;
    void setMapOpen(bool open);
    const std::optional<SettingsPane>& settingsFocus() const { return settingsFocus_; }
    void setSettingsFocus(std::optional<SettingsPane> pane);
    const std::set<qint64>& collapsedFolders() const;
    void toggleCollapsed(qint64 folderId);
    const std::vector<CanvasCard>& canvasCards() const { return canvasCards_; }
    std::optional<qint64> openCanvasID() const { return openCanvasID_; }

    // Any of the window's own sheets is up.
    bool anySheetOpen() const { return namePrompt_.has_value() || lightbox_.has_value(); }
    // Clears the window's own sheets.
    void closeSheets();

signals:
    void changed();

private:
    explicit WindowState(AppModel& model);
    void announce();

    AppModel& model_;
    std::optional<NamePrompt> namePrompt_;
    std::optional<LightboxItem> lightbox_;
    bool galleryOpen_ = false;
    std::optional<SettingsPane> settingsFocus_;
    std::vector<CanvasCard> canvasCards_;
    std::optional<qint64> openCanvasID_;
    bool announceScheduled_ = false;
};

} // namespace tessarin
