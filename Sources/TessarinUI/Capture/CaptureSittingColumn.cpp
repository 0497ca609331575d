/*
 * Builds the column from choice rows, aid buttons and a shutter area. A click calls CaptureModel
 * and marks nothing itself; refresh() reads the model's state back and sets the marks, titles and
 * tooltips, so what is shown follows the model. The constructor runs choices() and shutterArea()
 * first, because they set the widget pointers that refresh() uses without checking.
 * refreshShutterArea() is the part of refresh() that can also run by itself. The four aids are
 * matched by position in three places: the button list, the click switch and the lit flags.
 */
#include "TessarinUI/Capture/CaptureSittingColumn.h"

#include "TessarinUI/Kit/ColoredLabel.h"

#include <QMenu>

#include "TessarinCore/Capture/CaptureChecks/CaptureReadiness.h"
#include "TessarinUI/Capture/ColumnScroll.h"
#include "TessarinUI/Capture/ColumnTitles.h"
#include "TessarinUI/Kit/FlowLayout.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Hairline.h"
#include "TessarinUI/Kit/Hint.h"
#include "TessarinUI/Kit/MenuText.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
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
#include <QVBoxLayout>

namespace tessarin {

namespace {

// Text that wraps to the column's width. Callers that need a single line, the light titles and the
// zone names, turn the wrapping off again.
QLabel* sittingText(const QString& text, const QFont& font, const Theme& theme, QColor Theme::*color,
                    QWidget* parent) {
    QLabel* label = coloredLabel(text, font, theme, color, parent);
    label->setWordWrap(true);
    return label;
}

// One segment of a choice row: its label on a chosen fill when selected.
class Segment : public QAbstractButton {
public:
    // setSelected() has to come before the height is taken: it sets the 12-point font whose
    // metrics are measured here. The height is then fixed with 10 pixels to spare, so a segment
    // does not change height when it turns bold.
    Segment(const QString& label, const Theme& theme, QWidget* parent)
        : QAbstractButton(parent), theme_(theme) {
        setText(label);
        setSelected(false);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(QFontMetrics(font()).height() + 10);
    }
    bool isSelected() const { return selected_; }
    // There is no early return for an unchanged value, because the constructor relies on this call
    // to set the first font.
    void setSelected(bool selected) {
        selected_ = selected;
        setFont(Fonts::system(12, selected ? QFont::DemiBold : QFont::Normal));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme_.line, 1));
        painter.setBrush(selected_ ? theme_.chosen : QColor(Qt::transparent));
        // The half-pixel inset puts the centre of the 1-pixel pen at 0.5, so the line fills the
        // outermost pixel row instead of being cut by the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        painter.setPen(theme_.ink);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool selected_ = false;
    const Theme& theme_;
};

// Makes one segment for each value, in the order given. A click only hands the value to pick; the
// mark moves when select() next runs on the row. The lambda copies pick and the value, as the
// parameters are gone by the time of a click.
template <typename Value>
QWidget* segments(const std::vector<Value>& values, const std::function<QString(Value)>& label,
                  const std::function<void(Value)>& pick, const Theme& theme, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (const Value value : values) {
        auto* segment = new Segment(label(value), theme, row);
        QObject::connect(segment, &QAbstractButton::clicked, row, [pick, value] { pick(value); });
        // Equal stretch shares the width evenly, whatever the length of the labels.
        layout->addWidget(segment, 1);
    }
    return row;
}

// Marks the segment of the chosen value, the values in the order the row was made with.
template <typename Value> void select(QWidget* row, const std::vector<Value>& values, Value selected) {
    // Children come back in the order they were added, which is what pairs segment i with value i.
    // Segment has no Q_OBJECT, so the search matches any button directly inside the row; the row
    // must therefore hold nothing but segments. If the two lists differ in length, the surplus is
    // left untouched.
    const QList<Segment*> shown = row->findChildren<Segment*>(Qt::FindDirectChildrenOnly);
    for (qsizetype i = 0; i < shown.size() && i < qsizetype(values.size()); ++i)
        shown[i]->setSelected(values[size_t(i)] == selected);
}

// The round shutter: a white disc in a ring, ok-coloured when the view is ready.
class ShutterButton : public QAbstractButton {
public:
    ShutterButton(const Theme& theme, QWidget* parent) : QAbstractButton(parent), theme_(theme) {
        setFixedSize(78, 78);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(QStringLiteral("Shutter"));
    }
    // Changes only the colour of the ring. Whether the button can be pressed is set separately
    // with setEnabled().
    void setReady(bool ready) {
        if (ready == ready_)
            return;
        ready_ = ready;
        update();
    }

protected:
    // Limits clicks to the circle of radius 39 that fits the 78-pixel square. A press at (5, 5) is
    // 34 off on both axes, and 34² + 34² = 2312 is more than 39² = 1521, so the corner does not
    // react.
    bool hitButton(const QPoint& at) const override {
        const QPointF offset = QPointF(at) - QRectF(rect()).center();
        return offset.x() * offset.x() + offset.y() * offset.y() <= 39.0 * 39.0;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The button paints itself completely, so the disabled look has to be made here.
        painter.setOpacity(isEnabled() ? 1.0 : 0.4);
        const QPointF centre = QRectF(rect()).center();
        painter.setPen(QPen(ready_ ? Theme::ok : theme_.lineStrong, 3));
        painter.setBrush(Qt::NoBrush);
        // The radius is that of the pen's middle: 35.5 with a pen of 3 covers 34 to 37. The disc
        // below reaches out to 32, which leaves a gap of 2 between disc and ring.
        painter.drawEllipse(centre, 37 - 1.5, 37 - 1.5);
        painter.setPen(QPen(theme_.line, 1));
        painter.setBrush(isDown() ? QColor(235, 235, 235) : QColor(Qt::white));
        painter.drawEllipse(centre, 32 - 0.5, 32 - 0.5);
    }

private:
    bool ready_ = false;
    const Theme& theme_;
};

// A readiness light's lamp: a ring in the theme's strong line while the level is unknown, else a disc
// of the level's colour; drawn again when the theme switches.
class Lamp : public QLabel {
public:
    Lamp(const Theme& theme, QWidget* parent) : QLabel(parent), theme_(theme) {
        setObjectName(QStringLiteral("lamp"));
        restyle(this, [this] { draw(); });
    }
    void setLevel(CaptureReadiness::Level level) {
        level_ = level;
        draw();
    }

private:
    // Renders the lamp into a pixmap at the screen's density. With a ratio of 2 the pixmap has 18
    // by 18 pixels, and since it carries the ratio, the painting below still works in 9 by 9
    // units.
    void draw() {
        const qreal ratio = devicePixelRatioF();
        QPixmap disc(QSize(9, 9) * ratio);
        disc.setDevicePixelRatio(ratio);
        disc.fill(Qt::transparent);
        {
            // The painter has its own block so that it has finished with the pixmap before
            // setPixmap() takes it.
            QPainter painter(&disc);
            painter.setRenderHint(QPainter::Antialiasing);
            switch (level_) {
            case CaptureReadiness::Level::unknown:
                painter.setPen(QPen(theme_.lineStrong, 1));
                painter.setBrush(Qt::NoBrush);
                // Inset by half the pen, so the ring has the same outer size of 9 as the filled
                // disc.
                painter.drawEllipse(QRectF(0.5, 0.5, 8, 8));
                break;
            case CaptureReadiness::Level::good:
            case CaptureReadiness::Level::caution:
            case CaptureReadiness::Level::bad:
                painter.setPen(Qt::NoPen);
                painter.setBrush(level_ == CaptureReadiness::Level::good      ? Theme::ok
                                 : level_ == CaptureReadiness::Level::caution ? Theme::warn
                                                                              : Theme::danger);
                painter.drawEllipse(QRectF(0, 0, 9, 9));
                break;
            }
        }
        setPixmap(disc);
    }

    const Theme& theme_;
    CaptureReadiness::Level level_ = CaptureReadiness::Level::unknown;
};

// A readiness light: a lamp and its title.
QWidget* lightRow(const QString& id, const Theme& theme, bool isSnapshot, QWidget* parent) {
    // The row is made empty: setLight() fills in the level, title and tooltip. It finds the parts
    // by the object names "lamp" and "lightTitle", so those names must stay the same in both
    // functions.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(new Lamp(theme, row));
    auto* title = sittingText(QString(), Fonts::system(11), theme, &Theme::ink, row);
    title->setObjectName(QStringLiteral("lightTitle"));
    title->setWordWrap(false);
    layout->addWidget(title);
    Tooltip::attach(row, QString(), isSnapshot);
    row->setObjectName(QStringLiteral("light-") + id);
    return row;
}

// Expects a row made by lightRow(); the parts it looks up are used without a check for null.
void setLight(QWidget* row, const CaptureReadiness::Light& light) {
    // Lamp has no Q_OBJECT of its own, so it is looked up as a QLabel by name and then cast.
    static_cast<Lamp*>(row->findChild<QLabel*>(QStringLiteral("lamp")))->setLevel(light.level);
    row->findChild<QLabel*>(QStringLiteral("lightTitle"))->setText(light.title);
    // With a problem P and a help text H the tooltip reads "P. H"; without a problem it is the
    // help text alone.
    Tooltip::of(row)->setText(light.problem ? *light.problem + QStringLiteral(". ") + light.help
                                            : light.help);
}

// The face of one aid button. What a click does is not kept here but follows from the position in
// the list.
struct AidTool {
    QString title;
    QString symbol;
    QString tooltip;
};

} // namespace

// The lights' layout is created in the initialiser list because lights_ is built on it. It has no
// owner until shutterArea() adds it to the column. Many of the widgets made from here keep the
// theme by reference, so the theme has to outlive them.
CaptureSittingColumn::CaptureSittingColumn(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), capture_(model.part<CaptureModel>()), env_(env),
      lightsLine_(new QHBoxLayout), lights_(lightsLine_) {
    setObjectName(QStringLiteral("sittingColumn"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    placeColumnContent(*layout, choices(), env.isSnapshot, 1);
    layout->addWidget(shutterArea());
    refresh();
}

// The switch has no default, so a compiler can warn when a format is added without a hint. The
// empty string at the end is reached only by a value outside the enum.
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

// Only raw with a ratio other than full gets the crop text. Raw with the full frame has nothing to
// crop and shares the general hint with HEIF and JPEG.
QString CaptureSittingColumn::framingHint(CaptureFormat format, CaptureAspect aspect) {
    if (format != CaptureFormat::raw || aspect == CaptureAspect::full)
        return QStringLiteral("The shape the phone frames in. HEIF and JPEG are written in it.");
    return QStringLiteral("Raw reads the whole sensor. The file keeps every pixel and carries ") +
           toString(aspect) + QStringLiteral(" as a crop.");
}

// The longer title is the same text as the first entry of the menu in choices(); change the two
// together.
QString CaptureSittingColumn::saveToTitle() const {
    const QString name = capture_.captureConfig().destinationName;
    return name == QLatin1String("Library") ? QStringLiteral("Library (no collection)") : name;
}

// Needs a connected phone and no photograph under way. Readiness plays no part: a bad light
// changes the ring, the lamp and the status line but does not block the shutter.
bool CaptureSittingColumn::canShoot() const {
    return capture_.capture().captureState.device && capture_.capture().captureStage == CaptureStage::idle;
}

// A photograph under way takes precedence: the readiness sentence is shown only while the stage is
// idle.
QString CaptureSittingColumn::statusLine() const {
    const CaptureStage stage = capture_.capture().captureStage;
    return stage == CaptureStage::idle ? capture_.captureReadiness().sentence : text(stage);
}

// The first case that applies wins: waiting photographs, then a phone status other than "Ready",
// then the key that releases the shutter. With 3 queued the line starts "3 waiting on the phone",
// even if the phone reports a status as well.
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
    const CaptureStepState& state = capture_.capture();
    saveTo_->setText(saveToTitle());
    // The new title may be longer or shorter, so the layout is told to ask for the size again.
    saveTo_->updateGeometry();
    select<CaptureFormat>(formats_, CaptureFormats::allCases(), state.captureFormat);
    Tooltip::of(formats_)->setText(formatHint(state.captureFormat));
    select<CaptureAspect>(framings_, CaptureAspects::allCases(), state.captureAspect);
    Tooltip::of(framings_)->setText(framingHint(state.captureFormat, state.captureAspect));
    const ViewfinderAids::Options aids = state.captureAids;
    // In the order of toolList in choices(): peaking, zebra, false colour, board. aids_ holds the
    // buttons in that order, and it must not grow beyond these four flags, as the loop runs over
    // its size.
    const bool lit[] = {aids.peaking, aids.zebra, aids.falseColour, state.captureBoardCheck};
    for (size_t i = 0; i < aids_.size(); ++i)
        static_cast<ToolButton*>(aids_[i])->setActive(lit[i]);
    // The legend explains the false colours, so it shows only while they are on.
    legend_->setVisible(aids.falseColour);
    refreshShutterArea();
}

// Describes each light as a keyed row with one function that makes it and one that updates it, and
// hands the list to lights_. The status line, shutter and footnote are then set from the same
// model state.
void CaptureSittingColumn::refreshShutterArea() {
    const Theme& theme = env_.colors();
    const CaptureReadiness readiness = capture_.captureReadiness();
    std::vector<KeyedRows::Row> lights;
    for (const CaptureReadiness::Light& light : readiness.lights) {
        // The light is copied, because the list it comes from ends with this method.
        const auto set = [light](QWidget* row) { setLight(row, light); };
        lights.push_back({light.id, true,
                          [this, id = light.id, set, &theme] {
                              // A new row has no title and an unknown lamp, so it is filled before
                              // it is returned.
                              QWidget* row = lightRow(id, theme, env_.isSnapshot, nullptr);
                              set(row);
                              return row;
                          },
                          set});
    }
    lights_.show(lights);
    status_->setText(statusLine());
    static_cast<ShutterButton*>(shutter_)->setReady(readiness.ready);
    // Separate from the ring above: the shutter can be enabled without being ready.
    shutter_->setEnabled(canShoot());
    Tooltip::of(shutter_)->setText(
        capture_.capture().captureState.device
            ? QStringLiteral("Take the picture — the phone shoots, the file lands here (Space)")
            : QStringLiteral("No phone connected"));
    footnote_->setText(footnote());
}

// Builds the groups from top to bottom and keeps pointers to the widgets that refresh() updates.
// Nothing is marked as chosen here; the constructor calls refresh() once everything exists.
QWidget* CaptureSittingColumn::choices() {
    const Theme& theme = env_.colors();
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(makeColumnTitle(QStringLiteral("This sitting"), theme, content));
    // Adds a titled box to the column and returns it with its layout. The box serves as parent for
    // the group's controls, and the groups stand in the order of the calls.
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
    // The collections as they are when the menu opens.
    auto* destination = new ChoiceBox(
        QString(),
        [this](QMenu& menu) {
            // No folder id means that captures go to the library without a collection.
            menu.addAction(menuText(QStringLiteral("Library (no collection)")),
                           [this] { capture_.setCaptureFolderID(std::nullopt); });
            // The id is copied into each action, since the folder reference is good only inside
            // the loop.
            for (const FolderSummary& folder : model_.part<SortModel>().grid().folders)
                menu.addAction(menuText(folder.name),
                               [this, id = folder.id] { capture_.setCaptureFolderID(id); });
        },
        env_, saveTo);
    destination->setObjectName(QStringLiteral("saveTo"));
    saveTo_ = destination;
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
    // refresh() marks the segments by walking allCases() again, so the row has to be made from
    // that same list.
    formats_ = segments<CaptureFormat>(
        CaptureFormats::allCases(), [](CaptureFormat f) { return toString(f).toUpper(); },
        [this](CaptureFormat f) { capture_.setCaptureFormat(f); }, theme, format);
    formats_->setObjectName(QStringLiteral("formats"));
    // Attached without text because refresh() sets the hint to suit the chosen format;
    // Tooltip::of() needs a tooltip to be there by then.
    Tooltip::attach(formats_, QString(), env_.isSnapshot);
    formatRows->addWidget(formats_);

    auto [framing, framingRows] = group(QStringLiteral("Framing"));
    framings_ = segments<CaptureAspect>(
        CaptureAspects::allCases(),
        [](CaptureAspect a) { return a == CaptureAspect::full ? QStringLiteral("Full") : toString(a); },
        [this](CaptureAspect a) { capture_.setCaptureAspect(a); }, theme, framing);
    framings_->setObjectName(QStringLiteral("framings"));
    Tooltip::attach(framings_, QString(), env_.isSnapshot);
    framingRows->addWidget(framings_);

    auto [show, showRows] = group(QStringLiteral("Show in the picture"));
    auto* tools = new QWidget(show);
    auto* flow = new FlowLayout(4, tools);
    // The order is fixed: the index chooses the case in the click handler below and the flag in
    // refresh().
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
    for (int i = 0; i < 4; ++i) {
        auto* button = new ToolButton(toolList[i].title, toolList[i].symbol, theme, tools);
        Tooltip::attach(button, toolList[i].tooltip, env_.isSnapshot);
        connect(button, &QAbstractButton::clicked, this, [this, i] {
            // Read at the time of the click, so that switching one aid keeps the others as they
            // are now. With peaking on, a click on Zebra stores both as on and leaves false colour
            // alone.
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
                // The board check is a setting apart from the viewfinder options, so this case
                // returns before setCaptureAids().
                capture_.setCaptureBoardCheck(!capture_.capture().captureBoardCheck);
                return;
            }
            capture_.setCaptureAids(options);
        });
        aids_.push_back(button);
        flow->addWidget(button);
    }
    showRows->addWidget(tools);
    legend_ = new QWidget(show);
    legend_->setObjectName(QStringLiteral("zoneLegend"));
    auto* legendRows = new QVBoxLayout(legend_);
    legendRows->setContentsMargins(0, 0, 0, 0);
    legendRows->setSpacing(3);
    for (const ViewfinderAids::Zone& zone : ViewfinderAids::zones()) {
        // A zone named "-" gets no line in the legend.
        if (zone.name == QLatin1String("-"))
            continue;
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        auto* swatch = new QLabel(legend_);
        // Drawn once, as the zone colours do not depend on the theme. With a pixel ratio of 2 the
        // chip has 28 by 20 pixels and is still painted in units of 14 by 10.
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
        auto* name = sittingText(zone.name, Fonts::system(11), theme, &Theme::ink, legend_);
        name->setWordWrap(false);
        row->addWidget(name, 1);
        legendRows->addLayout(row);
    }
    showRows->addWidget(legend_);
    showRows->addWidget(makeHint(
        QStringLiteral(
            "These read the phone's preview, not its sensor — an early warning from the same exposure."),
        theme, std::nullopt, show));
    // Takes up the spare height, so the groups stay together at the top.
    column->addStretch(1);
    return content;
}

// Builds the lower part of the column with empty texts and no lights; refreshShutterArea() fills
// them.
QWidget* CaptureSittingColumn::shutterArea() {
    const Theme& theme = env_.colors();
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("shutterArea"));
    auto* rows = new QVBoxLayout(area);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(9);
    rows->addWidget(new Hairline(false, theme, area));
    rows->addSpacing(3);
    auto* lights = new QHBoxLayout;
    lights->setSpacing(0);
    lights->addStretch(1);
    lightsLine_->setSpacing(12);
    // From here the column owns the lights' layout. The stretches on both sides keep the lights
    // centred, however many there are.
    lights->addLayout(lightsLine_);
    lights->addStretch(1);
    rows->addLayout(lights);
    status_ = sittingText(QString(), Fonts::system(12, QFont::Medium), theme, &Theme::ink, area);
    status_->setObjectName(QStringLiteral("statusLine"));
    status_->setAlignment(Qt::AlignCenter);
    rows->addWidget(status_);
    auto* shutter = new ShutterButton(theme, area);
    Tooltip::attach(shutter, QString(), env_.isSnapshot);
    // A disabled button sends no click, so this runs only while the last refresh found that a
    // picture can be taken.
    connect(shutter, &QAbstractButton::clicked, this, [this] { capture_.pressShutter(); });
    rows->addWidget(shutter, 0, Qt::AlignHCenter);
    // Kept as a plain button because ShutterButton is known only in this code;
    // refreshShutterArea() casts it back to set the ring.
    shutter_ = shutter;
    footnote_ = sittingText(QString(), Fonts::system(11), theme, &Theme::stone, area);
    footnote_->setObjectName(QStringLiteral("footnote"));
    footnote_->setAlignment(Qt::AlignCenter);
    rows->addWidget(footnote_);
    return area;
}

} // namespace tessarin
