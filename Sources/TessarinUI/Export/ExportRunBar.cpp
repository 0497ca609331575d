/*
 * Shows what an export will send, starts it, and reports its progress and outcome. makeContent
 * builds the widgets once, and showRun refills them from the models and from the facts last given
 * to setFacts. The wording and the arithmetic lie in functions that work from their arguments
 * alone, such as summarize and embargoWarning. Changes in the models and new facts don't redraw at
 * once but schedule showRun. Control goes the other way in run(), which takes a press of the
 * button to ExportModel, asking for a folder first unless the target is the archive.
 */
#include "TessarinUI/Export/ExportRunBar.h"

#include "TessarinUI/Export/ExportControls.h"
#include "TessarinUI/Export/ExportWindowState.h"
#include "TessarinUI/Kit/Animation.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/KeysThroughDisable.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/OncePerTurn.h"
#include "TessarinUI/Model/ShowInFiles.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Subscription.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

namespace tessarin {

namespace {

// These signal colours are fixed and don't follow the theme. Red marks a summary with objects left
// out, amber an embargo or an outcome with failures, green an outcome without any.
const QColor kRunBarRed(0xFF, 0x45, 0x3A);
const QColor kRunBarAmber(0xFF, 0x9F, 0x0A);
const QColor kRunBarGreen(0x30, 0xD1, 0x58);

const QString runProgressBarName = QStringLiteral("runProgressBar");

} // namespace

// The run's share done: a capsule over the whole width, filled from the leading edge, easing out
// from the share it was drawing to the share of each new report.
class RunProgressBar : public QWidget {
public:
    RunProgressBar(const Theme& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
        setObjectName(runProgressBarName);
        setFixedHeight(8);
    }
    // Works with three values: fraction_ is what is drawn now, target_ is the share last asked
    // for, and ease_ is the animation between them, null when none is alive.
    void setFraction(double fraction, bool eased) {
        // A repeated report of the same share must not restart an ease already on its way there,
        // or the bar would slow down with each repeat. With no ease alive, the call is skipped
        // only if the drawn share has arrived too.
        if (fraction == target_ && (ease_ || fraction == fraction_))
            return;
        target_ = fraction;
        // The old ease has to go before a new one starts, or both would write fraction_. The
        // QPointer turns null with the deletion, and deleting a null pointer does nothing.
        delete ease_;
        if (!eased || fraction_ == fraction) {
            fraction_ = fraction;
            update();
            return;
        }
        ease_ = new QVariantAnimation(this);
        // Begins at the drawn share, not at the old target: if the bar has got to 0.35 on its way
        // to 0.5 when 0.6 is reported, the new ease runs from 0.35 to 0.6 without a jump.
        ease_->setStartValue(fraction_);
        ease_->setEndValue(fraction);
        ease_->setDuration(200);
        ease_->setEasingCurve(QEasingCurve::OutCubic);
        connect(ease_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            fraction_ = value.toDouble();
            update();
        });
        // The animation deletes itself when done and the QPointer clears, so ease_ never dangles.
        ease_->start(QAbstractAnimation::DeleteWhenStopped);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme_.line);
        painter.drawRoundedRect(rect(), 4, 4);
        painter.setBrush(theme_.selected);
        // The filled part is never narrower than 8, twice the corner radius, so its rounded ends
        // stay whole. On a bar 300 wide a share of 0.01 would be 3 and is drawn as 8.
        painter.drawRoundedRect(QRectF(0, 0, std::max(8.0, width() * fraction_), height()), 4, 4);
    }

public:
    // The share on screen, which lags behind the last report while an ease runs.
    double shown() const { return fraction_; }

private:
    double fraction_ = 0;
    double target_ = 0;
    QPointer<QVariantAnimation> ease_;
    const Theme& theme_;
};

namespace {

// The run button: an outlined box of at least 180 by 40 with the icon and the label.
class RunButton : public QPushButton {
public:
    RunButton(const Theme& theme, QWidget* parent) : QPushButton(parent), theme_(theme) {
        setFont(Fonts::system(14, QFont::DemiBold));
        setCursor(Qt::PointingHandCursor);
        setDefault(true);
        setAutoDefault(true);
        setMinimumSize(180, 40);
    }
    // Hides QWidget::show() by name, so showing the widget through a RunButton pointer needs the
    // base class named. The layout is told only when the title changes, since the size hint
    // depends on the text and not on the symbol.
    void show(const QString& symbol, const QString& title) {
        symbol_ = symbol;
        if (text() != title) {
            setText(title);
            updateGeometry();
        }
        update();
    }
    // The sum is the icon's 16, the gap of 8 and 40 for the two sides. A label 100 wide comes to
    // 164 and is raised to 180; one 200 wide gives 264.
    QSize sizeHint() const override {
        const int label = QFontMetrics(font()).horizontalAdvance(text());
        return {std::max(180, label + 16 + 8 + 40), 40};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool on = isEnabled();
        QColor border = on ? theme_.ink : theme_.line;
        if (on)
            border.setAlphaF(isDown() ? 0.8 : 0.45);
        painter.setPen(QPen(border, 1));
        painter.setBrush(underMouse() && on
                             ? QColor(theme_.ink.red(), theme_.ink.green(), theme_.ink.blue(), 14)
                             : QColor(Qt::transparent));
        // The half-pixel inset keeps the one-wide outline inside the widget, where its outer half
        // would otherwise be cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        const QColor ink = on ? theme_.ink : theme_.stone;
        const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
        const int total = 16 + 8 + textWidth;
        // Icon and label are centred as one block. In a button 180 wide with a label of 60, the
        // block is 84, so the icon starts at 48 and the text at 72.
        const int left = (width() - total) / 2;
        painter.drawPixmap(QRect(left, (height() - 16) / 2, 16, 16),
                           Symbols::pixmap(symbol_, 16, ink, devicePixelRatioF()));
        painter.setPen(ink);
        painter.setFont(font());
        painter.drawText(QRect(left + 24, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft,
                         text());
    }

private:
    QString symbol_;
    const Theme& theme_;
};

// The fixed size, two larger than the symbol, holds the place before a pixmap is set, so the text
// beside it doesn't shift.
QLabel* runBarSymbol(int size, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFixedSize(size + 2, size + 2);
    return label;
}

} // namespace

ExportRunBar::ExportRunBar(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), env_(env) {
    setObjectName(QStringLiteral("exportRunBar"));
    // Cancelling the dialog and accepting it without a folder both give an empty string, which
    // run() takes as a wish not to export.
    askForFolder = [](QWidget* over) {
        QFileDialog dialog(over, QStringLiteral("Export to"));
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Export Here"));
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                   ? dialog.selectedFiles().front()
                   : QString();
    };
    reveal = [this](const std::vector<QString>& files, const QString& folder) {
        showInFiles(model_, files, folder);
    };
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 12, 24, 12);
    // The widgets must exist before the first showRun, which writes to them without testing for
    // null.
    makeContent(outer);
    // Made before the subscriptions below, which are handed this object to schedule.
    updateSoon_ = new OncePerTurn(this, [this] { showRun(); });
    // The run's state, what it sends and where; the already pushed count is the archive card's.
    scheduleOnFields(updateSoon_, model_.part<ExportModel>(),
                     {ExportModel::Field::exportScope, ExportModel::Field::exportTarget,
                      ExportModel::Field::exportSendBlocked, ExportModel::Field::exportBusy,
                      ExportModel::Field::exportProgress, ExportModel::Field::exportOutcome});
    scheduleOnFields(updateSoon_, model_.part<ArchiveModel>(),
                     {ArchiveModel::Field::archiveAccount, ArchiveModel::Field::archivePublish});
    scheduleOnFields(updateSoon_, model_.part<SortModel>(),
                     {SortModel::Field::cards, SortModel::Field::selection});
    // The first filling is done directly, so the bar has its texts before any field changes.
    showRun();
}

// Takes over the facts and asks for a redraw; the texts on screen stay as they were until showRun
// runs. While checking is true the run button is disabled.
void ExportRunBar::setFacts(std::vector<ExportItem> plan, std::map<qint64, QString> embargoes,
                            ExportReadiness readiness, bool checking) {
    plan_ = std::move(plan);
    embargoes_ = std::move(embargoes);
    readiness_ = std::move(readiness);
    checking_ = checking;
    updateSoon_->schedule();
}

// Works out the two summary lines and whether the run may start. The ids are first settled from
// the plan, then those left out are taken away, and the rest is counted. With three planned
// objects of which one is left out, and the other two bringing three angles and one attachment,
// the first line counts two objects, three angles and one attachment.
ExportRunBar::Summary ExportRunBar::summarize(const std::vector<qint64>& exportIDs,
                                              const std::vector<ExportItem>& plan,
                                              const ExportReadiness& readiness, ExportTarget target,
                                              bool sendBlocked, bool archivePublish, bool checking, bool busy,
                                              std::optional<bool> accountCanPush) {
    const std::set<qint64> leftOut = readiness.leftOut(sendBlocked);
    std::vector<qint64> listed;
    for (const ExportItem& item : plan)
        listed.push_back(item.id);
    // Without a plan the chosen ids stand in, so the line can count objects already. Angles and
    // attachments are known only from the plan and go unmentioned then.
    if (plan.empty())
        listed = exportIDs;
    std::set<qint64> sending;
    for (qint64 id : listed)
        if (!leftOut.count(id))
            sending.insert(id);
    // Counts over the list and not the set, so an id listed twice counts twice. The set serves
    // only to look up which planned objects are going.
    qint64 sendingCount = 0;
    for (qint64 id : listed)
        sendingCount += leftOut.count(id) ? 0 : 1;
    qint64 angles = 0;
    qint64 attachments = 0;
    for (const ExportItem& item : plan)
        if (sending.count(item.id)) {
            // Angles are not counted for the archive, while attachments are counted for every
            // target.
            angles += target == ExportTarget::archive ? 0 : qint64(item.angles.size());
            attachments += qint64(item.attachments.size());
        }
    const bool archive = target == ExportTarget::archive;
    // An unknown account counts as one that may not push, so the archive is barred until an
    // account that can push is there. Other targets ignore the account.
    const bool barred = archive && !accountCanPush.value_or(false);

    Summary summary;
    summary.first = exportWindow::counted(sendingCount, "object");
    QStringList with;
    if (angles >= 1)
        with << exportWindow::counted(angles, "angle");
    if (attachments >= 1)
        with << exportWindow::counted(attachments, "attachment");
    if (!with.isEmpty())
        summary.first += " with " + with.join(" and ");
    summary.first +=
        archive ? QString(" to the TESSARIN archive, ") + (archivePublish ? "published" : "as drafts")
                : " as " + exportTarget::shortName(target);
    // The check comes before the left-out words: while it runs, its text stands in the second line
    // even if some objects are already known to stay behind.
    if (checking) {
        summary.second = QStringLiteral("Checking the objects…");
    } else if (!leftOut.empty()) {
        QStringList words;
        // Only reasons in the blocked state are named; the number in front comes from the set of
        // left-out ids, not from adding up reasons.
        for (const ExportReadiness::Reason& reason : readiness.reasons)
            if (reason.state == ExportReadiness::State::blocked)
                words << reason.words;
        summary.second = QString::number(leftOut.size()) + " left out: " + words.join(", ");
    } else {
        summary.second = archive ? QStringLiteral("Nothing is read back; the archive keeps what it is sent.")
                                 : QStringLiteral("To a folder you choose. The originals are never changed.");
    }
    summary.warning = !leftOut.empty();
    // Any one of four things stops the run: nothing left to send, a run under way, a barred
    // archive, or a check not finished.
    summary.runDisabled = sendingCount == 0 || busy || barred || checking;
    return summary;
}

// The publish setting changes the title only for the archive, and only while nothing is being
// pushed.
QString ExportRunBar::runTitle(ExportTarget target, bool busy, bool archivePublish) {
    if (target == ExportTarget::archive)
        return busy             ? QStringLiteral("Pushing…")
               : archivePublish ? QStringLiteral("Publish")
                                : QStringLiteral("Push as Drafts");
    return busy ? QStringLiteral("Exporting…") : QStringLiteral("Export…");
}

// An empty result means that there is no embargo, and showRun hides the box on it. One object
// reads "1 object is under embargo until" and the day; three read "3 objects are under embargo —
// the last until" and the latest day.
QString ExportRunBar::embargoWarning(const std::map<qint64, QString>& embargoes, ExportTarget target,
                                     bool archivePublish) {
    if (embargoes.empty())
        return {};
    QString last;
    // The days are compared as text, which finds the latest only if they are written year first
    // with padded months and days. The empty starting value sorts before any day.
    for (const auto& [id, day] : embargoes)
        last = std::max(last, day);
    const bool one = embargoes.size() == 1;
    const QString subject =
        one ? QStringLiteral("1 object is") : QString::number(embargoes.size()) + " objects are";
    const QString until = one ? "until " + last : "— the last until " + last;
    QString consequence;
    // The archive with publishing has to be tested before the archive alone, or the sentence about
    // drafts would cover both.
    if (target == ExportTarget::europeana)
        consequence = QStringLiteral("They are left out of this export; the report says so.");
    else if (target == ExportTarget::archive && archivePublish)
        consequence =
            QStringLiteral("They are published, but the archive keeps them hidden from the public to the "
                           "end of the embargo and shows them by itself the day after.");
    else if (target == ExportTarget::archive)
        consequence = QStringLiteral(
            "They go to the archive as drafts; published later, they stay hidden to the end of the embargo.");
    else
        consequence = QStringLiteral(
            "This export is not held back by it: the files are yours, but keep them to yourself until then.");
    return subject + " under embargo " + until + ". " + consequence;
}

// Adds the share of the current object to the finished ones: 3 done of 8 with half of the next
// gives 3.5 / 8 = 0.4375, shown as 44 %. A total of zero counts as finished and avoids the
// division. The clamp and the upper limit keep the bar within its width if a report overshoots,
// such as 8 done of 8 with a part still set.
double ExportRunBar::progressFraction(const ExportProgress& progress) {
    if (progress.total == 0)
        return 1;
    const double part = std::clamp(progress.part, 0.0, 1.0);
    return std::min(1.0, (double(progress.done) + part) / double(progress.total));
}

// Names the object being worked on, so it is one more than those done: 2 done of 5 gives "Object 3
// of 5". After the last one the limit keeps it at "Object 5 of 5".
QString ExportRunBar::progressHead(const ExportProgress& progress) {
    if (progress.total <= 0)
        return QStringLiteral("Starting");
    return "Object " + QString::number(std::min(progress.done + 1, progress.total)) + " of " +
           QString::number(progress.total);
}

void ExportRunBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Theme& theme = env_.colors();
    painter.fillRect(rect(), theme.plate);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme.line, 0.5));
    // A line half a point thick, centred at 0.25, covers exactly the top half point and is not cut
    // at the edge.
    painter.drawLine(QPointF(0, 0.25), QPointF(width(), 0.25));
}

void ExportRunBar::run() {
    ExportModel& exporting = model_.part<ExportModel>();
    // The button is redrawn a turn later, so a second press can still reach here during a run.
    if (exporting.exportStep().exportBusy)
        return;
    // The archive takes no folder, so the run starts with an empty one and returns before the
    // dialog.
    if (exporting.exportStep().exportTarget == ExportTarget::archive) {
        exporting.runChosenExport(QString());
        return;
    }
    // Asked before the dialog opens, so that nobody picks a folder for a run that can't start.
    if (!exporting.readyToExport())
        return;
    const QString folder = askForFolder(window());
    if (!folder.isEmpty())
        exporting.runChosenExport(folder);
}

double ExportRunBar::progressShown() const {
    // isHidden tells whether the group itself was hidden, so the share is right even while the
    // window is not on screen, where isVisible would be false.
    return progress_->isHidden() ? 0 : bar_->shown();
}

void ExportRunBar::makeContent(QVBoxLayout* column) {
    const Theme& theme = env_.colors();
    column->setSpacing(8);
    auto* mainRow = new QHBoxLayout();
    auto* lines = new QVBoxLayout();
    lines->setSpacing(2);
    first_ = exportText::make(QString(), 14, theme, &Theme::ink, this, QFont::DemiBold);
    lines->addWidget(first_);
    second_ = exportText::make(QString(), 11, theme.stone, this);
    // The colour depends on the warning as well as the theme, so restyle is given a function that
    // chooses it again, where the other labels name a theme colour.
    restyle(second_, [this] { showSecondColor(); });
    lines->addWidget(second_);
    mainRow->addLayout(lines, 1);
    run_ = new RunButton(theme, this);
    connect(run_, &QPushButton::clicked, this, &ExportRunBar::run);
    mainRow->addWidget(run_);
    column->addLayout(mainRow);

    embargo_ = new QWidget(this);
    embargo_->setObjectName(QStringLiteral("embargoBox"));
    QColor ground = kRunBarAmber;
    ground.setAlphaF(0.12);
    // The id in the selector limits the ground to the box; without it the labels inside would take
    // it too. Qt's style sheets read a whole-number alpha on a scale to 255, as alpha() gives it:
    // 0.12 becomes 31.
    embargo_->setStyleSheet(
        QStringLiteral("#embargoBox { background: rgba(%1,%2,%3,%4); border-radius: 6px; }")
            .arg(ground.red())
            .arg(ground.green())
            .arg(ground.blue())
            .arg(ground.alpha()));
    auto* row = new QHBoxLayout(embargo_);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(8);
    QLabel* lock = runBarSymbol(12, embargo_);
    lock->setPixmap(Symbols::pixmap("lock.fill", 12, kRunBarAmber, devicePixelRatioF()));
    row->addWidget(lock, 0, Qt::AlignTop);
    embargoText_ = exportText::make(QString(), 12, theme, &Theme::ink, embargo_);
    row->addWidget(embargoText_, 1);
    column->addWidget(embargo_);
    account_ = exportText::make(QString(), 11, theme, &Theme::stone, this);
    column->addWidget(account_);

    // Progress and outcome each sit in a widget of their own, so showRun can show or hide a whole
    // group with one call.
    progress_ = new QWidget(this);
    auto* progress = new QVBoxLayout(progress_);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(8);
    auto* head = new QHBoxLayout();
    progressHead_ = exportText::make(QString(), 12, theme, &Theme::ink, progress_, QFont::DemiBold, true);
    head->addWidget(progressHead_);
    progressFile_ = new MiddleCutLine(QString(), 12, theme.muted, progress_);
    restyle(progressFile_, [line = progressFile_, &theme] { line->setColor(theme.muted); });
    head->addWidget(progressFile_, 1);
    progressShare_ = exportText::make(QString(), 12, theme, &Theme::ink, progress_, QFont::DemiBold, true);
    head->addWidget(progressShare_);
    progress->addLayout(head);
    bar_ = new RunProgressBar(theme, progress_);
    progress->addWidget(bar_);
    progressStep_ = exportText::make(QString(), 11, theme, &Theme::stone, progress_);
    progress->addWidget(progressStep_);
    column->addWidget(progress_);

    outcome_ = new QWidget(this);
    auto* outcome = new QHBoxLayout(outcome_);
    outcome->setContentsMargins(0, 0, 0, 0);
    outcome->setSpacing(8);
    outcomeMark_ = runBarSymbol(14, outcome_);
    outcome->addWidget(outcomeMark_);
    outcomeText_ = exportText::make(QString(), 12, theme, &Theme::ink, outcome_);
    outcome->addWidget(outcomeText_, 1);
    reveal_ = new QPushButton(QStringLiteral("Show in Files"), outcome_);
    reveal_->setFont(Fonts::system(12));
    // The outcome is read at the press and not captured, since the button outlives many runs. The
    // folder is tested because an outcome may come without one.
    connect(reveal_, &QPushButton::clicked, this, [this] {
        const std::optional<ExportOutcome>& now = model_.part<ExportModel>().exportStep().exportOutcome;
        if (now && now->folder)
            reveal(now->files, *now->folder);
    });
    outcome->addWidget(reveal_);
    column->addWidget(outcome_);
}

// A warning in red, else in the theme's stone.
void ExportRunBar::showSecondColor() {
    exportText::setColor(second_, secondWarns_ ? kRunBarRed : env_.colors().stone);
}

// Refills the bar from the current state. It never adds widgets, only sets texts, colours and
// visibility, so it can run as often as it is scheduled.
void ExportRunBar::showRun() {
    const ExportModel& exporting = model_.part<ExportModel>();
    const ExportStepState& state = exporting.exportStep();
    const ArchiveModel& archive = model_.part<ArchiveModel>();
    const ExportTarget target = state.exportTarget;
    const std::optional<ArchiveAccount>& account = archive.archiveAccount();
    // No account and an account that can't push are handed on as different values. summarize
    // treats them alike, but the account line further down tells them apart.
    const Summary summary = summarize(
        exporting.exportIDs(), plan_, readiness_, target, state.exportSendBlocked, archive.archivePublish(),
        checking_, state.exportBusy, account ? std::optional<bool>(account->canPush) : std::nullopt);

    first_->setText(summary.first);
    second_->setText(summary.second);
    secondWarns_ = summary.warning;
    showSecondColor();
    // The cast holds because makeContent puts nothing but a RunButton into run_. It is needed
    // because that class is local to this source and the member has the general button type.
    static_cast<RunButton*>(run_)->show(target == ExportTarget::archive ? "icloud.and.arrow.up"
                                                                        : "square.and.arrow.up",
                                        runTitle(target, state.exportBusy, archive.archivePublish()));
    setEnabledKeepingKeys(run_, !summary.runDisabled);

    const QString warning = embargoWarning(embargoes_, target, archive.archivePublish());
    embargoText_->setText(warning);
    embargo_->setVisible(!warning.isEmpty());
    account_->setVisible(target == ExportTarget::archive && (!account || !account->canPush));
    account_->setText(!account ? QStringLiteral("Sign in to TESSARIN under Export as to push.")
                               : QStringLiteral("This account cannot push into the archive."));

    const std::optional<ExportProgress>& progress = state.exportProgress;
    progress_->setVisible(progress.has_value());
    if (progress) {
        progressHead_->setText(progressHead(*progress));
        // Without a file the empty line keeps the share at the right edge.
        progressFile_->setText(progress->filename);
        const double fraction = progressFraction(*progress);
        progressShare_->setText(QString::number(std::lround(fraction * 100)) + " %");
        // A new run starts its bar from nothing; each report eases on from where the bar has got to.
        if (!barRunning_)
            bar_->setFraction(0, false);
        // In a snapshot, or with animation off, the bar jumps straight to the share, so what is
        // drawn doesn't depend on the moment.
        bar_->setFraction(fraction, !env_.isSnapshot && Animation::enabled());
        progressStep_->setText(progress->step);
    }
    // Must come after the progress block, whose test needs the value of the previous redraw. Set
    // earlier, it would already be true on a run's first report, and the bar would ease back from
    // where the last run ended.
    barRunning_ = progress.has_value();

    const std::optional<ExportOutcome>& outcome = state.exportOutcome;
    // An outcome still held from an earlier run stays out of sight while a new one reports
    // progress.
    outcome_->setVisible(outcome && !progress);
    if (outcome && !progress) {
        // A single failure is enough to turn the green mark into the amber one.
        outcomeMark_->setPixmap(
            outcome->failed <= 0
                ? Symbols::pixmap("checkmark.circle.fill", 14, kRunBarGreen, devicePixelRatioF())
                : Symbols::pixmap("exclamationmark.triangle.fill", 14, kRunBarAmber, devicePixelRatioF()));
        outcomeText_->setText(outcome->text);
        // Without a folder there is nothing to show, so the button goes, in line with the test
        // made when it is pressed.
        reveal_->setVisible(outcome->folder.has_value());
    }
}

} // namespace tessarin
