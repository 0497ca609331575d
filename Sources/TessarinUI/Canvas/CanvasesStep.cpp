/*
 * Keeps a single child in its layout, the stage view or the gallery, and replaces it when a canvas
 * is opened or closed.
 */
#include "TessarinUI/Canvas/CanvasesStep.h"

#include "TessarinUI/Canvas/CanvasGalleryView.h"
#include "TessarinUI/Canvas/CanvasStageView.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"
#include "TessarinUI/Model/Subscription.h"

#include <QVBoxLayout>

namespace tessarin {

CanvasesStep::CanvasesStep(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), env_(env) {
    setObjectName(QStringLiteral("stepView"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    refresh_ =
        refreshOnFields(this, [this] { refresh(); }, model.part<CanvasModel>(), {CanvasModel::Field::open});
    // The first view is built directly, without waiting for a change of the open field.
    refresh();
}

void CanvasesStep::refresh() {
    // Only whether a canvas is open counts: going from one open canvas to another keeps the same
    // stage view.
    const bool stage = model_.part<CanvasModel>().state().openCanvasID.has_value();
    if (shown_ && stage == showsStage_)
        return;
    // Deleting the old view also takes it out of the layout; on the first call it is null, which
    // delete ignores.
    delete shown_;
    showsStage_ = stage;
    if (stage)
        shown_ = new CanvasStageView(model_, env_, this);
    else
        shown_ = new CanvasGalleryView(model_, env_, this);
    layout()->addWidget(shown_);
    if (stage)
        static_cast<CanvasStageView*>(shown_)->focusStage();
}

} // namespace tessarin
