#include "TessarinUI/Window/StepPlaceholder.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/ModelTypes.h"
#include "TessarinUI/Model/Record/StoredPictures.h"
#include "TessarinUI/Model/Sort/SortModel.h"

#include <QPainter>
#include <QPointer>

namespace tessarin {

namespace {

// Sort and edit leave the switch and give a null string, so the edit step paints its picture with
// no words beneath it.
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

// Returns the rectangle the picture covers, or an empty one when nothing was drawn, which
// paintEvent() takes as the sign to centre the text.
QRectF StepPlaceholder::paintOpenPicture(QPainter& painter) {
    const auto open = model_.part<SortModel>().grid().openObject;
    std::optional<QString> thumb;
    if (step_ == Step::edit && open)
        for (const ObjectCard& card : model_.part<SortModel>().grid().cards)
            if (card.id == *open)
                thumb = card.thumbPath;
    // Runs at every paint, also without a path, so a picture from an object opened earlier is
    // replaced once that object is closed.
    picture_.setPicture(picture(model_, thumb));
    if (!picture_.picture())
        return {};
    // The larger bottom margin leaves room for the sentence. In an 800 by 600 widget the area is
    // 704 by 442 at (48, 48); a 3:2 image becomes 663 by 442 and ends at y 490, so the text runs
    // from 506 to 566.
    const QRectF area = QRectF(rect()).adjusted(48, 48, -48, -110);
    // A widget smaller than the margins gives a zero or negative area; the side asked for is still
    // at least 1.
    const double side = std::max(1.0, std::min(area.width(), area.height()));
    const QImage image = picture_.current(side, devicePixelRatioF(), env_.isSnapshot);
    if (image.isNull()) {
        // The callback may run after the widget is gone, so it holds a QPointer, which is null by
        // then, instead of the bare this.
        QPointer<StepPlaceholder> self(this);
        picture_.request(side, devicePixelRatioF(), [self] {
            if (self)
                self->update();
        });
        return {};
    }
    const QSizeF fitted = image.deviceIndependentSize().scaled(area.size(), Qt::KeepAspectRatio);
    const QRectF target(area.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    return target;
}

void StepPlaceholder::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Theme& theme = env_.colors();
    painter.fillRect(rect(), theme.ground);
    const QRectF shown = paintOpenPicture(painter);
    painter.setFont(Fonts::system(13));
    painter.setPen(theme.stone);
    const QRect textArea = shown.isEmpty() ? rect().adjusted(40, 40, -40, -40)
                                           : QRect(40, int(shown.bottom()) + 16, width() - 80, 60);
    painter.drawText(textArea,
                     (shown.isEmpty() ? Qt::AlignCenter : Qt::AlignHCenter | Qt::AlignTop) | Qt::TextWordWrap,
                     text());
}

} // namespace tessarin
