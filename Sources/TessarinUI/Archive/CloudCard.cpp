/*
 * Builds one card of the archive grid and keeps it in step with its object, its column width and
 * the theme. set() stores object and width and tells the caller whether to choose the picture
 * state anew, through showNoPicture, showWaiting or showPicture. shows_ remembers that state, so a
 * restyle or a new width redraws the right content.
 */
#include "TessarinUI/Archive/CloudCard.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Model/Archive/CloudModel.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace tessarin {

namespace {

constexpr int pictureHeight = 110;

QLabel* cardText(int size, QFont::Weight weight, const Theme& theme, QColor Theme::*color, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFont(Fonts::system(size, weight));
    restyleTextColor(label, theme, color);
    return label;
}

} // namespace

QProgressBar* cloudSpinner(QWidget* parent) {
    auto* spinner = new QProgressBar(parent);
    // An empty range puts QProgressBar into its busy mode, without a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(60, 6);
    return spinner;
}

CloudCard::CloudCard(const Theme& theme, std::function<void(const CloudPage::Item&)> click, QWidget* parent)
    : QWidget(parent), theme_(theme) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);

    picture_ = new QLabel(this);
    picture_->setAlignment(Qt::AlignCenter);
    restyle(picture_, [this] {
        picture_->setStyleSheet(
            QStringLiteral("background: %1; border: 1px solid %2; border-radius: 4px;")
                .arg(theme_.ground.name(QColor::HexArgb), theme_.line.name(QColor::HexArgb)));
        // The symbol has its colour drawn into the pixmap, so it is made again with the style; a
        // picture that arrived is left alone.
        if (shows_ == Shows::nothing)
            picture_->setPixmap(
                Symbols::pixmap(QStringLiteral("photo"), 28, theme_.stone, devicePixelRatioF()));
    });
    // This layout starts empty; showWaiting() puts the spinner into it.
    new QVBoxLayout(picture_);
    column->addWidget(picture_);

    name_ = cardText(11, QFont::Medium, theme_, &Theme::ink, this);
    column->addWidget(name_);
    size_ = cardText(10, QFont::Normal, theme_, &Theme::stone, this);
    column->addWidget(size_);

    // item_ is read at the click, so a card that was set to a newer listing hands on that one.
    button_ = new SheetButton(
        QString(), false, theme_, [this, click = std::move(click)] { click(item_); }, this);
    button_->setObjectName(QStringLiteral("fetch"));
    column->addWidget(button_, 0, Qt::AlignLeft);
    column->addStretch(1);
}

bool CloudCard::set(const CloudPage::Item& item, int width) {
    // Compared before item_ is overwritten. Without a width the card was never set, so the first
    // call reports another picture even if neither object has one.
    const bool otherPicture = !width_ || item.thumbUrl != item_.thumbUrl;
    const bool otherWidth = width_ != width;
    item_ = item;
    width_ = width;
    if (otherWidth) {
        setFixedWidth(width);
        picture_->setFixedSize(width, pictureHeight);
        fitPicture();
    }
    name_->setText(name_->fontMetrics().elidedText(item.label(), Qt::ElideMiddle, width));
    name_->setToolTip(item.label());
    const QString size = CloudModel::sizeText(item);
    size_->setText(size);
    size_->setVisible(!size.isEmpty());
    return otherPicture;
}

void CloudCard::showNoPicture() {
    shows_ = Shows::nothing;
    stopWaiting();
    picture_->setPixmap(Symbols::pixmap(QStringLiteral("photo"), 28, theme_.stone, devicePixelRatioF()));
}

void CloudCard::showWaiting() {
    shows_ = Shows::waiting;
    picture_->setPixmap(QPixmap());
    if (waiting_)
        return;
    waiting_ = cloudSpinner(picture_);
    waiting_->setObjectName(QStringLiteral("thumbSpinner"));
    picture_->layout()->addWidget(waiting_);
    picture_->layout()->setAlignment(waiting_, Qt::AlignCenter);
    waiting_->show();
}

void CloudCard::stopWaiting() {
    delete waiting_;
    waiting_ = nullptr;
}

void CloudCard::showPicture(const QPixmap& picture) {
    shows_ = Shows::picture;
    // The unscaled picture is kept, so each new width scales from the original.
    arrived_ = picture;
    stopWaiting();
    fitPicture();
}

void CloudCard::fitPicture() {
    // Leaves 3 pixels on each side: in a frame 118 wide, a 400 by 200 picture is fitted into 112
    // by 104 and becomes 112 by 56.
    if (shows_ == Shows::picture)
        picture_->setPixmap(arrived_.scaled(picture_->width() - 6, pictureHeight - 6, Qt::KeepAspectRatio,
                                            Qt::SmoothTransformation));
}

} // namespace tessarin
