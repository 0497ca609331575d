#pragma once

#include "TessarinCatalog/ObjectParts/PinnedNotes.h"
#include "TessarinUI/Edit/PhotoStage.h"

#include <vector>

namespace tessarin {

class AppModel;

// The open object developed as it will be exported, with the safety circle, the blown highlights and
// the mask's tint over it; a click picks the white balance while that tool is on, a drag paints the mask
// while the brush is on.
class ExposureStage : public PhotoStage {
public:
    ExposureStage(AppModel& model, qint64 objectId, const ViewEnv& env, QWidget* parent = nullptr);
    void refresh();

protected:
    void paintOver(QPainter& painter) override;
    bool pressed(QPointF fraction) override;
    void dragged(QPointF fraction) override;
    void released(QPointF fraction) override;
    QString emptyText() const override;
    void resizeEvent(QResizeEvent* event) override;
    void viewChanged() override;

private:
    // The chart squares read, or the points clicked so far while pointing, and the pointing hint.
    void paintChartPoints(QPainter& painter);
    AppModel& model_;
    qint64 id_;
    QWidget* grid_;
    std::vector<QPointF> stroke_;
};

// The object's preview with its pinned notes: a double-click adds a note there, a click on a pin
// opens it for editing and dragging a pin moves it.
class PreviewStage : public PhotoStage {
public:
    PreviewStage(AppModel& model, qint64 objectId, const QImage& preview, const ViewEnv& env,
                 QWidget* parent = nullptr);
    void refresh();
    const std::vector<ObjectNote>& notes() const { return notes_; }
    // The note whose pin lies under a widget point.
    std::optional<qint64> pinAt(QPointF widgetPoint) const;
    void addNoteAt(QPointF fraction);

protected:
    void paintOver(QPainter& painter) override;
    bool pressed(QPointF fraction) override;
    void dragged(QPointF fraction) override;
    void released(QPointF fraction) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void viewChanged() override;

private:
    AppModel& model_;
    qint64 id_;
    std::vector<ObjectNote> notes_;
    std::optional<qint64> moving_;
    bool moved_ = false;
};

} // namespace tessarin
