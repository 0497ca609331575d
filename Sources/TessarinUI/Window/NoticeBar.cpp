#include "TessarinUI/Window/NoticeBar.h"

#include "TessarinUI/Kit/Controls.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/NoticeModel.h"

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
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row_->addWidget(text_, 1);
    close_ = new SymbolButton(QStringLiteral("xmark"), 10, {18, 18}, env.colors(), this);
    close_->setAccessibleName(QStringLiteral("Close"));
    row_->addWidget(close_);
    connect(close_, &QAbstractButton::clicked, this,
            [this] { model_.part<NoticeModel>().setNotice(std::nullopt); });
    // One line, of one height whether a message shows or not, so that the step view above never
    // moves or rescales when a message comes or goes; only a message that needs more lines takes them.
    oneLine_ = row_->contentsMargins().top() + std::max(text_->fontMetrics().lineSpacing(), 18) +
               row_->contentsMargins().bottom();
    setFixedHeight(oneLine_);
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    // The text's colour is the notice's kind in the theme's colours, again after a switch.
    restyle(text_, [this] { refresh(); });
}

void NoticeBar::refresh() {
    const Theme& theme = env_.colors();
    const auto& failure = model_.part<NoticeModel>().failure();
    const auto& notice = model_.part<NoticeModel>().notice();
    showsFailure_ = failure.has_value();
    setVisible(failure || notice);
    text_->setText(failure ? *failure : notice.value_or(QString()));
    QPalette palette = text_->palette();
    palette.setColor(QPalette::WindowText, showsFailure_ ? theme.alert : theme.muted);
    text_->setPalette(palette);
    close_->setVisible(!showsFailure_);
    fitHeight();
}

void NoticeBar::fitHeight() {
    const QMargins margins = row_->contentsMargins();
    int textWidth = width() - margins.left() - margins.right();
    if (!close_->isHidden())
        textWidth -= close_->sizeHint().width() + row_->spacing();
    const int needed = text_->text().isEmpty() || textWidth <= 0
                           ? 0
                           : margins.top() + text_->heightForWidth(textWidth) + margins.bottom();
    setFixedHeight(std::max(oneLine_, needed));
}

void NoticeBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (event->oldSize().width() != width())
        fitHeight();
}

QString NoticeBar::text() const {
    return isVisible() || !isHidden() ? text_->text() : QString();
}

void NoticeBar::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), env_.colors().plate);
}

} // namespace tessarin
