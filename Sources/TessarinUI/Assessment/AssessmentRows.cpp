#include "TessarinUI/Assessment/AssessmentRows.h"

#include "TessarinCore/Assessment/Sharpness.h"
#include "TessarinCore/Text/Format.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/LineLimit.h"
#include "TessarinUI/Kit/Tooltip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace tessarin {

namespace {

QLabel* styled(QLabel* label, int pixels, const QColor& color, QFont::Weight weight = QFont::Normal,
               bool wrap = true) {
    label->setFont(Fonts::system(pixels, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setWordWrap(wrap);
    return label;
}

QLabel* rowsLabel(const QString& text, int pixels, const QColor& color, QWidget* parent,
                  QFont::Weight weight = QFont::Normal, bool wrap = true) {
    return styled(new QLabel(text, parent), pixels, color, weight, wrap);
}

// A filled circle in a light's colour, centred on a line of text `lineHeight` high.
class LightDot : public QWidget {
public:
    LightDot(const QColor& color, int lineHeight, QWidget* parent) : QWidget(parent), color_(color) {
        setFixedSize(9, std::max(lineHeight, 9));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color_);
        painter.drawEllipse(QRectF(0, (height() - 9) / 2.0, 9, 9));
    }

private:
    QColor color_;
};

// A row's detail, wrapped over two lines at most; what does not fit ends in "…".
class DetailLabel : public QLabel {
public:
    DetailLabel(QString text, QWidget* parent) : QLabel(text, parent), full_(std::move(text)) {}

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        const QString shown = withinLines(full_, font(), width(), 2);
        if (shown != text())
            setText(shown);
    }

private:
    QString full_;
};

// The clickable line of one criterion: the whole rectangle takes the click.
class CriterionLine : public QWidget {
public:
    CriterionLine(std::function<void()> clicked, QWidget* parent)
        : QWidget(parent), clicked_(std::move(clicked)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            clicked_();
    }

private:
    std::function<void()> clicked_;
};

QString firstUpper(QString text) {
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace

AssessmentPill::AssessmentPill(const Assessment::Result& result, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), result_(result) {
    setObjectName(QStringLiteral("assessmentPill"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QString tip = QStringLiteral("Fit for: ") + result.title();
    if (result.provisional())
        tip += QStringLiteral(", until exposure and sharpness are measured");
    Tooltip::attach(this, tip, env.isSnapshot);
}

QString AssessmentPill::text() const {
    return result_.title() + (result_.provisional() ? QStringLiteral(" …") : QString());
}

QSize AssessmentPill::sizeHint() const {
    const QFontMetrics metrics(Fonts::system(11, QFont::DemiBold));
    return {metrics.horizontalAdvance(text()) + 16, metrics.height() + 4};
}

void AssessmentPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(result_.light()));
    const QRectF capsule = QRectF(rect());
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.setPen(Qt::white);
    painter.setFont(Fonts::system(11, QFont::DemiBold));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

AssessmentRows::AssessmentRows(const Assessment::Result& result, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), env_(env) {
    setObjectName(QStringLiteral("assessmentRows"));
    const Theme& theme = env.colors();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(6);

    auto* header = new QHBoxLayout;
    QLabel* title =
        rowsLabel(QStringLiteral("WHAT IT IS FIT FOR"), 10, theme.stone, this, QFont::DemiBold, false);
    QFont tracked = title->font();
    tracked.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    title->setFont(tracked);
    header->addWidget(title, 0, Qt::AlignBaseline);
    header->addStretch(1);
    header->addWidget(new AssessmentPill(result, env, this));
    column->addLayout(header);

    column->addWidget(rowsLabel(result.level
                                    ? Assessment::meaning(*result.level)
                                    : QStringLiteral("Not yet a record shot: the picture has too few "
                                                     "pixels on the object to record it."),
                                11, theme.muted, this));
    if (result.provisional())
        column->addWidget(rowsLabel(QStringLiteral("Still measuring the developed picture — exposure and "
                                                   "sharpness follow in a moment."),
                                    11, theme.stone, this));

    for (const Assessment::Row& row : result.rows) {
        auto* block = new QWidget(this);
        block->setObjectName("row-" + Assessment::rawValue(row.criterion));
        auto* blockColumn = new QVBoxLayout(block);
        blockColumn->setContentsMargins(0, 0, 0, 0);
        blockColumn->setSpacing(2);

        const Assessment::Criterion criterion = row.criterion;
        auto* line = new CriterionLine([this, criterion] { toggle(criterion); }, block);
        line->setObjectName(QStringLiteral("rowLine"));
        Tooltip::attach(line, QStringLiteral("Click for what this looks at"), env.isSnapshot);
        auto* lineLayout = new QHBoxLayout(line);
        lineLayout->setContentsMargins(0, 3, 0, 3);
        lineLayout->setSpacing(8);
        // The items stand on the first line's baseline, however many lines the detail takes.
        QLabel* title =
            rowsLabel(Assessment::title(row.criterion), 12, theme.ink, line, QFont::Medium, false);
        title->setObjectName(QStringLiteral("title"));
        const QFontMetrics titleMetrics(title->font());
        lineLayout->addWidget(new LightDot(Theme::color(row.light()), titleMetrics.height(), line), 0,
                              Qt::AlignTop);
        lineLayout->addWidget(title, 0, Qt::AlignTop);
        lineLayout->addSpacing(8);
        QLabel* detail =
            styled(new DetailLabel(row.detail, line), 11, row.measured ? theme.muted : theme.stone);
        detail->setObjectName(QStringLiteral("detail"));
        detail->setAlignment(Qt::AlignRight | Qt::AlignTop);
        detail->setContentsMargins(0, titleMetrics.ascent() - QFontMetrics(detail->font()).ascent(), 0, 0);
        lineLayout->addWidget(detail, 1, Qt::AlignTop);
        blockColumn->addWidget(line);

        if (row.limitedBy) {
            QLabel* limited = rowsLabel(*row.limitedBy, 11, theme.ink, block);
            limited->setContentsMargins(17, 0, 0, 0);
            blockColumn->addWidget(limited);
        }

        auto* explanation = new QWidget(block);
        explanation->setObjectName(QStringLiteral("explanation"));
        auto* explained = new QVBoxLayout(explanation);
        explained->setContentsMargins(17, 0, 0, 4);
        explained->setSpacing(3);
        explained->addWidget(rowsLabel(Assessment::what(row.criterion), 11, theme.muted, explanation));
        if (row.note)
            explained->addWidget(rowsLabel(firstUpper(*row.note) + ".", 11, theme.stone, explanation));
        if (row.criterion == Assessment::Criterion::sharpness)
            explained->addWidget(rowsLabel(
                QStringLiteral(
                    "Provisional: the limits (80 % for study, 95 % for reproduction) and what counts "
                    "as in focus (blur within ") +
                    Format::trim(Sharpness::inFocusMaxBlurPx) +
                    QStringLiteral(" px) are still to be tested against real pictures."),
                11, theme.stone, explanation));
        explanation->hide();
        explanations_[row.criterion] = explanation;
        blockColumn->addWidget(explanation);
        column->addWidget(block);
    }

    QLabel* outside = rowsLabel(QStringLiteral("Not part of the assessment: ") +
                                    Assessment::outside().join(QLatin1Char(' ')),
                                11, theme.stone, this);
    outside->setContentsMargins(0, 2, 0, 0);
    column->addWidget(outside);
}

void AssessmentRows::toggle(Assessment::Criterion criterion) {
    open_ = open_ == criterion ? std::nullopt : std::optional(criterion);
    for (const auto& [each, explanation] : explanations_)
        explanation->setVisible(open_ == each);
    // Laid out now rather than on the next turn, when an opened row would stand over the rows below
    // until then.
    for (const auto& [each, explanation] : explanations_)
        explanation->parentWidget()->layout()->activate();
    layout()->activate();
}

} // namespace tessarin
