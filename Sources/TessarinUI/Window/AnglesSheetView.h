#pragma once

#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Window/Lightbox.h"

#include <QWidget>

class QPushButton;

namespace tessarin {

class AppModel;

// The photographs of one object from its several sides: each can become the main view, be taken
// out or be opened; all of them can become a collection.
class AnglesSheetView : public QWidget {
public:
    AnglesSheetView(AppModel& model, const ViewEnv& env, LightboxClose close, QWidget* parent = nullptr);

    QPushButton* button(qint64 viewId, const QString& title) const;
    QPushButton* collectionButton() const { return collection_; }

private:
    QPushButton* collection_;
};

// Opens the angles sheet of the first selected object, when it has views.
void presentAngles(AppModel& model);
// Whether the first selected object has views to show.
bool canPresentAngles(const AppModel& model);

} // namespace tessarin
