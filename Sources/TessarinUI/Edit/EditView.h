#pragma once

#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/BackgroundJob.h"
#include "TessarinUI/Model/Edit/EditTab.h"

#include <QThreadPool>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tessarin {

class AppModel;
class EditPanel;
class Filmstrip;
struct ObjectCard;
struct ObjectDetails;
struct EditViewOpening;

// The edit step: the open object's photograph on the stage of the open tab, beside the panel of
// tabs. Without an open object, a short explanation.
class EditView : public QWidget {
public:
    EditView(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);
    // Builds the stage and the panel again when the open object or tab changed, once what they show
    // of the object is read; until then the view shows what it showed.
    void refresh();

    QWidget* stage() const { return stage_; }
    EditPanel* panel() const { return panel_; }
    Filmstrip* filmstrip() const { return filmstrip_; }
    // The thread the opened object is read on.
    QThreadPool& openingLane() { return openingLane_; }

private:
    void rebuild(const EditViewOpening& opening);
    void makeStage(qint64 id, const QImage& picture);
    void replaceStage();
    // Whether the stage of this tab shows the stored picture the view decodes.
    bool stageShowsPicture(EditTab tab) const;
    AppModel& model_;
    ViewEnv env_;
    QHBoxLayout* row_;
    // The stage over the filmstrip, which stays while the open object changes.
    QVBoxLayout* stageColumn_;
    Filmstrip* filmstrip_;
    QWidget* stage_ = nullptr;
    EditPanel* panel_ = nullptr;
    QWidget* empty_ = nullptr;
    QWidget* hairline_ = nullptr;
    // What is built, and what was asked for last: they differ while the object is read.
    std::optional<qint64> shownObject_;
    std::optional<EditTab> shownTab_;
    std::optional<qint64> wantedObject_;
    std::optional<EditTab> wantedTab_;
    BackgroundJob opening_;
    // The opened object is read on a thread of its own: it waits for none of the opening's other
    // background work, and the same thread decoding every opened picture reuses the memory of the
    // last one. A read asked for while another runs starts once it ends; one overtaken by a later
    // opening before it starts reads nothing.
    QThreadPool openingLane_;
    std::shared_ptr<std::atomic<quint64>> latestOpening_ = std::make_shared<std::atomic<quint64>>(0);
};

// The panel of the edit step: the open tab's title and the tab bar, the object's name, its
// calibration chip, a notice when its original is missing, and the open tab's view.
class EditPanel : public QWidget {
public:
    EditPanel(AppModel& model, qint64 objectId, const ObjectDetails& details, const ViewEnv& env,
              QWidget* parent = nullptr);

    // The tabs offered: those whose view is built.
    static std::vector<EditTab> offeredTabs();
    // Where a tab's view is made; a tab without a maker is not offered.
    using TabMaker =
        std::function<QWidget*(AppModel&, qint64, const ObjectDetails&, bool isMetric, const ViewEnv&)>;
    static std::optional<TabMaker> maker(EditTab tab);
    // The chip's words: "metric — calibrated" or "non-metric — not calibrated".
    static QString chipText(const std::optional<ObjectCard>& card);
    static QString missingOriginalText();
    QWidget* content() const { return content_; }
    QString chip() const;
    bool showsMissingOriginal() const { return !missing_->isHidden(); }

private:
    AppModel& model_;
    QWidget* content_ = nullptr;
    QLabel* chip_ = nullptr;
    QWidget* missing_ = nullptr;
};

} // namespace tessarin
