/*
 * Draws how far an import has got as a card of labels, a bar and a stop button. The constructor
 * makes the labels empty and stores the first progress; showProgress then turns the stored
 * progress_ and stopping_ into texts, colours and visibility. Both setProgress and the callback
 * given to restyle go through it, which is why the progress is kept in the card and not used up on
 * arrival. The static percentText and counts work out the texts without touching a widget.
 */
#include "TessarinUI/Import/ImportProgressCard.h"

#include "TessarinUI/Kit/ColoredLabel.h"

#include "TessarinCore/Text/Format.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/ThemeRestyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tessarin {

namespace {

constexpr int progressCardWidth = 380;
constexpr int progressCardPadding = 20;
// While folders are still being counted the bar stands still at this share.
constexpr double scanningFraction = 0.4;

// Gives 30 of 120 files as 0.25. A total below 1 gives 0 instead of dividing by zero.
double fractionOf(const ImportProgress& progress) {
    if (progress.phase == ImportProgress::Phase::scanning)
        return scanningFraction;
    return progress.total >= 1 ? double(progress.processed) / double(progress.total) : 0.0;
}

} // namespace

// The theme is held by reference, so it must outlive the bar.
ImportProgressBar::ImportProgressBar(double fraction, const Theme& theme, QWidget* parent)
    : QWidget(parent), fraction_(std::clamp(fraction, 0.0, 1.0)), theme_(theme) {
    setFixedHeight(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ImportProgressBar::setFraction(double fraction) {
    const double clamped = std::clamp(fraction, 0.0, 1.0);
    // Comparing after the clamp means that 1.2 following 1.0 causes no repaint.
    if (clamped == fraction_)
        return;
    fraction_ = clamped;
    update();
}

void ImportProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme_.line);
    // The radius of 3 is half the fixed height of 6, which makes the ends full half circles.
    painter.drawRoundedRect(QRectF(rect()), 3, 3);
    // In the card the bar is 380 - 2 * 20 = 340 px wide, so a fraction of 0.25 fills 85 px.
    const double filled = fraction_ * width();
    if (filled > 0) {
        painter.setBrush(theme_.accent);
        painter.drawRoundedRect(QRectF(0, 0, filled, height()), 3, 3);
    }
}

std::optional<QString> ImportProgressCard::percentText(const ImportProgress& progress) {
    if (progress.phase == ImportProgress::Phase::scanning || progress.total < 1)
        return std::nullopt;
    return QString::number(qint64(Format::jsRound(fractionOf(progress) * 100))) + "%";
}

// The added and duplicate counts are there even at zero, while relinked and failed appear from 1
// upwards. With 12 imported, 3 skipped and 1 failed the row reads "12 added", "3 duplicate", "1
// failed". A count's position therefore depends on which others are present.
std::vector<std::pair<QString, QColor>> ImportProgressCard::counts(const ImportProgress& progress,
                                                                   const Theme& theme) {
    std::vector<std::pair<QString, QColor>> items;
    items.emplace_back(QString::number(progress.imported) + " added", Theme::ok);
    if (progress.relinked >= 1)
        items.emplace_back(QString::number(progress.relinked) + " relinked", theme.accent);
    items.emplace_back(QString::number(progress.skipped) + " duplicate", theme.muted);
    if (progress.failed >= 1)
        items.emplace_back(QString::number(progress.failed) + " failed", Theme::danger);
    return items;
}

ImportProgressCard::ImportProgressCard(const ImportProgress& progress, bool stopping,
                                       std::function<void()> cancel, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), theme_(env.colors()) {
    setObjectName(QStringLiteral("importProgress"));
    setFixedWidth(progressCardWidth);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(progressCardPadding, progressCardPadding, progressCardPadding,
                              progressCardPadding);
    stack->setSpacing(10);

    auto* header = new QHBoxLayout;
    title_ = coloredLabel(QString(), Fonts::system(14, QFont::DemiBold), theme_, &Theme::ink, this);
    header->addWidget(title_);
    header->addStretch(1);
    // Digits of equal width keep the percentage from jittering as it counts up.
    QFont digits = Fonts::system(12);
    digits.setFamily(QStringLiteral("DejaVu Sans Mono"));
    percent_ = coloredLabel(QString(), digits, theme_, &Theme::muted, this);
    header->addWidget(percent_);
    stack->addLayout(header);
    bar_ = new ImportProgressBar(0, theme_, this);
    stack->addWidget(bar_);

    files_ = coloredLabel(QString(), Fonts::system(12), theme_, &Theme::ink, this);
    stack->addWidget(files_);
    current_ = coloredLabel(QString(), Fonts::system(11), theme_, &Theme::ink, this);
    // Rich text lets one label hold the file name and a suffix in another colour. Whatever goes
    // into it must have its plain text escaped first.
    current_->setTextFormat(Qt::RichText);
    stack->addWidget(current_);
    counts_ = new QWidget(this);
    auto* row = new QHBoxLayout(counts_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // A made-up progress with both optional counts set makes counts return its longest row, four
    // items, and so fixes how many labels exist. A new optional count must be set here too, or the
    // row would be a label short and its last item would not show.
    ImportProgress every(1, ImportProgress::Phase::importing);
    every.relinked = 1;
    every.failed = 1;
    for (size_t i = 0; i < counts(every, theme_).size(); ++i) {
        countLabels_.push_back(
            coloredLabel(QString(), Fonts::system(11, QFont::Medium), theme_.ink, counts_));
        row->addWidget(countLabels_.back());
    }
    row->addStretch(1);
    stack->addWidget(counts_);

    auto* footer = new QHBoxLayout;
    footer->setSpacing(12);
    hint_ = coloredLabel(QString(), Fonts::system(11), theme_, &Theme::stone, this);
    hint_->setWordWrap(true);
    footer->addWidget(hint_, 1);
    stop_ = new SheetButton(QString(), false, theme_, this);
    // The callback is called without a check for an empty function, so the caller has to pass a
    // real one.
    connect(stop_, &QPushButton::clicked, this, [cancel = std::move(cancel)] { cancel(); });
    footer->addWidget(stop_);
    stack->addLayout(footer);
    // Stored before restyle receives the callback, because showProgress reads these members and
    // not the constructor's arguments.
    progress_ = progress;
    stopping_ = stopping;
    // The counts and the raw file's span take their colours as they are set: a switch sets them again.
    restyle(this, [this] { showProgress(); });
}

void ImportProgressCard::setProgress(const ImportProgress& progress, bool stopping) {
    progress_ = progress;
    stopping_ = stopping;
    showProgress();
}

// Needs all the labels to exist. It sets each part anew from the stored state, so it can be run
// again at any time with the same result.
void ImportProgressCard::showProgress() {
    const ImportProgress& progress = progress_;
    const bool stopping = stopping_;
    const bool scanning = progress.phase == ImportProgress::Phase::scanning;
    title_->setText(scanning ? QString::fromUtf8("Scanning folder…") : QStringLiteral("Importing photos"));
    const auto percent = percentText(progress);
    percent_->setText(percent.value_or(QString()));
    percent_->setVisible(percent.has_value());
    bar_->setFraction(fractionOf(progress));
    files_->setText(QString::number(progress.processed) + " of " + QString::number(progress.total) +
                    " files");
    files_->setVisible(!scanning);
    if (progress.current) {
        // The inner width is 380 - 40 = 340 px. A raw file's name gets 230 of them, which leaves
        // 110 for the suffix. The name is elided before it is escaped: the other way round, the
        // cut could fall inside an entity such as &amp; and the entity's letters would be measured
        // as text. The suffix is added last so that its own markup survives.
        const int room = progressCardWidth - 2 * progressCardPadding;
        QString line =
            current_->fontMetrics()
                .elidedText(*progress.current, Qt::ElideMiddle, progress.currentIsRaw ? room - 110 : room)
                .toHtmlEscaped();
        if (progress.currentIsRaw)
            line += QStringLiteral("<span style=\"color:%1\">%2</span>")
                        .arg(theme_.stone.name(), QString::fromUtf8(" · decoding RAW…"));
        current_->setText(line);
    }
    // Without a current file the label keeps its old text, so it has to be hidden here.
    current_->setVisible(!scanning && progress.current.has_value());
    const auto items = counts(progress, theme_);
    // Labels belong to positions, not to kinds of count: the second one reads "relinked" in one
    // update and "duplicate" in the next. That is why the colour is set along with the text, and
    // why labels beyond the last item are hidden.
    for (size_t i = 0; i < countLabels_.size(); ++i) {
        QLabel* label = countLabels_[i];
        label->setVisible(i < items.size());
        if (i >= items.size())
            continue;
        label->setText(items[i].first);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, items[i].second);
        label->setPalette(palette);
    }
    counts_->setVisible(!scanning);
    hint_->setText(stopping
                       ? QString::fromUtf8("Stopping after this file — what came in stays.")
                       : QString::fromUtf8("RAW files take a few seconds each — keep this window open."));
    stop_->setText(stopping ? QString::fromUtf8("Stopping…") : QStringLiteral("Cancel"));
    // Once a stop is asked for, the disabled button keeps the callback from being clicked a second
    // time.
    stop_->setEnabled(!stopping);
}

} // namespace tessarin
