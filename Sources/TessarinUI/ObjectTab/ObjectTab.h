#pragma once

#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/BackgroundJob.h"

#include <QWidget>
#include <set>
#include <vector>

class QMessageBox;
class QVBoxLayout;

namespace tessarin {

class AppModel;
class AnglesView;
class AnnotationsView;
class AttachmentsView;
class ColoursView;
class FragmentView;
struct ObjectPartsFacts;

// The Object tab of the edit step for one object: its colours, angles, attachments, fragments and
// annotations, each under its heading. What it shows is read off the window's thread: the headings
// stand alone until the first read comes back and the sections are made from it (at once for a still
// picture). A write to the object, or to a picture or piece its groups show, has the tab read what it
// shows again off the window's thread; each section then sets what changed in place.
class ObjectTab : public QWidget {
    Q_OBJECT
public:
    ObjectTab(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent = nullptr);

    // The sections; none before the first read has come back.
    ColoursView* colours() const { return colours_; }
    AnglesView* angles() const { return angles_; }
    FragmentView* fragments() const { return fragments_; }
    AttachmentsView* attachments() const { return attachments_; }
    AnnotationsView* annotations() const { return annotations_; }
    // Reads the sections again from the catalogue on the tab's own lane, a newer read dropping an
    // older one, and sets them when the read comes back.
    void refresh();
    void showFacts(const ObjectPartsFacts& facts);
    // The question before an attachment is removed, while one is asked.
    QMessageBox* removalQuestion() const { return question_; }

private:
    AppModel& model_;
    qint64 id_;
    ViewEnv env_;
    QVBoxLayout* column_;
    std::vector<QWidget*> headings_;
    ColoursView* colours_ = nullptr;
    AnglesView* angles_ = nullptr;
    FragmentView* fragments_ = nullptr;
    AttachmentsView* attachments_ = nullptr;
    AnnotationsView* annotations_ = nullptr;
    QMessageBox* question_ = nullptr;
    // The other pictures of its angle group and pieces of its fragment group.
    std::set<qint64> others_;
    BackgroundJob reading_;
    void askAboutRemoval();
    void follow();
};

} // namespace tessarin
