#pragma once

#include "TessarinCore/Attachments/ModelPlatform.h"
#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;

namespace tessarin {

class AppModel;
class ChoiceBox;

// Links a 3D model on a web viewer to the object: the viewer, its address and a title. A refused
// address keeps the sheet open with the reason; an added link closes it.
class AddModelLinkSheet : public QWidget {
public:
    AddModelLinkSheet(AppModel& model, qint64 id, const ViewEnv& env, LightboxClose close,
                      QWidget* parent = nullptr);
    static void present(AppModel& model, qint64 id);
    static QString addressPlaceholder(ModelPlatform platform);

    ModelPlatform platform() const { return platform_; }
    void setPlatform(ModelPlatform platform);
    QLineEdit* address() const { return address_; }
    QLineEdit* title() const { return title_; }
    const std::optional<QString>& problem() const { return problem_; }
    // What "Add Link" does; true when the link was added and the sheet closed.
    bool add();

private:
    AppModel& model_;
    qint64 id_;
    LightboxClose close_;
    ModelPlatform platform_ = ModelPlatform::sketchfab;
    ChoiceBox* viewer_;
    QLineEdit* address_;
    QLineEdit* title_;
    QLabel* problemLine_;
    std::optional<QString> problem_;
};

} // namespace tessarin
