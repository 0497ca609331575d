#include "TessarinUI/Window/NoticeBar.h"

#include "TessarinUI/Kit/Controls.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/StageRoom.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Subscription.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>

namespace tessarin {

NoticeBar::NoticeBar(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), env_(env) {
    setObjectName(QStringLiteral("noticeBar"));
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(10, 10, 10, 10);
    text_ = new QLabel(this);
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setFont(Fonts::system(12));
    row_->addWidget(text_, 1);
    close_ = new SymbolButton(QStringLiteral("xmark"), 10, {18, 18}, env.colors(), this);
    close_->setAccessibleName(QStringLiteral("Close"));
    row_->addWidget(close_);
    connect(close_, &QAbstractButton::clicked, this,
            [this] { model_.part<NoticeModel>().setNotice(std::nullopt); });
    hide();
    auto* again = new OncePerTurn(this, [this] { refresh(); });
    scheduleOnFields(again, model_.part<NoticeModel>(),
                     {NoticeModel::Field::failure, NoticeModel::Field::notice});
    // The text's colour is the notice's kind in the theme's colours, again after a switch.
    restyle(text_, [this] { refresh(); });
}

void NoticeBar::refresh() {
    const Theme& theme = env_.colors();
    const auto& failure = model_.part<NoticeModel>().failure();
    const auto& notice = model_.part<NoticeModel>().notice();
    showsFailure_ = failure.has_value();
    shows_ = failure || notice;
    text_->setText(failure ? *failure : notice.value_or(QString()));
    QPalette palette = text_->palette();
    palette.setColor(QPalette::WindowText, showsFailure_ ? theme.alert : theme.muted);
    text_->setPalette(palette);
    close_->setVisible(!showsFailure_);
    // Its height first, so that the column is laid out once, with the bar as it shows.
    fitHeight();
    setVisible(shows_);
}

void NoticeBar::fitHeight() {
    const QMargins margins = row_->contentsMargins();
    // The bar spans the window's width, also while it is hidden and has not been laid out yet.
    int textWidth = (parentWidget() ? parentWidget()->width() : width()) - margins.left() - margins.right();
    if (!close_->isHidden())
        textWidth -= close_->sizeHint().width() + row_->spacing();
    const int needed = text_->text().isEmpty() || textWidth <= 0
                           ? 0
                           : margins.top() + text_->heightForWidth(textWidth) + margins.bottom();
    // One line of text inset by the margins; a notice's line is at least as tall as its close button.
    const int lineSpacing = text_->fontMetrics().lineSpacing();
    const int oneLine = margins.top() +
                        (close_->isHidden() ? lineSpacing : std::max(lineSpacing, close_->height())) +
                        margins.bottom();
    const int fitted = std::max(oneLine, needed);
    setFixedHeight(fitted);
    if (parentWidget())
        StageRoom::setFootStrip(*parentWidget(), shows_ ? fitted : 0);
}

void NoticeBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (event->oldSize().width() != width())
        fitHeight();
}

QString NoticeBar::text() const {
    return isHidden() ? QString() : text_->text();
}

void NoticeBar::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), env_.colors().plate);
}

} // namespace tessarin
