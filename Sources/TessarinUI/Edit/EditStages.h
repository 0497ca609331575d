#pragma once

#include "TessarinCatalog/ObjectParts/PinnedNotes.h"
#include "TessarinUI/Edit/PhotoStage.h"
#include "TessarinUI/Model/BackgroundJob.h"

#include <vector>

namespace tessarin {

class AppModel;
class FocusMapOverlay;

// The open object developed as it will be exported, with the safety circle, the blown highlights and
// the mask's tint over it; a click picks the white balance while that tool is on, a drag paints the mask
// while the brush is on.
class ExposureStage : public PhotoStage {
public:
    ExposureStage(AppModel& model, qint64 objectId, const ViewEnv& env, QWidget* parent = nullptr);
    void refresh();
    // The photograph is being developed or reset: "Developing…" shows in the corner.
    bool isBusy() const;

    // No crop is framed while a chart is read or pointed at, the mask is painted or a turn is set.
    std::optional<QRectF> cropFocus() const override;

protected:
    void paintOver(QPainter& painter) override;
    bool pressed(QPointF fraction) override;
    bool pressedBeside(QPointF fraction) override;
    bool pans() const override;
    void dragged(QPointF fraction) override;
    void released(QPointF fraction) override;
    void clicked(QPointF fraction, bool onPicture) override;
    QString emptyText() const override;
    void resizeEvent(QResizeEvent* event) override;
    void viewChanged() override;
    double previewTurn() const override;
    bool masksToCrop() const override;
    void hovered(std::optional<QPointF> widgetPoint) override;
    // Ctrl+Z undoes while the stage has the keys.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The chart squares read, or the points clicked so far while pointing, and the pointing hint.
    void paintChartPoints(QPainter& painter);
    void paintSafetyCircle(QPainter& painter);
    void paintPointedCorners(QPainter& painter);
    QWidget* grid_;
    // Where the mask brush's outline is drawn while the brush is on.
    std::optional<QPointF> brushAt_;
    std::vector<QPointF> stroke_;
};

// The object's preview; on the Object tab with its pinned notes and a button that pins a new one: a
// click on a pin opens it for editing and dragging a pin moves it. On the Info tab it can show the
// parts out of focus.
class PreviewStage : public PhotoStage {
public:
    PreviewStage(AppModel& model, qint64 objectId, const QImage& preview, const ViewEnv& env,
                 QWidget* parent = nullptr);
    void refresh();
    const std::vector<ObjectNote>& notes() const { return notes_; }
    // The first note, in the catalogue's order, whose dot lies within 12 points of a widget point.
    std::optional<qint64> pinAt(QPointF widgetPoint) const;
    // The colour a note's dot is drawn in.
    static QColor pinColor(const ObjectNote& note);
    // The parts out of focus over the photograph: on the Info tab while the focus map is switched on
    // and measured; hidden otherwise.
    const FocusMapOverlay* focusMapOverlay() const { return focusMap_; }

protected:
    void paintOver(QPainter& painter) override;
    bool pressed(QPointF fraction) override;
    bool pressedBeside(QPointF fraction) override;
    void dragged(QPointF fraction) override;
    void released(QPointF fraction) override;
    void viewChanged() override;

private:
    void placeFocusMap();
    bool onObjectTab() const;

    FocusMapOverlay* focusMap_;
    QWidget* noteButton_;
    std::vector<ObjectNote> notes_;
    BackgroundJob notesRead_;
    std::optional<qint64> moving_;
    // Where the dragged note was grabbed and where it stood then, as fractions of the picture.
    QPointF grab_;
    QPointF movedFrom_;
    bool moved_ = false;
};

} // namespace tessarin
