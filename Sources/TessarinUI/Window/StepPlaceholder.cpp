#include "TessarinUI/Window/StepPlaceholder.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Sort/SortModel.h"

#include <QPainter>

namespace tessarin {

namespace {

QString openObjectName(const AppModel& model) {
    const auto open = model.part<SortModel>().grid().openObject;
    for (const ObjectCard& card : model.part<SortModel>().grid().cards)
        if (card.id == open)
            return card.filename;
    return {};
}

QString emptyText(Step step) {
    switch (step) {
    case Step::sort:
        break;
    case Step::canvases:
        return QStringLiteral("Canvas: objects laid out at their true size.");
    case Step::edit:
        return QStringLiteral("Edit: open an object from Sort to measure and describe it.");
    case Step::capture:
        return QStringLiteral("Capture: photographs arrive here from the camera.");
    case Step::export_:
        return QStringLiteral("Export: pictures and records for the archive.");
    }
    return {};
}

} // namespace

StepPlaceholder::StepPlaceholder(Step step, AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), step_(step), model_(model), env_(env) {
    setObjectName(QStringLiteral("stepView"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::StrongFocus);
}

QString StepPlaceholder::text() const {
    if (step_ == Step::edit && model_.part<SortModel>().grid().openObject) {
        const QString name = openObjectName(model_);
        return (name.isEmpty() ? QStringLiteral("Edit: an object is open.")
                               : "Edit: “" + name + "” is open.") +
               QStringLiteral(" The Left and Right arrow keys go to the previous and next object.");
    }
    return emptyText(step_);
}

void StepPlaceholder::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Theme& theme = env_.colors();
    painter.fillRect(rect(), theme.ground);
    painter.setFont(Fonts::system(13));
    painter.setPen(theme.stone);
    painter.drawText(rect().adjusted(40, 40, -40, -40), Qt::AlignCenter | Qt::TextWordWrap, text());
}

} // namespace tessarin
