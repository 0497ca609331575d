#include "TessarinUI/Capture/CaptureSittingColumn.h"

#include "TessarinUI/Kit/ColoredLabel.h"

#include <QMenu>

#include "TessarinCore/Capture/CaptureChecks/CaptureReadiness.h"
#include "TessarinUI/Capture/ColumnTitles.h"
#include "TessarinUI/Kit/FlowLayout.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Hairline.h"
#include "TessarinUI/Kit/Hint.h"
#include "TessarinUI/Kit/MenuText.h"
#include "TessarinUI/Kit/ToolButton.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Shared/RecordPanel.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tessarin {

namespace {

QLabel* sittingText(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    QLabel* label = coloredLabel(text, font, color, parent);
    label->setWordWrap(true);
    return label;
}

// One segment of a choice row: its label on a chosen fill when selected.
class Segment : public QAbstractButton {
public:
    Segment(const QString& label, bool selected, const Theme& theme, QWidget* parent)
        : QAbstractButton(parent), selected_(selected), theme_(theme) {
        setText(label);
        setFont(Fonts::system(12, selected ? QFont::DemiBold : QFont::Normal));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(QFontMetrics(font()).height() + 10);
    }
    bool isSelected() const { return selected_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme_.line, 1));
        painter.setBrush(selected_ ? theme_.chosen : QColor(Qt::transparent));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        painter.setPen(theme_.ink);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool selected_;
    const Theme& theme_;
};

template <typename Value>
QWidget* segments(const std::vector<Value>& values, Value selected,
                  const std::function<QString(Value)>& label, const std::function<void(Value)>& pick,
                  const Theme& theme, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (const Value value : values) {
        auto* segment = new Segment(label(value), value == selected, theme, row);
        QObject::connect(segment, &QAbstractButton::clicked, row, [pick, value] { pick(value); });
        layout->addWidget(segment, 1);
    }
    return row;
}

// The round shutter: a white disc in a ring, ok-coloured when the view is ready.
class ShutterButton : public QAbstractButton {
public:
    ShutterButton(bool ready, const Theme& theme, QWidget* parent)
        : QAbstractButton(parent), ready_(ready), theme_(theme) {
        setFixedSize(78, 78);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(QStringLiteral("Shutter"));
    }

protected:
    bool hitButton(const QPoint& at) const override {
        const QPointF offset = QPointF(at) - QRectF(rect()).center();
        return offset.x() * offset.x() + offset.y() * offset.y() <= 39.0 * 39.0;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isEnabled() ? 1.0 : 0.4);
        const QPointF centre = QRectF(rect()).center();
        painter.setPen(QPen(ready_ ? Theme::ok : theme_.lineStrong, 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, 37 - 1.5, 37 - 1.5);
        painter.setPen(QPen(theme_.line, 1));
        painter.setBrush(isDown() ? QColor(235, 235, 235) : QColor(Qt::white));
        painter.drawEllipse(centre, 32 - 0.5, 32 - 0.5);
    }

private:
    bool ready_;
    const Theme& theme_;
};

// A readiness light: a lamp and its title.
QWidget* lightRow(const CaptureReadiness::Light& light, const Theme& theme, bool isSnapshot,
                  QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    auto* lamp = new QLabel(row);
    const qreal ratio = row->devicePixelRatioF();
    QPixmap disc(QSize(9, 9) * ratio);
    disc.setDevicePixelRatio(ratio);
    disc.fill(Qt::transparent);
    {
        QPainter painter(&disc);
        painter.setRenderHint(QPainter::Antialiasing);
        switch (light.level) {
        case CaptureReadiness::Level::unknown:
            painter.setPen(QPen(theme.lineStrong, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(QRectF(0.5, 0.5, 8, 8));
            break;
        case CaptureReadiness::Level::good:
        case CaptureReadiness::Level::caution:
        case CaptureReadiness::Level::bad:
            painter.setPen(Qt::NoPen);
            painter.setBrush(light.level == CaptureReadiness::Level::good      ? Theme::ok
                             : light.level == CaptureReadiness::Level::caution ? Theme::warn
                                                                               : Theme::danger);
            painter.drawEllipse(QRectF(0, 0, 9, 9));
            break;
        }
    }
    lamp->setPixmap(disc);
    layout->addWidget(lamp);
    auto* title = sittingText(light.title, Fonts::system(11), theme.ink, row);
    title->setWordWrap(false);
    layout->addWidget(title);
    Tooltip::attach(row, light.problem ? *light.problem + QStringLiteral(". ") + light.help : light.help,
                    isSnapshot);
    row->setObjectName(QStringLiteral("light-") + light.id);
    return row;
}

struct AidTool {
    QString title;
    QString symbol;
    QString tooltip;
};

} // namespace

CaptureSittingColumn::CaptureSittingColumn(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), capture_(model.part<CaptureModel>()), env_(env) {
    setObjectName(QStringLiteral("sittingColumn"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    if (!env.isSnapshot) {
        scroll_ = new QScrollArea(this);
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setWidgetResizable(true);
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll_->viewport()->setAutoFillBackground(false);
        layout->addWidget(scroll_, 1);
    }
    refresh();
}

QString CaptureSittingColumn::formatHint(CaptureFormat format) {
    switch (format) {
    case CaptureFormat::raw:
        return QStringLiteral(
            "Apple ProRAW where the phone has it, Bayer raw where it does not. Always the full 4:3 "
            "sensor — the framing travels as a crop and is applied on import.");
    case CaptureFormat::heif:
        return QStringLiteral(
            "Smaller than raw and written in the chosen ratio. The tone curve is baked in.");
    case CaptureFormat::jpeg:
        return QStringLiteral(
            "The lightest, and the least forgiving. Use it when the network is the constraint.");
    }
    return {};
}

QString CaptureSittingColumn::framingHint(CaptureFormat format, CaptureAspect aspect) {
    if (format != CaptureFormat::raw || aspect == CaptureAspect::full)
        return QStringLiteral("The shape the phone frames in. HEIF and JPEG are written in it.");
    return QStringLiteral("Raw reads the whole sensor. The file keeps every pixel and carries ") +
           toString(aspect) + QStringLiteral(" as a crop.");
}

QString CaptureSittingColumn::saveToTitle() const {
    const QString name = capture_.captureConfig().destinationName;
    return name == QLatin1String("Library") ? QStringLiteral("Library (no collection)") : name;
}

bool CaptureSittingColumn::canShoot() const {
    return capture_.capture().captureState.device && capture_.capture().captureStage == CaptureStage::idle;
}

QString CaptureSittingColumn::statusLine() const {
    const CaptureStage stage = capture_.capture().captureStage;
    return stage == CaptureStage::idle ? capture_.captureReadiness().sentence : text(stage);
}

QString CaptureSittingColumn::footnote() const {
    const CaptureStepState& state = capture_.capture();
    if (state.captureQueued >= 1)
        return QString::number(state.captureQueued) +
               QStringLiteral(" waiting on the phone — they arrive as the connection allows.");
    if (state.capturePhoneStatus && *state.capturePhoneStatus != QLatin1String("Ready"))
        return *state.capturePhoneStatus;
    return QStringLiteral("Space");
}

void CaptureSittingColumn::refresh() {
    QWidget* builtChoices = choices();
    if (scroll_) {
        scroll_->setWidget(builtChoices);
    } else {
        delete choices_;
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, builtChoices, 1);
    }
    choices_ = builtChoices;
    refreshShutterArea();
}

void CaptureSittingColumn::refreshShutterArea() {
    delete shutterArea_;
    shutterArea_ = shutterArea();
    layout()->addWidget(shutterArea_);
}

QWidget* CaptureSittingColumn::choices() {
    const Theme& theme = env_.colors();
    const CaptureStepState& state = capture_.capture();
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(makeColumnTitle(QStringLiteral("This sitting"), theme, content));
    auto group = [&](const QString& label) {
        auto* box = new QWidget(content);
        auto* rows = new QVBoxLayout(box);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(4);
        rows->addWidget(makeColumnLabel(label, theme, box));
        column->addWidget(box);
        return std::pair(box, rows);
    };

    auto [saveTo, saveRows] = group(QStringLiteral("Save to"));
    std::vector<std::pair<QString, std::optional<qint64>>> places{
        {QStringLiteral("Library (no collection)"), std::nullopt}};
    for (const FolderSummary& folder : model_.part<SortModel>().grid().folders)
        places.emplace_back(folder.name, folder.id);
    auto* destination = new ChoiceBox(
        saveToTitle(),
        [this, places](QMenu& menu) {
            for (const auto& [name, id] : places)
                menu.addAction(menuText(name), [this, id = id] { capture_.setCaptureFolderID(id); });
        },
        env_, saveTo);
    destination->setObjectName(QStringLiteral("saveTo"));
    saveRows->addWidget(destination);
    auto* reveal = new TextLink(QStringLiteral("Show the capture folder"), 11, theme, saveTo);
    Tooltip::attach(
        reveal,
        QStringLiteral("Files are written to a dated folder in Pictures and then catalogued, as a dropped "
                       "file is. The originals stay where they land."),
        env_.isSnapshot);
    connect(reveal, &QAbstractButton::clicked, this, [this] { capture_.revealCaptureFolder(); });
    saveRows->addWidget(reveal);

    auto [format, formatRows] = group(QStringLiteral("Format"));
    QWidget* formats = segments<CaptureFormat>(
        CaptureFormats::allCases(), state.captureFormat,
        [](CaptureFormat f) { return toString(f).toUpper(); },
        [this](CaptureFormat f) { capture_.setCaptureFormat(f); }, theme, format);
    formats->setObjectName(QStringLiteral("formats"));
    Tooltip::attach(formats, formatHint(state.captureFormat), env_.isSnapshot);
    formatRows->addWidget(formats);

    auto [framing, framingRows] = group(QStringLiteral("Framing"));
    QWidget* aspects = segments<CaptureAspect>(
        CaptureAspects::allCases(), state.captureAspect,
        [](CaptureAspect a) { return a == CaptureAspect::full ? QStringLiteral("Full") : toString(a); },
        [this](CaptureAspect a) { capture_.setCaptureAspect(a); }, theme, framing);
    aspects->setObjectName(QStringLiteral("framings"));
    Tooltip::attach(aspects, framingHint(state.captureFormat, state.captureAspect), env_.isSnapshot);
    framingRows->addWidget(aspects);

    auto [show, showRows] = group(QStringLiteral("Show in the picture"));
    auto* tools = new QWidget(show);
    auto* flow = new FlowLayout(4, tools);
    const ViewfinderAids::Options aids = state.captureAids;
    const AidTool toolList[] = {
        {QStringLiteral("Peaking"), QStringLiteral("scope"),
         QStringLiteral("Mark the edges that carry detail, so focus can be judged on this screen")},
        {QStringLiteral("Zebra"), QStringLiteral("line.diagonal"),
         QStringLiteral("Mark where the preview has been driven to white")},
        {QStringLiteral("False colour"), QStringLiteral("paintpalette"),
         QStringLiteral("Repaint the frame by exposure zone, so the tones can be read rather than judged")},
        {QStringLiteral("Board"), QStringLiteral("viewfinder"),
         QStringLiteral(
             "Outline the board where its markers are read, and light the Board light — the same check "
             "Detect board makes")},
    };
    const bool lit[] = {aids.peaking, aids.zebra, aids.falseColour, state.captureBoardCheck};
    for (int i = 0; i < 4; ++i) {
        auto* button = new ToolButton(toolList[i].title, toolList[i].symbol, theme, tools);
        button->setActive(lit[i]);
        Tooltip::attach(button, toolList[i].tooltip, env_.isSnapshot);
        connect(button, &QAbstractButton::clicked, this, [this, i] {
            ViewfinderAids::Options options = capture_.capture().captureAids;
            switch (i) {
            case 0:
                options.peaking = !options.peaking;
                break;
            case 1:
                options.zebra = !options.zebra;
                break;
            case 2:
                options.falseColour = !options.falseColour;
                break;
            default:
                capture_.setCaptureBoardCheck(!capture_.capture().captureBoardCheck);
                return;
            }
            capture_.setCaptureAids(options);
        });
        flow->addWidget(button);
    }
    showRows->addWidget(tools);
    if (aids.falseColour) {
        auto* legend = new QWidget(show);
        legend->setObjectName(QStringLiteral("zoneLegend"));
        auto* legendRows = new QVBoxLayout(legend);
        legendRows->setContentsMargins(0, 0, 0, 0);
        legendRows->setSpacing(3);
        for (const ViewfinderAids::Zone& zone : ViewfinderAids::zones()) {
            if (zone.name == QLatin1String("-"))
                continue;
            auto* row = new QHBoxLayout;
            row->setSpacing(6);
            auto* swatch = new QLabel(legend);
            QPixmap chip(QSize(14, 10) * devicePixelRatioF());
            chip.setDevicePixelRatio(devicePixelRatioF());
            chip.fill(Qt::transparent);
            {
                QPainter painter(&chip);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor(zone.rgb[0], zone.rgb[1], zone.rgb[2]));
                painter.drawRoundedRect(QRectF(0, 0, 14, 10), 2, 2);
            }
            swatch->setPixmap(chip);
            row->addWidget(swatch);
            auto* name = sittingText(zone.name, Fonts::system(11), theme.ink, legend);
            name->setWordWrap(false);
            row->addWidget(name, 1);
            legendRows->addLayout(row);
        }
        showRows->addWidget(legend);
    }
    showRows->addWidget(makeHint(
        QStringLiteral(
            "These read the phone's preview, not its sensor — an early warning from the same exposure."),
        theme, std::nullopt, show));
    column->addStretch(1);
    return content;
}

QWidget* CaptureSittingColumn::shutterArea() {
    const Theme& theme = env_.colors();
    const CaptureReadiness readiness = capture_.captureReadiness();
    const bool paired = capture_.capture().captureState.device.has_value();
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("shutterArea"));
    auto* rows = new QVBoxLayout(area);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(9);
    rows->addWidget(new Hairline(false, theme, area));
    rows->addSpacing(3);
    auto* lights = new QHBoxLayout;
    lights->setSpacing(12);
    lights->addStretch(1);
    for (const CaptureReadiness::Light& light : readiness.lights)
        lights->addWidget(lightRow(light, theme, env_.isSnapshot, area));
    lights->addStretch(1);
    rows->addLayout(lights);
    auto* status = sittingText(statusLine(), Fonts::system(12, QFont::Medium), theme.ink, area);
    status->setObjectName(QStringLiteral("statusLine"));
    status->setAlignment(Qt::AlignCenter);
    rows->addWidget(status);
    auto* shutter = new ShutterButton(readiness.ready, theme, area);
    shutter->setEnabled(canShoot());
    Tooltip::attach(shutter,
                    paired
                        ? QStringLiteral("Take the picture — the phone shoots, the file lands here (Space)")
                        : QStringLiteral("No phone connected"),
                    env_.isSnapshot);
    connect(shutter, &QAbstractButton::clicked, this, [this] { capture_.pressShutter(); });
    rows->addWidget(shutter, 0, Qt::AlignHCenter);
    shutter_ = shutter;
    auto* note = sittingText(footnote(), Fonts::system(11), theme.stone, area);
    note->setObjectName(QStringLiteral("footnote"));
    note->setAlignment(Qt::AlignCenter);
    rows->addWidget(note);
    return area;
}

} // namespace tessarin
