#include "TessarinUI/Window/StepPlaceholder.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/ModelTypes.h"

#include <QPainter>

namespace tessarin {

namespace {

QString emptyText(Step step) {
    switch (step) {
    case Step::sort:
    case Step::edit: // both have their own views
        break;
    case Step::canvases:
        return QStringLiteral("Canvas: objects laid out at their true size.");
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
