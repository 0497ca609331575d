#pragma once

#include "TessarinUI/Export/ExportPartsList.h"
#include "TessarinUI/Export/ExportWindowState.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QScrollArea;

namespace tessarin {

class AppModel;
class ExportGalleryGrid;
class ExportHover;
class ExportThumbLooks;

// The thumbnails of the objects an export takes, in the window's order: lit in a colour while a
// summary phrase or a check reason points at them, outlined while focused, dashed when they only
// come along with a chosen fragment group, marked with the last run's result, and badged with the
// companions they take along. A click, or Space on the thumbnail the arrows moved the keys to, focuses
// an object; a click on its badges pins its parts list open; resting on it opens the list for a
// moment. Its context menu opens the object in Edit.
class ExportGallery : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        std::vector<qint64> ids;
        std::optional<ExportLit> lit;
        std::map<qint64, ObjectExportParts> partsIndex;
        std::map<qint64, ExportFitness> fitnessIndex;
        std::map<qint64, ExportItem> planIndex;
        bool operator==(const Inputs&) const = default;
    };
    // The window's focused object, read and written through these.
    struct Focus {
        std::function<std::optional<qint64>()> get;
        std::function<void(qint64)> set;
    };

    static constexpr int side = 84;
    static constexpr int maxHeight = 440;
    // With this many objects or more the grid scrolls (unless drawn for a snapshot).
    static constexpr int scrollingFrom = 25;

    ExportGallery(AppModel& model, ExportHover& hover, Focus focus, const ViewEnv& env,
                  QWidget* parent = nullptr);
    void setInputs(Inputs inputs);
    // The widget over which the parts list floats, scrolling with the gallery; the window by default.
    void setListArea(QWidget* area) { listArea_ = area; }
    const Inputs& inputs() const { return inputs_; }

    // Each shown thumbnail's square in this widget's coordinates.
    std::map<qint64, QRect> thumbBounds() const;
    bool scrolls() const { return scrolls_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    ExportPartsListPlate* partsList() const { return plate_; }
    QWidget* grid() const;
    // The thumbnail the keys are on while the grid has them, and where they land when it takes them;
    // whether they are on its badge strip rather than on the thumbnail.
    std::optional<qint64> current() const;
    bool keysOnBadges() const;

    // The stored thumbnail of an object: its card's, else its fragment-group entry's.
    std::optional<QString> thumbPath(qint64 id) const;
    // What the thumbnail's tooltip says for an object without companions; empty for one with them.
    QString thumbTooltip(qint64 id) const;
    // How far an object's lighting has come (0 unlit … 1 lit) and how opaque its run mark is drawn,
    // while they ease to the current state.
    double litShare(qint64 id) const;
    double markOpacity(qint64 id) const;
    // "n", or "n − m/n" written as e.g. "2/3" when m of n are left out.
    static QString count(int total, int leftOut);

signals:
    void thumbBoundsChanged();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override { showPartsList(); }
    void hideEvent(QHideEvent*) override { showPartsList(); }

private:
    friend class ExportGalleryGrid;
    // Past the threshold the grid scrolls in its area, under a bar; below it the grid shows whole.
    void setScrolling(bool on);
    void showPartsList();
    void letGoOfPartsList();
    // The badges pressed with Space: the parts list pinned open, taking the keys.
    void pinByKeys(qint64 id);
    // Eases the thumbnails towards the current lighting and run marks.
    void relight();

    AppModel& model_;
    ExportHover& hover_;
    Focus focus_;
    ViewEnv env_;
    Inputs inputs_;
    QScrollArea* scroll_ = nullptr;
    bool scrolls_ = false;
    ExportGalleryGrid* grid_ = nullptr;
    ExportThumbLooks* looks_ = nullptr;
    QPointer<ExportPartsListPlate> plate_;
    bool keysToList_ = false;
    QPointer<QWidget> listArea_;
};

} // namespace tessarin
