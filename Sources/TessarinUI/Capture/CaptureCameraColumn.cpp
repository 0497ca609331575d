#include "TessarinUI/Capture/CaptureCameraColumn.h"

#include "TessarinCore/Capture/CaptureProtocol/CaptureProtocol.h"
#include "TessarinCore/Capture/CaptureProtocol/DesktopMessages.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Capture/CaptureFacts.h"
#include "TessarinUI/Capture/ColumnTitles.h"
#include "TessarinUI/Capture/LockButton.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Hint.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"
#include "TessarinUI/Model/StoredPreferences.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tessarin {

namespace {

QLabel* cameraText(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    // Inside a button a label would take the button's text role.
    label->setForegroundRole(QPalette::WindowText);
    return label;
}

void dim(QWidget* widget, bool paired) {
    if (paired)
        return;
    auto* fade = new QGraphicsOpacityEffect(widget);
    fade->setOpacity(0.35);
    widget->setGraphicsEffect(fade);
}

// The connect card's outline: ink at 45 % inside a rounded rectangle, no fill.
class CardOutline : public QWidget {
public:
    CardOutline(const Theme& theme, QWidget* parent) : QWidget(parent), theme_(theme) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor line = theme_.ink;
        line.setAlphaF(0.45);
        painter.setPen(QPen(line, 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }

private:
    const Theme& theme_;
};

// One fact: label, value, and a chevron when a click changes it.
class FactRow : public QAbstractButton {
public:
    FactRow(const CaptureFacts::Fact& fact, const Theme& theme, QWidget* parent)
        : QAbstractButton(parent), fact_(fact), theme_(theme) {
        setFixedHeight(27);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(fact.label);
        setFocusPolicy(Qt::NoFocus);
        if (fact_.act) {
            setCursor(Qt::PointingHandCursor);
            connect(this, &QAbstractButton::clicked, this, [act = fact_.act] { act(); });
        }
    }
    const CaptureFacts::Fact& fact() const { return fact_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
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
    void paintEvent(QPaintEvent*) override {}
};

QWidget* connectStep(int number, const QString& text, const Theme& theme, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* figure =
        cameraText(QString::number(number) + '.', Fonts::system(12, QFont::DemiBold), theme.ink, row);
    figure->setWordWrap(false);
    figure->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    layout->addWidget(figure, 0, Qt::AlignTop);
    layout->addWidget(cameraText(text, Fonts::system(12), theme.muted, row), 1);
    return row;
}

} // namespace

const QString CaptureCameraColumn::detailsKey = QStringLiteral("capture.details");

const QStringList& CaptureCameraColumn::primary() {
    static const QStringList labels{QStringLiteral("Lens"), QStringLiteral("Aperture"),
                                    QStringLiteral("Shutter"), QStringLiteral("ISO"),
                                    QStringLiteral("White balance")};
    return labels;
}

bool CaptureCameraColumn::stalled(const std::optional<QDateTime>& lastFrame, const QDateTime& now) {
    return lastFrame && lastFrame->msecsTo(now) > 4000;
}

CaptureCameraColumn::CaptureCameraColumn(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), capture_(model.part<CaptureModel>()), env_(env),
      stallTimer_(new QTimer(this)) {
    setObjectName(QStringLiteral("cameraColumn"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!env.isSnapshot) {
        scroll_ = new QScrollArea(this);
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setWidgetResizable(true);
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll_->viewport()->setAutoFillBackground(false);
        layout->addWidget(scroll_);
    }
    stallTimer_->setInterval(1000);
    connect(stallTimer_, &QTimer::timeout, this, [this] { checkStall(); });
    refresh();
}

void CaptureCameraColumn::refresh() {
    QWidget* built = build();
    if (scroll_) {
        const int at = scroll_->verticalScrollBar() ? scroll_->verticalScrollBar()->value() : 0;
        scroll_->setWidget(built); // deletes the previous content
        scroll_->verticalScrollBar()->setValue(at);
    } else {
        delete content_;
        layout()->addWidget(built);
    }
    content_ = built;
    const bool paired = capture_.capture().captureState.device.has_value();
    if (paired && !env_.isSnapshot)
        stallTimer_->start();
    else
        stallTimer_->stop();
    checkStall();
}

void CaptureCameraColumn::checkStall() {
    if (stallHint_)
        stallHint_->setVisible(stalled(capture_.capture().captureLastFrame, QDateTime::currentDateTimeUtc()));
}

QWidget* CaptureCameraColumn::build() {
    const Theme& theme = env_.colors();
    const CaptureStepState& state = capture_.capture();
    const Capture::State& link = state.captureState;
    const bool paired = link.device.has_value();

    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(makeColumnTitle(QStringLiteral("Camera"), theme, content));
    column->addWidget(paired ? phoneBlock(content) : connectCard(content));
    if (link.unansweredCodes >= 2)
        column->addWidget(
            makeHint(QString::number(link.unansweredCodes) +
                         QStringLiteral(" pairing codes shown here in the last hour went unanswered. If "
                                        "that was not you, something on this network is trying to pair."),
                     theme, Theme::danger, content));
    if (link.lastError)
        column->addWidget(makeHint(*link.lastError, theme, Theme::danger, content));

    const std::vector<CaptureFacts::Fact> facts = CaptureFacts::facts(capture_);
    auto* primaryFacts = new QWidget(content);
    auto* primaryRows = new QVBoxLayout(primaryFacts);
    primaryRows->setContentsMargins(0, 0, 0, 0);
    primaryRows->setSpacing(0);
    for (const QString& label : primary())
        for (const CaptureFacts::Fact& fact : facts)
            if (fact.label == label) {
                auto* row = new FactRow(fact, theme, primaryFacts);
                Tooltip::attach(row, fact.help, env_.isSnapshot);
                primaryRows->addWidget(row);
                break;
            }
    dim(primaryFacts, paired);
    column->addWidget(primaryFacts);
    column->addWidget(locks(content, paired));
    column->addWidget(details(content, paired));

    stallHint_ = nullptr;
    if (paired) {
        column->addWidget(makeHint(
            QStringLiteral(
                "The live view is a downscaled preview from the phone — not the file that will be saved."),
            theme, std::nullopt, content));
        stallHint_ = makeHint(QStringLiteral("The viewfinder has stalled."), theme, Theme::danger, content);
        column->addWidget(stallHint_);
    }
    column->addStretch(1);
    return content;
}

QWidget* CaptureCameraColumn::connectCard(QWidget* parent) {
    const Theme& theme = env_.colors();
    const Capture::State& link = capture_.capture().captureState;
    auto* card = new CardOutline(theme, parent);
    card->setObjectName(QStringLiteral("connectCard"));
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(12, 12, 12, 12);
    rows->setSpacing(8);
    const QFont heading = Fonts::system(13, QFont::DemiBold);
    if (link.error) {
        rows->addWidget(
            cameraText(QStringLiteral("The listener could not start."), heading, theme.ink, card));
        rows->addWidget(makeHint(*link.error, theme, Theme::danger, card));
    } else if (link.awaitingApproval) {
        rows->addWidget(
            cameraText(QStringLiteral("“%1” typed the code.").arg(link.awaitingApproval->deviceName), heading,
                       theme.ink, card));
        rows->addWidget(
            makeHint(QStringLiteral("Allow it only if that is the phone in your hand: any device on this "
                                    "network can type these digits."),
                     theme, std::nullopt, card));
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(6);
        buttons->addWidget(new SheetButton(
            QStringLiteral("Allow this phone"), true, theme, [this] { capture_.allowPhone(); }, card));
        buttons->addWidget(new SheetButton(
            QStringLiteral("Refuse"), false, theme, [this] { capture_.refusePhone(); }, card));
        buttons->addStretch(1);
        rows->addLayout(buttons);
    } else {
        rows->addWidget(cameraText(QStringLiteral("Connect your iPhone"), heading, theme.ink, card));
        rows->addWidget(connectStep(1, QStringLiteral("Open TESSARIN for iPhone on the phone"), theme, card));
        rows->addWidget(connectStep(
            2,
            link.cableAttached ? QStringLiteral("It connects through the cable, with or without a network")
                               : QStringLiteral("Same Wi-Fi as this computer, or the cable"),
            theme, card));
        // Without the announcement the phone cannot find this computer by itself: say how to reach it.
        if (link.announcement && link.running)
            rows->addWidget(makeHint(*link.announcement, theme, std::nullopt, card));
        if (link.code) {
            rows->addWidget(connectStep(3, QStringLiteral("Type this code on the phone:"), theme, card));
            QFont digits = Fonts::system(26, QFont::DemiBold);
            digits.setLetterSpacing(QFont::AbsoluteSpacing, 2);
            auto* code = cameraText(formatPairingCode(*link.code), digits, theme.ink, card);
            code->setObjectName(QStringLiteral("pairingCode"));
            code->setAlignment(Qt::AlignCenter);
            rows->addSpacing(2 - rows->spacing());
            rows->addWidget(code);
        } else {
            rows->addWidget(makeHint(link.running ? QStringLiteral("Looking for the phone…")
                                                  : QStringLiteral("The listener is off."),
                                     theme, std::nullopt, card));
        }
    }
    return card;
}

QWidget* CaptureCameraColumn::phoneBlock(QWidget* parent) {
    const Theme& theme = env_.colors();
    const CaptureStepState& state = capture_.capture();
    const Capture::State& link = state.captureState;
    const Capture::Device& device = *link.device;
    auto* block = new QWidget(parent);
    block->setObjectName(QStringLiteral("phoneBlock"));
    auto* rows = new QVBoxLayout(block);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(3);

    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(7);
    auto* dot = new QLabel(block);
    QPixmap disc(QSize(8, 8) * devicePixelRatioF());
    disc.setDevicePixelRatio(devicePixelRatioF());
    disc.fill(Qt::transparent);
    {
        QPainter painter(&disc);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::ok);
        painter.drawEllipse(QRectF(0, 0, 8, 8));
    }
    dot->setPixmap(disc);
    nameRow->addWidget(dot);
    auto* name = cameraText(device.deviceName, Fonts::system(13, QFont::DemiBold), theme.ink, block);
    name->setWordWrap(false);
    nameRow->addWidget(name, 1);
    rows->addLayout(nameRow);

    QStringList line;
    if (device.model)
        line << *device.model;
    line << (link.transport == Capture::Transport::cable ? QStringLiteral("Cable") : QStringLiteral("Wi-Fi"));
    rows->addWidget(makeHint(line.join(QStringLiteral(" · ")), theme, std::nullopt, block));
    if (link.reconnected)
        rows->addWidget(makeHint(QStringLiteral("Reconnected — it had already answered a code."), theme,
                                 std::nullopt, block));
    if (device.formats && std::find(device.formats->begin(), device.formats->end(), CaptureFormat::raw) ==
                              device.formats->end())
        rows->addWidget(
            makeHint(QStringLiteral("This phone cannot write raw."), theme, Theme::danger, block));
    if (!state.capturePreview)
        rows->addWidget(makeHint(QStringLiteral("Waiting for the viewfinder…"), theme, std::nullopt, block));
    auto* unpair = new TextLink(QStringLiteral("Unpair"), 11, theme, block);
    Tooltip::attach(unpair,
                    QStringLiteral("Forgets this phone: it has to pair again, with a code, to come back."),
                    env_.isSnapshot);
    connect(unpair, &QAbstractButton::clicked, this, [this] { capture_.unpairPhone(); });
    rows->addWidget(unpair);
    return block;
}

QWidget* CaptureCameraColumn::locks(QWidget* parent, bool paired) {
    const Theme& theme = env_.colors();
    const auto& facts = capture_.capture().captureState.facts;
    const bool locked = facts && facts->locked.value_or(false);
    const bool focusHeld = facts && facts->focusHeld.value_or(false);
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* exposure = new LockButton(
        locked ? QStringLiteral("Exposure held") : QStringLiteral("Hold exposure"), locked, theme, row);
    Tooltip::attach(
        exposure,
        QStringLiteral("Hold exposure and white balance where the meter has them, so the next ten frames "
                       "match this one"),
        env_.isSnapshot);
    connect(exposure, &QAbstractButton::clicked, this, [this, locked] {
        ControlMessage message;
        message.lockExposure = !locked;
        capture_.cameraControl(message);
    });
    auto* focus = new LockButton(focusHeld ? QStringLiteral("Focus held") : QStringLiteral("Hold focus"),
                                 focusHeld, theme, row);
    Tooltip::attach(
        focus,
        QStringLiteral("Pin focus at the lens's near limit — the photographer then focuses by moving the "
                       "camera, and every object is shot from the same distance"),
        env_.isSnapshot);
    connect(focus, &QAbstractButton::clicked, this, [this, focusHeld] {
        ControlMessage message;
        message.lockFocusAtNearLimit = !focusHeld;
        capture_.cameraControl(message);
    });
    LockButton::pair(*exposure, *focus);
    layout->addWidget(exposure, 1);
    layout->addWidget(focus, 1);
    row->setEnabled(paired);
    dim(row, paired);
    return row;
}

QWidget* CaptureCameraColumn::details(QWidget* parent, bool paired) {
    const Theme& theme = env_.colors();
    const bool open = storedBool(model_.defaults(), detailsKey, false);
    auto* box = new QWidget(parent);
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);

    auto* disclosure = new PlainButton(box);
    disclosure->setObjectName(QStringLiteral("detailsDisclosure"));
    auto* disclosureRow = new QHBoxLayout(disclosure);
    disclosureRow->setContentsMargins(0, 0, 0, 0);
    disclosureRow->setSpacing(6);
    auto* chevron = new QLabel(disclosure);
    QPixmap turned = Symbols::pixmap(QStringLiteral("chevron.right"), 9, theme.ink, devicePixelRatioF());
    if (open && !turned.isNull())
        turned = turned.transformed(QTransform().rotate(90), Qt::SmoothTransformation);
    chevron->setPixmap(turned);
    disclosureRow->addWidget(chevron);
    disclosureRow->addWidget(
        cameraText(QStringLiteral("Camera details"), Fonts::system(12), theme.ink, disclosure), 1);
    disclosure->setFixedHeight(26);
    disclosure->setCursor(Qt::PointingHandCursor);
    disclosure->setFocusPolicy(Qt::NoFocus);
    connect(disclosure, &QAbstractButton::clicked, this, [this, open] {
        model_.defaults().setValue(detailsKey, !open);
        QTimer::singleShot(0, this, [this] { refresh(); });
    });
    rows->addWidget(disclosure);

    const std::vector<CaptureFacts::Fact> facts = CaptureFacts::facts(capture_);
    std::vector<CaptureFacts::Fact> detail;
    for (const CaptureFacts::Fact& fact : facts)
        if (!primary().contains(fact.label))
            detail.push_back(fact);
    if (open) {
        for (const CaptureFacts::Fact& fact : detail) {
            auto* row = new FactRow(fact, theme, box);
            Tooltip::attach(row, fact.help, env_.isSnapshot);
            rows->addWidget(row);
        }
    } else if (paired) {
        QStringList summary;
        for (const QString& label :
             {QStringLiteral("Megapixels"), QStringLiteral("Bit depth"), QStringLiteral("File size")})
            for (const CaptureFacts::Fact& fact : detail)
                if (fact.label == label) {
                    summary << fact.value;
                    break;
                }
        auto* line = makeHint(summary.join(QStringLiteral(" · ")), theme, std::nullopt, box);
        line->setObjectName(QStringLiteral("detailsSummary"));
        rows->addWidget(line);
    }
    dim(box, paired);
    return box;
}

} // namespace tessarin
