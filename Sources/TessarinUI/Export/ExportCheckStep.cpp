#include "TessarinUI/Export/ExportCheckStep.h"

#include "TessarinCatalog/Export/ExportFitness.h"
#include "TessarinUI/Export/ExportControls.h"
#include "TessarinUI/Export/ExportSelectionSummary.h"
#include "TessarinUI/Export/ExportView.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tessarin {

namespace {

const QColor checkGreen = Theme::color(LightOrPending::green);
const QColor checkAmber = Theme::color(LightOrPending::amber);
const QColor checkRed = Theme::color(LightOrPending::red);

// A folding group's header: a chevron and its label on one line.
class ExportCheckDisclosure : public QAbstractButton {
public:
    ExportCheckDisclosure(const QString& title, bool open, const Theme& theme, QWidget* parent)
        : QAbstractButton(parent), open_(open), theme_(theme) {
        setText(title);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override {
        return {240, QFontMetrics(Fonts::system(12, QFont::Medium)).height() + 8};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QPixmap chevron =
            Symbols::pixmap(open_ ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"), 12,
                            theme_.stone, devicePixelRatioF());
        painter.drawPixmap(QPointF(0, (height() - 12) / 2.0), chevron);
        const QFont font = Fonts::system(12, QFont::Medium);
        painter.setFont(font);
        painter.setPen(theme_.ink);
        const QRect area(18, 0, width() - 18, height());
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(font).elidedText(text(), Qt::ElideMiddle, area.width()));
    }

private:
    bool open_;
    const Theme& theme_;
};

// A count box of the check step.
class ExportCheckTally : public QWidget {
public:
    ExportCheckTally(const QString& title, qint64 count, const QColor& color, const Theme& theme,
                     QWidget* parent)
        : QWidget(parent), theme_(theme) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(10, 8, 10, 8);
        column->setSpacing(2);
        column->addWidget(exportText::make(title, 11, theme.muted, this, QFont::Normal, true));
        column->addWidget(exportText::make(QString::number(count), 22, count == 0 ? theme.stone : color, this,
                                           QFont::DemiBold, true));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = theme_.sunken;
        fill.setAlphaF(0.6);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }

private:
    const Theme& theme_;
};

// The thin rule over a reason row, and the row's dot.
class ExportReasonRowFrame : public QWidget {
public:
    ExportReasonRowFrame(const QColor& dot, const Theme& theme, QWidget* parent)
        : QWidget(parent), dot_(dot), theme_(theme) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme_.line, 0.5));
        painter.drawLine(QPointF(0, 0.25), QPointF(width(), 0.25));
        painter.setPen(Qt::NoPen);
        painter.setBrush(dot_);
        const int firstLine = QFontMetrics(Fonts::system(12, QFont::Medium)).height();
        painter.drawEllipse(QRectF(0, 8 + (firstLine - 8) / 2.0, 8, 8));
    }

private:
    QColor dot_;
    const Theme& theme_;
};

// The plain text button of a reason row: underlined unless it says "Showing".
class ExportReasonButton : public QAbstractButton {
public:
    ExportReasonButton(const QString& title, bool underlined, const Theme& theme, QWidget* parent)
        : QAbstractButton(parent), underlined_(underlined), theme_(theme) {
        setText(title);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override {
        const QFontMetrics metrics(Fonts::system(12));
        return {metrics.horizontalAdvance(text()) + 4, metrics.height() + 2};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QFont font = Fonts::system(12);
        font.setUnderline(underlined_);
        painter.setFont(font);
        painter.setPen(theme_.ink);
        painter.drawText(rect(), Qt::AlignRight | Qt::AlignTop, text());
    }

private:
    bool underlined_;
    const Theme& theme_;
};

} // namespace

ExportCheckStep::ExportCheckStep(ExportView& view, QWidget* parent) : QWidget(parent), view_(view) {
    const Theme& theme = view_.env().colors();
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(10);

    auto* titleRow = new QHBoxLayout();
    titleRow->addWidget(new ExportStepTitle(3, QStringLiteral("Check"), theme, this), 0, Qt::AlignBottom);
    titleRow->addStretch(1);
    judged_ = exportText::make(QString(), 11, theme.stone, this, QFont::Normal, true);
    titleRow->addWidget(judged_, 0, Qt::AlignBottom);
    column_->addLayout(titleRow);
    status_ = exportText::make(QString(), 11, theme.stone, this);
    column_->addWidget(status_);

    everyCheck_ = new QWidget(this);
    auto* everyColumn = new QVBoxLayout(everyCheck_);
    everyColumn->setContentsMargins(0, 0, 0, 0);
    everyColumn->setSpacing(6);
    everyCheckContent_ = new QWidget(everyCheck_);
    auto* contentColumn = new QVBoxLayout(everyCheckContent_);
    contentColumn->setContentsMargins(18, 6, 0, 0);
    ExportSelectionSummary::Lighting lighting{
        [this] { return view_.state().lit; },
        [this](std::optional<ExportLit> lit) {
            view_.changeState([lit](ExportWindowState& s) { s.lit = lit; });
        },
        [this] { return view_.state().pinned; },
        [this](std::optional<ExportLit> pinned) {
            view_.changeState([pinned](ExportWindowState& s) { s.pinned = pinned; });
        }};
    summary_ = new ExportSelectionSummary(view_.model(), 0, {}, false, lighting, theme, everyCheckContent_);
    summary_->setEased(!view_.env().isSnapshot);
    contentColumn->addWidget(summary_);
    column_->addWidget(everyCheck_);

    picture_ = new QWidget(this);
    auto* pictureColumn = new QVBoxLayout(picture_);
    pictureColumn->setContentsMargins(0, 0, 0, 0);
    pictureColumn->setSpacing(6);
    pictureContent_ = new QWidget(picture_);
    auto* pictureContentColumn = new QVBoxLayout(pictureContent_);
    pictureContentColumn->setContentsMargins(18, 0, 0, 0);
    pictureContentColumn->setSpacing(6);
    column_->addWidget(picture_);

    connect(&view_, &ExportView::redraw, this, &ExportCheckStep::rebuild);
    rebuild();
}

QString ExportCheckStep::judgedFor(ExportTarget target) {
    const ExportPurpose purpose = exportPurpose::of(target);
    return "Judged for " + (purpose == ExportPurpose::archive ? QStringLiteral("the TESSARIN archive")
                                                              : exportPurpose::title(purpose).toLower());
}

QString ExportCheckStep::overrideSentence(qint64 n, bool on) {
    const bool one = n == 1;
    const QString count = QString::number(n);
    if (on)
        return count + " object" + (one ? "" : "s") + " that " + (one ? "fails" : "fail") + " a check " +
               (one ? "goes" : "go") + " out with the rest. The files are written as they are.";
    return count + " object" + (one ? " is" : "s are") + " left out of this export. Tick to send " +
           (one ? "it" : "them") + " as " + (one ? "it is" : "they are") + ".";
}

QString ExportCheckStep::reasonTitle(const ExportReadiness::Reason& reason) {
    const qsizetype n = qsizetype(reason.ids.size());
    return QString::number(n) + " object" + (n == 1 ? "" : "s") + " " + reason.words;
}

QWidget* ExportCheckStep::tally(const QString& title, qint64 count, const QColor& color,
                                QWidget* parent) const {
    return new ExportCheckTally(title, count, color, view_.env().colors(), parent);
}

QWidget* ExportCheckStep::reasonRow(const ExportReadiness::Reason& reason, QWidget* parent) {
    const Theme& theme = view_.env().colors();
    const bool blocked = reason.state == ExportReadiness::State::blocked;
    auto* row = new ExportReasonRowFrame(blocked ? checkRed : checkAmber, theme, parent);
    row->setObjectName("reason:" + reason.id);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 8, 0, 4);
    line->setSpacing(8);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(exportText::make(reasonTitle(reason), 12, theme.ink, row, QFont::Medium));
    texts->addWidget(exportText::make(reason.detail + (blocked && !reason.overridable
                                                           ? QStringLiteral(" Left out of this export.")
                                                           : QString()),
                                      11, theme.stone, row));
    line->addLayout(texts, 1);
    const std::optional<ExportLit>& pinned = view_.state().pinned;
    const bool owns = pinned && pinned->key == "reason:" + reason.id;
    auto* button = new ExportReasonButton(
        owns ? QStringLiteral("Showing") : QStringLiteral("Show ") + (reason.ids.size() == 1 ? "it" : "them"),
        !owns, theme, row);
    connect(button, &QAbstractButton::clicked, this, [this, reason] { showReason(reason); });
    line->addWidget(button, 0, Qt::AlignTop);
    return row;
}

void ExportCheckStep::showReason(const ExportReadiness::Reason& reason) {
    const std::optional<ExportLit>& pinned = view_.state().pinned;
    const QString key = "reason:" + reason.id;
    if (pinned && pinned->key == key) {
        view_.changeState([](ExportWindowState& s) { s.pinned.reset(); });
        return;
    }
    const QColor color = reason.state == ExportReadiness::State::blocked ? checkRed : checkAmber;
    std::optional<qint64> first;
    for (qint64 id : view_.shownIDs())
        if (reason.ids.count(id)) {
            first = id;
            break;
        }
    view_.changeState([reason, color, key, first](ExportWindowState& s) {
        s.pinned = ExportLit{reason.ids, color, key};
        s.reviewOpen = true;
        if (first)
            s.focus = first;
    });
}

void ExportCheckStep::rebuild() {
    const Theme& theme = view_.env().colors();
    const ExportWindowState& state = view_.state();
    ExportModel& exporting = view_.model().part<ExportModel>();
    const ExportStepState& choices = exporting.exportStep();
    const std::vector<qint64> ids = view_.shownIDs();

    judged_->setText(ids.empty() ? QString() : judgedFor(choices.exportTarget));
    delete body_;
    body_ = nullptr;
    const bool showsBody = !ids.empty() && !(state.reading && state.fitness.empty());
    status_->setVisible(!showsBody);
    everyCheck_->setVisible(showsBody);
    picture_->setVisible(showsBody);
    if (ids.empty()) {
        status_->setText(QStringLiteral("Nothing to check yet."));
        return;
    }
    if (!showsBody) {
        status_->setText("Reading " + QString::number(ids.size()) + " image" + (ids.size() == 1 ? "" : "s") +
                         "…");
        return;
    }

    body_ = new QWidget(this);
    column_->insertWidget(column_->indexOf(status_) + 1, body_);
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    std::map<std::optional<Assessment::Level>, qint64> levels;
    for (const ExportFitness& fitness : state.fitness)
        if (fitness.assessment)
            ++levels[fitness.assessment->level];
    auto* levelRow = new QWidget(body_);
    auto* levelLine = new QHBoxLayout(levelRow);
    levelLine->setContentsMargins(0, 0, 0, 0);
    levelLine->setSpacing(8);
    levelLine->addWidget(
        tally(QStringLiteral("Reproduction"), levels[Assessment::Level::reproduction], checkGreen, levelRow));
    levelLine->addWidget(
        tally(QStringLiteral("Study"), levels[Assessment::Level::study], checkAmber, levelRow));
    levelLine->addWidget(
        tally(QStringLiteral("Record shot"), levels[Assessment::Level::recordShot], checkRed, levelRow));
    levelLine->addWidget(
        tally(QStringLiteral("Below a record shot"), levels[std::nullopt], checkRed, levelRow));
    Tooltip::attach(
        levelRow,
        QStringLiteral("What the pictures are fit for — TESSARIN's assessment. Every check, across the "
                       "export, says why."),
        view_.env().isSnapshot);
    column->addWidget(levelRow);

    const ExportReadiness readiness = view_.readiness();
    auto* readyRow = new QWidget(body_);
    auto* readyLine = new QHBoxLayout(readyRow);
    readyLine->setContentsMargins(0, 0, 0, 0);
    readyLine->setSpacing(8);
    readyLine->addWidget(
        tally(QStringLiteral("Ready"), qint64(readiness.ready.size()), checkGreen, readyRow));
    readyLine->addWidget(tally(QStringLiteral("With reservations"), qint64(readiness.reservations.size()),
                               checkAmber, readyRow));
    readyLine->addWidget(
        tally(QStringLiteral("Cannot go"), qint64(readiness.blocked.size()), checkRed, readyRow));
    column->addWidget(readyRow);

    for (const ExportReadiness::Reason& reason : readiness.reasons)
        column->addWidget(reasonRow(reason, body_));
    if (readiness.reasons.empty())
        column->addWidget(
            exportText::make(QStringLiteral("Nothing stands in the way."), 11, theme.stone, body_));

    const qint64 overridable = qint64(readiness.overridable().size());
    if (overridable > 0) {
        column->addWidget(new CheckRow(
            QStringLiteral("Export ") + (overridable == 1 ? "it" : "them") + " anyway", 12,
            choices.exportSendBlocked, false, theme,
            [&exporting](bool on) { exporting.setExportSendBlocked(on); }, body_));
        column->addWidget(exportText::make(overrideSentence(overridable, choices.exportSendBlocked), 11,
                                           theme.stone, body_));
    }

    // Every check, across the export.
    auto* everyLayout = static_cast<QVBoxLayout*>(everyCheck_->layout());
    if (QLayoutItem* old = everyLayout->count() > 1 ? everyLayout->takeAt(0) : nullptr) {
        delete old->widget();
        delete old;
    }
    auto* everyHeader = new ExportCheckDisclosure(QStringLiteral("Every check, across the export"),
                                                  state.everyCheckOpen, theme, everyCheck_);
    everyHeader->setObjectName(QStringLiteral("everyCheck"));
    connect(everyHeader, &QAbstractButton::clicked, this, [this] {
        view_.changeState([](ExportWindowState& s) { s.everyCheckOpen = !s.everyCheckOpen; });
    });
    everyLayout->insertWidget(0, everyHeader);
    if (everyLayout->indexOf(everyCheckContent_) < 0)
        everyLayout->addWidget(everyCheckContent_);
    everyCheckContent_->setVisible(state.everyCheckOpen);
    summary_->setInputs(qint64(ids.size()), state.fitness, state.reading);
    summary_->showLighting();

    // The checks of one picture.
    const std::optional<qint64> shown = view_.focusedObject();
    picture_->setVisible(shown.has_value());
    if (!shown)
        return;
    auto* pictureLayout = static_cast<QVBoxLayout*>(picture_->layout());
    if (QLayoutItem* old = pictureLayout->count() > 1 ? pictureLayout->takeAt(0) : nullptr) {
        delete old->widget();
        delete old;
    }
    QString name;
    if (const auto found = state.names.find(*shown); found != state.names.end())
        name = found->second;
    else if (const auto card = view_.model().part<SortModel>().cardIndex().find(*shown);
             card != view_.model().part<SortModel>().cardIndex().end())
        name = card->second.filename;
    const bool one = ids.size() == 1;
    const bool open = state.pictureOpen.value_or(one);
    auto* pictureHeader = new ExportCheckDisclosure(
        (one ? QStringLiteral("This picture") : QStringLiteral("One picture")) + ": " + name, open, theme,
        picture_);
    pictureHeader->setObjectName(QStringLiteral("picture"));
    connect(pictureHeader, &QAbstractButton::clicked, this,
            [this, open] { view_.changeState([open](ExportWindowState& s) { s.pictureOpen = !open; }); });
    pictureLayout->insertWidget(0, pictureHeader);
    if (pictureLayout->indexOf(pictureContent_) < 0)
        pictureLayout->addWidget(pictureContent_);
    pictureContent_->setVisible(open);
    auto* contentLayout = static_cast<QVBoxLayout*>(pictureContent_->layout());
    const std::tuple<qint64, ExportTarget, bool> wanted{*shown, choices.exportTarget, one};
    // The rows read the original and the record as they are made: only while they are shown.
    if (open && (validationFor_ != wanted || !validation_)) {
        while (QLayoutItem* item = contentLayout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (!one)
            contentLayout->addWidget(
                exportText::make(QStringLiteral("Click a picture under What to see its own checks here."), 11,
                                 theme.stone, pictureContent_));
        validation_ =
            new ValidationRows(view_.model(), *shown, choices.exportTarget, view_.env(), pictureContent_);
        contentLayout->addWidget(validation_);
        validationFor_ = wanted;
    }
}

} // namespace tessarin
