#include "TessarinUI/Import/ImportProgressCard.h"

#include "TessarinUI/Kit/ColoredLabel.h"

#include "TessarinCore/Text/Format.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"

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

double fractionOf(const ImportProgress& progress) {
    if (progress.phase == ImportProgress::Phase::scanning)
        return scanningFraction;
    return progress.total >= 1 ? double(progress.processed) / double(progress.total) : 0.0;
}

} // namespace

ImportProgressBar::ImportProgressBar(double fraction, const Theme& theme, QWidget* parent)
    : QWidget(parent), fraction_(std::clamp(fraction, 0.0, 1.0)), theme_(theme) {
    setFixedHeight(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ImportProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme_.line);
    painter.drawRoundedRect(QRectF(rect()), 3, 3);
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
    : QWidget(parent) {
    setObjectName(QStringLiteral("importProgress"));
    setFixedWidth(progressCardWidth);
    const Theme& theme = env.colors();
    const bool scanning = progress.phase == ImportProgress::Phase::scanning;
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(progressCardPadding, progressCardPadding, progressCardPadding,
                              progressCardPadding);
    stack->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->addWidget(
        coloredLabel(scanning ? QString::fromUtf8("Scanning folder…") : QStringLiteral("Importing photos"),
                     Fonts::system(14, QFont::DemiBold), theme.ink, this));
    header->addStretch(1);
    if (const auto percent = percentText(progress)) {
        QFont digits = Fonts::system(12);
        digits.setFamily(QStringLiteral("DejaVu Sans Mono"));
        header->addWidget(coloredLabel(*percent, digits, theme.muted, this));
    }
    stack->addLayout(header);
    stack->addWidget(new ImportProgressBar(fractionOf(progress), theme, this));

    if (!scanning) {
        stack->addWidget(coloredLabel(QString::number(progress.processed) + " of " +
                                          QString::number(progress.total) + " files",
                                      Fonts::system(12), theme.ink, this));
        if (progress.current) {
            auto* file = coloredLabel(QString(), Fonts::system(11), theme.ink, this);
            const int room = progressCardWidth - 2 * progressCardPadding;
            QString line =
                file->fontMetrics()
                    .elidedText(*progress.current, Qt::ElideMiddle, progress.currentIsRaw ? room - 110 : room)
                    .toHtmlEscaped();
            if (progress.currentIsRaw)
                line += QStringLiteral("<span style=\"color:%1\">%2</span>")
                            .arg(theme.stone.name(), QString::fromUtf8(" · decoding RAW…"));
            file->setTextFormat(Qt::RichText);
            file->setText(line);
            stack->addWidget(file);
        }
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        for (const auto& [text, color] : counts(progress, theme))
            row->addWidget(coloredLabel(text, Fonts::system(11, QFont::Medium), color, this));
        row->addStretch(1);
        stack->addLayout(row);
    }

    auto* footer = new QHBoxLayout;
    footer->setSpacing(12);
    auto* hint = coloredLabel(
        stopping ? QString::fromUtf8("Stopping after this file — what came in stays.")
                 : QString::fromUtf8("RAW files take a few seconds each — keep this window open."),
        Fonts::system(11), theme.stone, this);
    hint->setWordWrap(true);
    footer->addWidget(hint, 1);
    stop_ = new SheetButton(stopping ? QString::fromUtf8("Stopping…") : QStringLiteral("Cancel"), false,
                            theme, this);
    stop_->setEnabled(!stopping);
    connect(stop_, &QPushButton::clicked, this, [cancel = std::move(cancel)] { cancel(); });
    footer->addWidget(stop_);
    stack->addLayout(footer);
}

} // namespace tessarin
