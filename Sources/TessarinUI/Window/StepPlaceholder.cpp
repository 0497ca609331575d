#include "Window/StepPlaceholder.h"

#include "Library/TessarinLibrary.h"
#include "Model/AppModel.h"
#include "Model/ModelState.h"
#include "Window/Fonts.h"

#include <QImageReader>
#include <QPainter>

namespace tessarin {

namespace {

constexpr int tile = 176;
constexpr int gap = 14;
constexpr int caption = 24;

QString emptyText(Step step) {
    switch (step) {
    case Step::sort:
        return QStringLiteral("No objects here yet. Import pictures with File › Import Pictures…");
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

StepPlaceholder::StepPlaceholder(AppModel& model, Step step, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), step_(step), env_(env) {
    setObjectName(QStringLiteral("stepView"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void StepPlaceholder::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Theme& theme = env_.colours();
    painter.fillRect(rect(), theme.ground);
    if (step_ == Step::sort && !model_.grid().cards.empty()) {
        paintCards(painter);
        return;
    }
    painter.setFont(Fonts::system(13));
    painter.setPen(theme.stone);
    painter.drawText(rect().adjusted(40, 40, -40, -40), Qt::AlignCenter | Qt::TextWordWrap, emptyText(step_));
}

void StepPlaceholder::paintCards(QPainter& painter) {
    const Theme& theme = env_.colours();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int columns = std::max(1, (width() - gap) / (tile + gap));
    const auto& selection = model_.grid().selection;
    int index = 0;
    for (const ObjectCard& card : model_.grid().cards) {
        const int x = gap + (index % columns) * (tile + gap);
        const int y = gap + (index / columns) * (tile + caption + gap);
        if (y > height())
            break;
        const QRect well(x, y, tile, tile);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.sunken);
        painter.drawRoundedRect(well, 4, 4);
        if (card.thumbPath) {
            QImageReader reader(model_.library().url(*card.thumbPath));
            reader.setAutoTransform(true);
            const QImage picture = reader.read();
            if (!picture.isNull()) {
                const QSize fitted = picture.size().scaled(well.size() - QSize(12, 12), Qt::KeepAspectRatio);
                const QRect target(QPoint(well.center().x() - fitted.width() / 2, well.center().y() - fitted.height() / 2),
                                   fitted);
                painter.drawImage(target, picture);
            }
        }
        if (selection.count(card.id)) {
            painter.setPen(QPen(Theme::selection, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(well.adjusted(1, 1, -1, -1), 4, 4);
        }
        painter.setPen(theme.muted);
        painter.setFont(Fonts::system(11));
        painter.drawText(QRect(x, y + tile + 4, tile, caption - 4), Qt::AlignLeft | Qt::AlignTop,
                         painter.fontMetrics().elidedText(card.filename, Qt::ElideMiddle, tile));
        ++index;
    }
}

} // namespace tessarin
