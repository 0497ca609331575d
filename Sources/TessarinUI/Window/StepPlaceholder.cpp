#include "TessarinUI/Window/StepPlaceholder.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Model/ModelTypes.h"

#include <QPainter>

namespace tessarin {

namespace {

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

StepPlaceholder::StepPlaceholder(Step step, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), step_(step), env_(env) {
    setObjectName(QStringLiteral("stepView"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void StepPlaceholder::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Theme& theme = env_.colors();
    painter.fillRect(rect(), theme.ground);
    painter.setFont(Fonts::system(13));
    painter.setPen(theme.stone);
    painter.drawText(rect().adjusted(40, 40, -40, -40), Qt::AlignCenter | Qt::TextWordWrap, emptyText(step_));
}

} // namespace tessarin
