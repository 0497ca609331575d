/*
 * Builds the camera column's widgets in the constructor and afterwards changes only their texts,
 * visibility and fading to match the capture model. refresh switches between the connect card and
 * the phone block by whether a device is paired, then showFacts fills the fact rows, the locks and
 * the details. A timer repeats the stall check, because missing frames bring no event of their
 * own. Clicks go back to the capture model, except for the details disclosure, which is kept in
 * the stored preferences.
 */
#include "TessarinUI/Capture/CaptureCameraColumn.h"

#include "TessarinCore/Capture/CaptureProtocol/CaptureProtocol.h"
#include "TessarinCore/Capture/CaptureProtocol/DesktopMessages.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Capture/CaptureFacts.h"
#include "TessarinUI/Capture/ColumnScroll.h"
#include "TessarinUI/Capture/ColumnTitles.h"
#include "TessarinUI/Capture/LockButton.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Hint.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"
#include "TessarinUI/Model/StoredPreferences.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace tessarin {

namespace {

// The colour is named by a pointer to a Theme member instead of a value, so restylePalette gets
// the theme and the place to read it from. Text wraps by default; callers that need a single line
// switch that off.
QLabel* cameraText(const QString& text, const QFont& font, const Theme& theme, QColor Theme::*color,
                   QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setWordWrap(true);
    restylePalette(label, QPalette::WindowText, theme, color);
    // Inside a button a label would take the button's text role.
    label->setForegroundRole(QPalette::WindowText);
    return label;
}

// Faded while no phone is paired.
void dim(QWidget* widget, bool paired) {
    // The effect is made once per widget and found again on later calls, so repeated refreshes do
    // not pile up effects. The widget owns it.
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!fade) {
        fade = new QGraphicsOpacityEffect(widget);
        fade->setOpacity(0.35);
        widget->setGraphicsEffect(fade);
    }
    // A disabled effect lets the widget draw at full strength, so pairing only toggles the effect
    // and leaves its opacity at 0.35.
    fade->setEnabled(!paired);
}

// The connect card's outline: ink at 45 % inside a rounded rectangle, no fill.
class CardOutline : public QWidget {
public:
    // The theme is held by reference and read at each paint, so it must outlive the widget.
    CardOutline(const Theme& theme, QWidget* parent) : QWidget(parent), theme_(theme) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A copy, so the lower alpha stays out of the shared theme.
        QColor line = theme_.ink;
        line.setAlphaF(0.45);
        painter.setPen(QPen(line, 1));
        // Inset by half a unit, because the pen is centred on the path: without it the outer half
        // of the line would be cut off at the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }

private:
    const Theme& theme_;
};

// One fact: label, value, and a chevron when a click changes it.
class FactRow : public QAbstractButton {
public:
    FactRow(const QString& label, const Theme& theme, bool isSnapshot, QWidget* parent)
        : QAbstractButton(parent), theme_(theme) {
        // The label is set once up front because showFacts uses it as the key to find this row's
        // fact.
        fact_.label = label;
        setFixedHeight(27);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(label);
        setFocusPolicy(Qt::NoFocus);
        // The action is looked up at the click, so setFact can replace it without a new
        // connection. A row without an action ignores clicks.
        connect(this, &QAbstractButton::clicked, this, [this] {
            if (fact_.act)
                fact_.act();
        });
        // Attached with no text yet, so that setFact has a tooltip to fill through Tooltip::of.
        Tooltip::attach(this, QString(), isSnapshot);
    }
    const CaptureFacts::Fact& fact() const { return fact_; }
    void setFact(const CaptureFacts::Fact& fact) {
        // Compared before the old fact is overwritten. Two actions cannot be compared, so only
        // their presence counts, which decides whether the chevron is drawn. A new help text alone
        // needs no repaint, as it appears only in the tooltip.
        const bool changed = fact.value != fact_.value || bool(fact.act) != bool(fact_.act);
        fact_ = fact;
        setCursor(fact_.act ? Qt::PointingHandCursor : Qt::ArrowCursor);
        Tooltip::of(this)->setText(fact_.help);
        if (changed)
            update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The hairline takes the lowest of the 27 units; the text is centred in the 26 above it.
        painter.fillRect(QRect(0, height() - 1, width(), 1), theme_.line);
        const QRect row = rect().adjusted(0, 0, 0, -1);
        painter.setFont(Fonts::system(12));
        painter.setPen(theme_.muted);
        painter.drawText(row, Qt::AlignVCenter | Qt::AlignLeft, fact_.label);
        const int chevronWidth = 8;
        if (fact_.act)
            painter.drawPixmap(width() - chevronWidth, (height() - chevronWidth) / 2,
                               Symbols::pixmap(QStringLiteral("chevron.right"), chevronWidth, theme_.stone,
                                               devicePixelRatioF()));
        painter.setFont(Fonts::system(12, QFont::DemiBold));
        painter.setPen(theme_.ink);
        // The value ends 14 units (8 for the chevron, 6 for the gap) before the right edge even
        // when there is no chevron, so values line up from row to row.
        painter.drawText(row.adjusted(0, 0, -(chevronWidth + 6), 0), Qt::AlignVCenter | Qt::AlignRight,
                         fact_.value);
    }

private:
    CaptureFacts::Fact fact_;
    const Theme& theme_;
};

// A button whose face is its child widgets; the whole rectangle takes clicks.
class PlainButton : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;

protected:
    // QAbstractButton leaves paintEvent pure virtual, so an empty body is needed for a button that
    // draws nothing itself.
    void paintEvent(QPaintEvent*) override {}
};

// The text takes all the stretch and the number none, so wrapped lines stay beside the number
// instead of running under it. The text label must be created last, because connectCard finds it
// by that order.
QWidget* connectStep(int number, const QString& text, const Theme& theme, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* figure = cameraText(QString::number(number) + '.', Fonts::system(12, QFont::DemiBold), theme,
                              &Theme::ink, row);
    figure->setWordWrap(false);
    figure->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    layout->addWidget(figure, 0, Qt::AlignTop);
    layout->addWidget(cameraText(text, Fonts::system(12), theme, &Theme::muted, row), 1);
    return row;
}

} // namespace

// Holds whether the camera details are open; a missing value counts as closed.
const QString CaptureCameraColumn::detailsKey = QStringLiteral("capture.details");

// These labels are also lookup keys and must match the labels of CaptureFacts exactly, or the row
// stays hidden. Their order is the order on screen, and facts not listed here go under the
// details.
const QStringList& CaptureCameraColumn::primary() {
    static const QStringList labels{QStringLiteral("Lens"), QStringLiteral("Aperture"),
                                    QStringLiteral("Shutter"), QStringLiteral("ISO"),
                                    QStringLiteral("White balance")};
    return labels;
}

bool CaptureCameraColumn::stalled(const std::optional<QDateTime>& lastFrame, const QDateTime& now) {
    // Exactly 4000 ms is not yet a stall, 4001 ms is. Without any frame the result is false, as
    // the phone block has its own line for a viewfinder that has not started.
    return lastFrame && lastFrame->msecsTo(now) > 4000;
}

CaptureCameraColumn::CaptureCameraColumn(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), capture_(model.part<CaptureModel>()), env_(env),
      stallTimer_(new QTimer(this)) {
    setObjectName(QStringLiteral("cameraColumn"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const Theme& theme = env_.colors();
    content_ = new QWidget;
    content_->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(makeColumnTitle(QStringLiteral("Camera"), theme, content_));
    column->addWidget(connectCard(content_));
    column->addWidget(phoneBlock(content_));
    unanswered_ = makeHint(QString(), theme, Theme::danger, content_);
    column->addWidget(unanswered_);
    lastError_ = makeHint(QString(), theme, Theme::danger, content_);
    column->addWidget(lastError_);
    primaryFacts_ = new QWidget(content_);
    auto* primaryRows = new QVBoxLayout(primaryFacts_);
    primaryRows->setContentsMargins(0, 0, 0, 0);
    primaryRows->setSpacing(0);
    for (const QString& label : primary()) {
        // Each primary label gets its row whether or not a fact exists for it yet; showFacts hides
        // the rows without one.
        primaryRows_.push_back(new FactRow(label, theme, env_.isSnapshot, primaryFacts_));
        primaryRows->addWidget(primaryRows_.back());
    }
    column->addWidget(primaryFacts_);
    column->addWidget(locks(content_));
    column->addWidget(details(content_));
    previewHint_ = makeHint(
        QStringLiteral(
            "The live view is a downscaled preview from the phone — not the file that will be saved."),
        theme, std::nullopt, content_);
    column->addWidget(previewHint_);
    stallHint_ = makeHint(QStringLiteral("The viewfinder has stalled."), theme, Theme::danger, content_);
    column->addWidget(stallHint_);
    column->addStretch(1);
    placeColumnContent(*layout, content_, env.isSnapshot);
    // Checked once a second, so the hint appears roughly four to five seconds after the last
    // frame.
    stallTimer_->setInterval(1000);
    connect(stallTimer_, &QTimer::timeout, this, [this] { checkStall(); });
    // Must come last: refresh touches the widgets of every block built above.
    refresh();
}

void CaptureCameraColumn::refresh() {
    const CaptureStepState& state = capture_.capture();
    const Capture::State& link = state.captureState;
    const bool paired = link.device.has_value();
    card_->setVisible(!paired);
    phone_->setVisible(paired);
    // showPhone dereferences the device, so it may run only when one is paired.
    if (paired)
        showPhone();
    else
        showConnectCard();
    unanswered_->setText(QString::number(link.unansweredCodes) +
                         QStringLiteral(" pairing codes shown here in the last hour went unanswered. If "
                                        "that was not you, something on this network is trying to pair."));
    // Shown from two codes on, which also suits the plural wording.
    unanswered_->setVisible(link.unansweredCodes >= 2);
    lastError_->setText(link.lastError.value_or(QString()));
    lastError_->setVisible(link.lastError.has_value());
    showFacts(paired);
    previewHint_->setVisible(paired);
    // Starting a running timer begins its second anew, so frequent refreshes can hold the timeout
    // back; the check at the end of refresh covers that case. Snapshots run no timer, so they do
    // not change by themselves.
    if (paired && !env_.isSnapshot)
        stallTimer_->start();
    else
        stallTimer_->stop();
    checkStall();
}

void CaptureCameraColumn::checkStall() {
    // Reads the state afresh, since the timer calls this between refreshes. The device test hides
    // the hint after unpairing, even if the time of the last frame is still set.
    stallHint_->setVisible(capture_.capture().captureState.device.has_value() &&
                           stalled(capture_.capture().captureLastFrame, QDateTime::currentDateTimeUtc()));
}

// Stacks three forms in one card: the failure, the approval question and the connection steps.
// showConnectCard shows exactly one of them, and hidden forms take no room in the layout.
QWidget* CaptureCameraColumn::connectCard(QWidget* parent) {
    const Theme& theme = env_.colors();
    auto* card = new CardOutline(theme, parent);
    card_ = card;
    card->setObjectName(QStringLiteral("connectCard"));
    auto* forms = new QVBoxLayout(card);
    forms->setContentsMargins(12, 12, 12, 12);
    forms->setSpacing(0);
    const QFont heading = Fonts::system(13, QFont::DemiBold);
    // Makes an empty form, adds it to the card and returns both the box, used to show or hide it,
    // and its layout, used to fill it.
    const auto form = [&] {
        auto* box = new QWidget(card);
        auto* rows = new QVBoxLayout(box);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(8);
        forms->addWidget(box);
        return std::pair(box, rows);
    };

    auto [failed, failedRows] = form();
    failed_ = failed;
    failedRows->addWidget(
        cameraText(QStringLiteral("The listener could not start."), heading, theme, &Theme::ink, failed));
    failure_ = makeHint(QString(), theme, Theme::danger, failed);
    failedRows->addWidget(failure_);

    auto [asking, askingRows] = form();
    asking_ = asking;
    asker_ = cameraText(QString(), heading, theme, &Theme::ink, asking);
    askingRows->addWidget(asker_);
    askingRows->addWidget(
        makeHint(QStringLiteral("Allow it only if that is the phone in your hand: any device "
                                "on this network can type these digits."),
                 theme, std::nullopt, asking));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addWidget(new SheetButton(
        QStringLiteral("Allow this phone"), true, theme, [this] { capture_.allowPhone(); }, asking));
    buttons->addWidget(new SheetButton(
        QStringLiteral("Refuse"), false, theme, [this] { capture_.refusePhone(); }, asking));
    buttons->addStretch(1);
    askingRows->addLayout(buttons);

    auto [steps, stepRows] = form();
    steps_ = steps;
    stepRows->addWidget(
        cameraText(QStringLiteral("Connect your iPhone"), heading, theme, &Theme::ink, steps));
    stepRows->addWidget(
        connectStep(1, QStringLiteral("Open TESSARIN for iPhone on the phone"), theme, steps));
    QWidget* second = connectStep(2, QString(), theme, steps);
    // connectStep creates the number label before the text label, so the last one found is the
    // text that showConnectCard rewrites. Another label added after it would be picked instead.
    secondStep_ = second->findChildren<QLabel*>().back();
    stepRows->addWidget(second);
    // Without the announcement the phone cannot find this computer by itself: say how to reach it.
    announcement_ = makeHint(QString(), theme, std::nullopt, steps);
    stepRows->addWidget(announcement_);
    // Groups the third step with its digits, so both vanish together while there is no code.
    codeStep_ = new QWidget(steps);
    auto* codeRows = new QVBoxLayout(codeStep_);
    codeRows->setContentsMargins(0, 0, 0, 0);
    codeRows->setSpacing(2);
    codeRows->addWidget(connectStep(3, QStringLiteral("Type this code on the phone:"), theme, codeStep_));
    QFont digits = Fonts::system(26, QFont::DemiBold);
    digits.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    code_ = cameraText(QString(), digits, theme, &Theme::ink, codeStep_);
    code_->setObjectName(QStringLiteral("pairingCode"));
    code_->setAlignment(Qt::AlignCenter);
    codeRows->addWidget(code_);
    stepRows->addWidget(codeStep_);
    looking_ = makeHint(QString(), theme, std::nullopt, steps);
    stepRows->addWidget(looking_);
    return card;
}

void CaptureCameraColumn::showConnectCard() {
    const Capture::State& link = capture_.capture().captureState;
    // An error wins over a waiting phone, and a waiting phone over the steps. With both an error
    // and a phone awaiting approval, only the failure form is visible.
    failed_->setVisible(link.error.has_value());
    failure_->setText(link.error.value_or(QString()));
    asking_->setVisible(!link.error && link.awaitingApproval);
    // The name can be read only while a phone waits; otherwise the old text stays in the hidden
    // form.
    if (link.awaitingApproval)
        asker_->setText(QStringLiteral("“%1” typed the code.").arg(link.awaitingApproval->deviceName));
    steps_->setVisible(!link.error && !link.awaitingApproval);
    secondStep_->setText(link.cableAttached
                             ? QStringLiteral("It connects through the cable, with or without a network")
                             : QStringLiteral("Same Wi-Fi as this computer, or the cable"));
    announcement_->setText(link.announcement.value_or(QString()));
    // Needs both a text and a running listener, so no way of reaching this computer is offered
    // while nothing listens.
    announcement_->setVisible(link.announcement && link.running);
    // The code step and the line in looking_ exclude each other: with a code the digits show,
    // without one the line says whether the listener is running.
    codeStep_->setVisible(link.code.has_value());
    code_->setText(link.code ? formatPairingCode(*link.code) : QString());
    looking_->setText(link.running ? QStringLiteral("Looking for the phone…")
                                   : QStringLiteral("The listener is off."));
    looking_->setVisible(!link.code);
}

QWidget* CaptureCameraColumn::phoneBlock(QWidget* parent) {
    const Theme& theme = env_.colors();
    phone_ = new QWidget(parent);
    phone_->setObjectName(QStringLiteral("phoneBlock"));
    auto* rows = new QVBoxLayout(phone_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(3);

    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(7);
    auto* dot = new QLabel(phone_);
    // Sized in device pixels, 16 × 16 at a ratio of 2. Setting the ratio before painting lets the
    // circle below be drawn in 8 × 8 logical units and stay sharp.
    QPixmap disc(QSize(8, 8) * devicePixelRatioF());
    disc.setDevicePixelRatio(devicePixelRatioF());
    // A new pixmap has undefined contents, so it is cleared before the disc is drawn.
    disc.fill(Qt::transparent);
    {
        // The block ends the painter before the pixmap is handed to the label.
        QPainter painter(&disc);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::ok);
        painter.drawEllipse(QRectF(0, 0, 8, 8));
    }
    dot->setPixmap(disc);
    nameRow->addWidget(dot);
    phoneName_ = cameraText(QString(), Fonts::system(13, QFont::DemiBold), theme, &Theme::ink, phone_);
    // Keeps the device name on one line beside the dot.
    phoneName_->setWordWrap(false);
    nameRow->addWidget(phoneName_, 1);
    rows->addLayout(nameRow);
    phoneLine_ = makeHint(QString(), theme, std::nullopt, phone_);
    rows->addWidget(phoneLine_);
    reconnected_ = makeHint(QStringLiteral("Reconnected — it had already answered a code."), theme,
                            std::nullopt, phone_);
    rows->addWidget(reconnected_);
    noRaw_ = makeHint(QStringLiteral("This phone cannot write raw."), theme, Theme::danger, phone_);
    rows->addWidget(noRaw_);
    waitingForView_ = makeHint(QStringLiteral("Waiting for the viewfinder…"), theme, std::nullopt, phone_);
    rows->addWidget(waitingForView_);
    auto* unpair = new TextLink(QStringLiteral("Unpair"), 11, theme, phone_);
    Tooltip::attach(unpair,
                    QStringLiteral("Forgets this phone: it has to pair again, with a code, to come back."),
                    env_.isSnapshot);
    connect(unpair, &QAbstractButton::clicked, this, [this] { capture_.unpairPhone(); });
    rows->addWidget(unpair);
    return phone_;
}

// Requires a paired device. Fills the block's texts from the current state; refresh shows or hides
// the block itself.
void CaptureCameraColumn::showPhone() {
    const CaptureStepState& state = capture_.capture();
    const Capture::State& link = state.captureState;
    const Capture::Device& device = *link.device;
    phoneName_->setText(device.deviceName);
    QStringList line;
    // The model is optional: with one the line reads “model · Cable”, without one just “Cable”.
    if (device.model)
        line << *device.model;
    line << (link.transport == Capture::Transport::cable ? QStringLiteral("Cable") : QStringLiteral("Wi-Fi"));
    phoneLine_->setText(line.join(QStringLiteral(" · ")));
    reconnected_->setVisible(link.reconnected);
    // Warns only when the phone has sent its list of formats and raw is not in it. A phone that
    // has sent no list gets no warning.
    noRaw_->setVisible(device.formats && std::find(device.formats->begin(), device.formats->end(),
                                                   CaptureFormat::raw) == device.formats->end());
    // Gives way as soon as the state holds a preview picture.
    waitingForView_->setVisible(!state.capturePreview);
}

QWidget* CaptureCameraColumn::locks(QWidget* parent) {
    const Theme& theme = env_.colors();
    locks_ = new QWidget(parent);
    auto* layout = new QHBoxLayout(locks_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // What the phone reports now: a click asks for the other state.
    const auto facts = [this] { return capture_.capture().captureState.facts; };
    // Built without a caption; showFacts sets it together with the held state.
    exposureLock_ = new LockButton(QString(), false, theme, locks_);
    Tooltip::attach(
        exposureLock_,
        QStringLiteral("Hold exposure and white balance where the meter has them, so the next ten frames "
                       "match this one"),
        env_.isSnapshot);
    connect(exposureLock_, &QAbstractButton::clicked, this, [this, facts] {
        ControlMessage message;
        // No report, or a report without this field, counts as not held, so the click asks for the
        // lock. A reported true sends false. Only this one field of the message is set here, so
        // the focus request is left out of it.
        message.lockExposure = !(facts() && facts()->locked.value_or(false));
        capture_.cameraControl(message);
    });
    focusLock_ = new LockButton(QString(), false, theme, locks_);
    Tooltip::attach(
        focusLock_,
        QStringLiteral("Pin focus at the lens's near limit — the photographer then focuses by moving the "
                       "camera, and every object is shot from the same distance"),
        env_.isSnapshot);
    connect(focusLock_, &QAbstractButton::clicked, this, [this, facts] {
        ControlMessage message;
        // Works like the exposure request: focus reported as held sends false, anything else sends
        // true.
        message.lockFocusAtNearLimit = !(facts() && facts()->focusHeld.value_or(false));
        capture_.cameraControl(message);
    });
    LockButton::pair(*exposureLock_, *focusLock_);
    layout->addWidget(exposureLock_, 1);
    layout->addWidget(focusLock_, 1);
    return locks_;
}

QWidget* CaptureCameraColumn::details(QWidget* parent) {
    const Theme& theme = env_.colors();
    details_ = new QWidget(parent);
    auto* rows = new QVBoxLayout(details_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);

    auto* disclosure = new PlainButton(details_);
    disclosure->setObjectName(QStringLiteral("detailsDisclosure"));
    auto* disclosureRow = new QHBoxLayout(disclosure);
    disclosureRow->setContentsMargins(0, 0, 0, 0);
    disclosureRow->setSpacing(6);
    chevron_ = new QLabel(disclosure);
    // chevron_ is assigned before this callback is registered, because drawDetailsChevron writes
    // to it.
    restyle(chevron_, [this] { drawDetailsChevron(); });
    disclosureRow->addWidget(chevron_);
    disclosureRow->addWidget(
        cameraText(QStringLiteral("Camera details"), Fonts::system(12), theme, &Theme::ink, disclosure), 1);
    disclosure->setFixedHeight(26);
    disclosure->setCursor(Qt::PointingHandCursor);
    disclosure->setFocusPolicy(Qt::NoFocus);
    connect(disclosure, &QAbstractButton::clicked, this, [this] {
        // The new state is stored first, as showFacts and the chevron read it back from the
        // preferences. showFacts is then called directly, because a preference is not part of the
        // capture state that refresh reads.
        model_.defaults().setValue(detailsKey, !storedBool(model_.defaults(), detailsKey, false));
        showFacts(capture_.capture().captureState.device.has_value());
    });
    rows->addWidget(disclosure);
    // The set of detail rows is fixed here, from the labels delivered at construction and not
    // listed in primary. Later calls of showFacts only fill, show or hide them.
    for (const CaptureFacts::Fact& fact : CaptureFacts::facts(capture_))
        if (!primary().contains(fact.label)) {
            detailRows_.push_back(new FactRow(fact.label, theme, env_.isSnapshot, details_));
            rows->addWidget(detailRows_.back());
        }
    detailsSummary_ = makeHint(QString(), theme, std::nullopt, details_);
    detailsSummary_->setObjectName(QStringLiteral("detailsSummary"));
    rows->addWidget(detailsSummary_);
    return details_;
}

// Turned down while the details are open.
void CaptureCameraColumn::drawDetailsChevron() {
    QPixmap turned =
        Symbols::pixmap(QStringLiteral("chevron.right"), 9, env_.colors().ink, devicePixelRatioF());
    // A quarter turn clockwise makes the right-pointing chevron point down. A null pixmap is left
    // as it is.
    if (storedBool(model_.defaults(), detailsKey, false) && !turned.isNull())
        turned = turned.transformed(QTransform().rotate(90), Qt::SmoothTransformation);
    chevron_->setPixmap(turned);
}

// Brings the rows, the locks and the details in line with the current facts. It runs on every
// refresh and after a click on the disclosure, so it must not depend on what was shown before.
void CaptureCameraColumn::showFacts(bool paired) {
    const std::vector<CaptureFacts::Fact> facts = CaptureFacts::facts(capture_);
    // Returns a pointer into the local list, valid only until this method ends; setFact copies
    // what it needs. An absent label gives null.
    const auto factOf = [&](const QString& label) -> const CaptureFacts::Fact* {
        for (const CaptureFacts::Fact& fact : facts)
            if (fact.label == label)
                return &fact;
        return nullptr;
    };
    for (QAbstractButton* each : primaryRows_) {
        // The lists hold the base type although only FactRow objects are put into them, which is
        // what makes this cast valid.
        auto* row = static_cast<FactRow*>(each);
        const CaptureFacts::Fact* fact = factOf(row->fact().label);
        row->setVisible(fact != nullptr);
        if (fact)
            row->setFact(*fact);
    }
    // The primary rows stay visible without a phone and are only faded.
    dim(primaryFacts_, paired);

    const auto& reported = capture_.capture().captureState.facts;
    // Without a report, or without the field in it, the lock shows as not held.
    const bool locked = reported && reported->locked.value_or(false);
    const bool focusHeld = reported && reported->focusHeld.value_or(false);
    exposureLock_->set(locked ? QStringLiteral("Exposure held") : QStringLiteral("Hold exposure"), locked);
    focusLock_->set(focusHeld ? QStringLiteral("Focus held") : QStringLiteral("Hold focus"), focusHeld);
    // Disabling the container disables both lock buttons, so no request goes out while no phone is
    // paired.
    locks_->setEnabled(paired);
    dim(locks_, paired);

    const bool open = storedBool(model_.defaults(), detailsKey, false);
    drawDetailsChevron();
    for (QAbstractButton* each : detailRows_) {
        auto* row = static_cast<FactRow*>(each);
        const CaptureFacts::Fact* fact = factOf(row->fact().label);
        // A row needs both open details and an existing fact. Its content is updated even while
        // closed.
        row->setVisible(open && fact);
        if (fact)
            row->setFact(*fact);
    }
    QStringList summary;
    // Absent facts are skipped: with megapixels and a file size but no bit depth, the line holds
    // two values and one dot between them.
    for (const QString& label :
         {QStringLiteral("Megapixels"), QStringLiteral("Bit depth"), QStringLiteral("File size")})
        if (const CaptureFacts::Fact* fact = factOf(label))
            summary << fact->value;
    detailsSummary_->setText(summary.join(QStringLiteral(" · ")));
    // The summary replaces the rows while they are closed, and is left out when no phone is
    // paired.
    detailsSummary_->setVisible(!open && paired);
    // Only faded, not disabled like the locks, so the details can still be opened without a phone.
    dim(details_, paired);
}

} // namespace tessarin
