#pragma once

#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/ModelTypes.h"

#include <QPointer>

class QMessageBox;
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QHBoxLayout;

namespace tessarin {

class SidebarSlide;
class TrashAskOverlay;

enum class Step;

class AppModel;
class Header;
class Hairline;
class ImportOverlay;
class LightboxLayer;
class NoticeBar;
class OncePerTurn;
class Sidebar;

// The main window's content while a library is open: header, sidebar, the current step's view and
// the notice bar, with the lightbox over everything while one of the model's sheets is up.
class ContentView : public QWidget {
public:
    ContentView(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);

    // Clears every lightbox state at once: what a click on the backdrop, Escape and a sheet's own
    // dismissal do.
    void closeLightbox();
    // Sets the step, the sidebar's slide and what lies over the window to the model; runs once in the
    // turn after a field it shows changed.
    void refresh();
    bool isLightboxOpen() const;

    Header* header() const { return header_; }
    Sidebar* sidebar() const { return sidebar_; }
    NoticeBar* noticeBar() const { return notice_; }
    QWidget* stepView() const { return stepView_; }
    // The step whose view is shown; it follows the model's step on the next refresh.
    std::optional<Step> shownStep() const { return shownStep_; }
    LightboxLayer* lightbox() const { return lightbox_; }
    // The import sheet or progress card over the window, while one shows.
    ImportOverlay* importOverlay() const { return importOverlay_; }
    // The originals question over the window, while the model asks it.
    TrashAskOverlay* trashAsk() const { return trashAsk_; }
    // The window's way to open the settings window.
    void setOpenSettings(std::function<void()> open);

protected:
    void resizeEvent(QResizeEvent*) override;

public:
    // The question shown while a canvas waits to be deleted; none otherwise.
    QMessageBox* canvasQuestion() const { return canvasQuestion_; }
    // The question shown while "Sort by appearance" waits for the library to be described first.
    QMessageBox* describeQuestion() const { return describeQuestion_; }

private:
    void followModel();
    void askAboutCanvasDeletion();
    void askToDescribe();
    // Lays the originals question over the window, in every step, while the model asks it.
    void refreshTrashAsk();
    void scheduleRefresh();
    void refreshLightbox();
    void refreshImportOverlay();
    QWidget* keysNow() const;
    void giveKeysBack(QWidget* before);

    AppModel& model_;
    ViewEnv env_;
    Header* header_;
    SidebarSlide* sidebarBox_;
    std::optional<bool> shownSidebar_;
    Sidebar* sidebar_;
    QHBoxLayout* body_;
    QWidget* stepView_ = nullptr;
    std::optional<Step> shownStep_;
    bool shownGallery_ = false;
    bool shownMap_ = false;
    NoticeBar* notice_;
    LightboxLayer* lightbox_ = nullptr;
    ImportOverlay* importOverlay_ = nullptr;
    QString lightboxShows_;
    OncePerTurn* refresh_ = nullptr;
    QPointer<QWidget> focusBeforeLightbox_;
    QPointer<QWidget> focusBeforeImport_;
    QMessageBox* canvasQuestion_ = nullptr;
    QMessageBox* describeQuestion_ = nullptr;
    TrashAskOverlay* trashAsk_ = nullptr;
    std::optional<TrashAsk> shownAsk_;
    QPointer<QWidget> focusBeforeTrashAsk_;
};

} // namespace tessarin
