#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>

class QMessageBox;
class QVBoxLayout;

namespace tessarin {

class AppModel;
class AnglesView;
class AnnotationsView;
class AttachmentsView;
class ColoursView;
class FragmentView;

// The Object tab of the edit step for one object: its colours, angles, attachments, fragments and
// annotations, each under its heading, read again whenever a record action changes the catalogue and
// changed in place.
class ObjectTab : public QWidget {
    Q_OBJECT
public:
    ObjectTab(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent = nullptr);

    ColoursView* colours() const { return colours_; }
    AnglesView* angles() const { return angles_; }
    FragmentView* fragments() const { return fragments_; }
    AttachmentsView* attachments() const { return attachments_; }
    AnnotationsView* annotations() const { return annotations_; }
    // Reads the sections again from the catalogue.
    void refresh();
    // The question before an attachment is removed, while one is asked.
    QMessageBox* removalQuestion() const { return question_; }

private:
    AppModel& model_;
    qint64 id_;
    ViewEnv env_;
    QVBoxLayout* column_;
    ColoursView* colours_;
    AnglesView* angles_;
    FragmentView* fragments_;
    AttachmentsView* attachments_;
    AnnotationsView* annotations_;
    QMessageBox* question_ = nullptr;
    void askAboutRemoval();
};

} // namespace tessarin
