/*
 * Shows how much of an object is in focus and paints the focus map as tinted tiles over the
 * photograph. readFocus fetches the reading, directly for a snapshot and through runInBackground
 * otherwise, and stores it in focus_; showReadings then sets the widgets from focus_ and the edit
 * state. A change of assessmentTick leads to a new read, a change of showFocusMap only to a new
 * showing. The section's legend and the overlay take their tints from the same two functions.
 */
#include "TessarinUI/Assessment/FocusSection.h"

#include "TessarinCatalog/Assessment/AssessmentReading.h"
#include "TessarinCore/Assessment/Sharpness.h"
#include "TessarinCore/Text/Format.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/OncePerTurn.h"
#include "TessarinUI/Model/Subscription.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

namespace tessarin {

namespace {

// A wrapping label in the bundled font, whose colour follows the window's theme.
QLabel* focusLabel(const QString& text, int pixels, const Theme& theme, QColor Theme::*color, QWidget* parent,
                   QFont::Weight weight = QFont::Normal) {
    auto* label = new QLabel(text, parent);
    // The bundled font's digits are all of one width.
    label->setFont(Fonts::system(pixels, weight));
    restylePalette(label, QPalette::WindowText, theme, color);
    label->setWordWrap(true);
    return label;
}

// A 12 × 12 swatch with rounded corners in a legend colour.
class FocusSwatch : public QWidget {
public:
    FocusSwatch(const QColor& color, QWidget* parent) : QWidget(parent), color_(color) {
        setFixedSize(12, 12);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color_);
        painter.drawRoundedRect(QRectF(rect()), 2, 2);
    }

private:
    QColor color_;
};

// A name at the left and its figure at the right; the figure is set in place.
QWidget* figureLine(const QString& name, QLabel*& figure, const Theme& theme, QColor Theme::*figureColor,
                    QWidget* parent) {
    // The figure label starts empty and is handed back through the reference, so that showReadings
    // can set its text later; the box owns it as its child.
    auto* box = new QWidget(parent);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(focusLabel(name, 12, theme, &Theme::ink, box), 0, Qt::AlignBaseline);
    line->addStretch(1);
    figure = focusLabel(QString(), 12, theme, figureColor, box, QFont::Medium);
    line->addWidget(figure, 0, Qt::AlignBaseline);
    return box;
}

// Walks the layout in item order and goes down into nested widgets and layouts. A swatch or a
// stretch has neither text nor layout and adds nothing.
void collectTexts(const QLayout* layout, QStringList& texts) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        QWidget* widget = item->widget();
        // isHidden() is true only for a widget hidden itself, not for one whose window has yet to
        // be shown, so the texts can be collected before anything is on the screen.
        if (widget && widget->isHidden())
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts << label->text();
        else if (auto* box = qobject_cast<QAbstractButton*>(widget))
            texts << box->text();
        else if (widget && widget->layout())
            collectTexts(widget->layout(), texts);
        else if (item->layout())
            collectTexts(item->layout(), texts);
    }
}

} // namespace

FocusSection::FocusSection(AppModel& model, qint64 objectId, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), objectId_(objectId), env_(env), column_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("focusSection"));
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(6);
    const Theme& theme = env_.colors();
    standing_ = focusLabel(QString(), 12, theme, &Theme::muted, this);
    column_->addWidget(standing_);
    inFocus_ = figureLine(QStringLiteral("In focus"), inFocusFigure_, theme, &Theme::ink, this);
    column_->addWidget(inFocus_);
    tooSmooth_ = focusLabel(QStringLiteral("Not judgeable: the object has too little texture to read its "
                                           "focus by."),
                            12, theme, &Theme::muted, this);
    column_->addWidget(tooSmooth_);
    notJudgeable_ =
        figureLine(QStringLiteral("Not judgeable"), notJudgeableFigure_, theme, &Theme::muted, this);
    column_->addWidget(notJudgeable_);
    // The switch stands 2 pixels further down than the lines' spacing, as below a spacer.
    switchRow_ = new QWidget(this);
    auto* switchLine = new QVBoxLayout(switchRow_);
    // The column already puts its spacing of 6 above the row; the margin adds 2 + 6, so the switch
    // stands 14 pixels below the line before it, as if a 2-pixel item stood between them.
    switchLine->setContentsMargins(0, 2 + column_->spacing(), 0, 0);
    EditModel& edit = model_.part<EditModel>();
    showMap_ = new CheckBox(QStringLiteral("Show the parts out of focus on the picture"), theme, switchRow_);
    // The edit model is the connection's context object, so the lambda, which holds it by
    // reference, is not called once the model is gone.
    connect(showMap_, &QAbstractButton::toggled, &edit, [this, &edit](bool on) {
        if (!updating_)
            edit.setShowFocusMap(on);
    });
    switchLine->addWidget(showMap_);
    column_->addWidget(switchRow_);
    legend_ = new QWidget(this);
    auto* legend = new QHBoxLayout(legend_);
    legend->setContentsMargins(0, 0, 0, 0);
    legend->setSpacing(12);
    // The swatches show the tints at full strength. The tiles weaken theirs by coverage, so a tile
    // of low coverage looks paler than its legend.
    for (const auto& [color, name] :
         {std::pair{FocusMapOverlay::soft(), QStringLiteral("out of focus")},
          std::pair{FocusMapOverlay::unjudged(), QStringLiteral("not judgeable")}}) {
        auto* entry = new QHBoxLayout;
        entry->setSpacing(5);
        entry->addWidget(new FocusSwatch(color, legend_), 0, Qt::AlignVCenter);
        entry->addWidget(focusLabel(name, 11, theme, &Theme::muted, legend_), 0, Qt::AlignVCenter);
        legend->addLayout(entry);
    }
    legend->addStretch(1);
    column_->addWidget(legend_);
    // The limit is printed from the constant, so the sentence follows when the constant changes.
    column_->addWidget(focusLabel(
        QStringLiteral(
            "Read tile by tile on the developed picture at full size: in focus where the edges spread "
            "no more than ") +
            Format::trim(Sharpness::inFocusMaxBlurPx) +
            QStringLiteral(" px. Smooth parts with nothing to read are counted apart, never as sharp. "
                           "Provisional — to be tested against real pictures."),
        11, theme, &Theme::stone, this));
    auto* readAgain = new OncePerTurn(this, [this] { readFocus(); });
    scheduleOnFields(readAgain, edit, {EditModel::Field::assessmentTick});
    auto* showAgain = new OncePerTurn(this, [this] { showReadings(); });
    scheduleOnFields(showAgain, edit, {EditModel::Field::showFocusMap});
    // Called before the first read, while focus_ is empty, to hide the lines, the switch and the
    // legend until a reading arrives.
    showReadings();
    readFocus();
}

QStringList FocusSection::texts() const {
    QStringList texts;
    collectTexts(column_, texts);
    return texts;
}

// The readings come from the catalogue, a compressed file and the original's folder: off the window's
// thread, a newer read overtaking an older one.
void FocusSection::readFocus() {
    // The job takes the library and the id by value and not through `this`, so it touches no
    // member of the section while it runs on another thread.
    auto read = [library = model_.sharedLibrary(), id = objectId_] {
        return assessmentReadings(library, id, true).focus;
    };
    if (env_.isSnapshot) {
        // A still picture cannot wait for the background.
        focus_ = read();
        showReadings();
        return;
    }
    // The callback sets widgets, which Qt allows only on the window's thread. focus_ is not
    // cleared beforehand, so the former reading stays up while a new one is read.
    runInBackground(this, reading_, std::move(read), [this](Assessment::Reading<Assessment::Focus> focus) {
        focus_ = std::move(focus);
        showReadings();
    });
}

// Derives what is visible from focus_: nothing read yet hides all the readings, an unavailable or
// pending reading shows only the standing line, and a measured one shows the figures and the
// switch.
void FocusSection::showReadings() {
    const EditModel& edit = model_.part<EditModel>();
    using Kind = Assessment::Reading<Assessment::Focus>::Kind;
    // The default reading lets the lines below use `focus` without a test. It never shows, because
    // `measured` and the standing line both test focus_ itself.
    const Assessment::Reading<Assessment::Focus> focus =
        focus_.value_or(Assessment::Reading<Assessment::Focus>{});
    const bool measured = focus_ && focus.kind != Kind::unavailable && focus.kind != Kind::pending;
    standing_->setVisible(focus_ && !measured);
    if (focus.kind == Kind::unavailable)
        standing_->setText("Not measured: " + focus.reason + ".");
    else if (focus.kind == Kind::pending)
        standing_->setText(QStringLiteral("Measuring the developed picture at full size…"));
    const std::optional<double> inFocus = measured ? focus.value.inFocus : std::nullopt;
    inFocus_->setVisible(inFocus.has_value());
    if (inFocus) {
        // The figure is worded against the study limit while it lies below it, and against the
        // reproduction limit from there on; a figure equal to the study limit already takes the
        // second.
        const double limit =
            *inFocus < Assessment::studyInFocus ? Assessment::studyInFocus : Assessment::reproductionInFocus;
        inFocusFigure_->setText(Assessment::wholePercent(*inFocus, limit) + " of the object");
    }
    // A measured reading without an in-focus share is the case of too little texture; this
    // sentence then takes the place of the figure.
    tooSmooth_->setVisible(measured && !inFocus);
    notJudgeable_->setVisible(measured);
    // A share of 0.237 becomes 23.7, is rounded to 24 and reads "24 %".
    notJudgeableFigure_->setText(QString::number(std::round(focus.value.notJudgeable * 100)) + " %");
    switchRow_->setVisible(measured);
    // setChecked emits toggled at once when the state changes, which would write the value back to
    // the model. The former flag is restored instead of set to false, so a nested call would not
    // lift the guard of the outer one.
    const bool updating = std::exchange(updating_, true);
    showMap_->setChecked(edit.edit().showFocusMap);
    updating_ = updating;
    legend_->setVisible(measured && edit.edit().showFocusMap);
}

const QColor& FocusMapOverlay::soft() {
    static const QColor color = QColor::fromRgbF(1, 0.45f, 0.1f, 0.5f);
    return color;
}

const QColor& FocusMapOverlay::unjudged() {
    // Qt::gray is opaque, so the opacity is set inside the lambda before the constant is fixed.
    static const QColor color = [] {
        QColor grey(Qt::gray);
        grey.setAlphaF(0.28f);
        return grey;
    }();
    return color;
}

FocusMapOverlay::FocusMapOverlay(FocusMap map, QRectF frame, QWidget* parent)
    : QWidget(parent), map_(std::move(map)), frame_(frame) {
    setObjectName(QStringLiteral("focusMapOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Without a background fill, the photograph stays visible between the tiles.
    setAttribute(Qt::WA_NoSystemBackground);
}

void FocusMapOverlay::setMap(FocusMap map, QRectF frame) {
    // Map and frame are replaced together, because tiles() scales the one by the other.
    map_ = std::move(map);
    frame_ = frame;
    update();
}

std::vector<std::pair<QRectF, QColor>> FocusMapOverlay::tiles() const {
    std::vector<std::pair<QRectF, QColor>> drawn;
    // A map without tiles or with an empty size gives no tiles; the test also keeps the divisions
    // below from dividing by zero.
    if (map_.states.empty() || map_.width <= 0 || map_.height <= 0 || map_.columns <= 0)
        return drawn;
    // Units of the frame per pixel of the map: a frame 600 wide over a map 6000 wide gives 0.1.
    const double sx = frame_.width() / map_.width, sy = frame_.height() / map_.height;
    for (std::size_t i = 0; i < map_.states.size(); ++i) {
        // A tile without a coverage entry counts as 0: it is left out if not judgeable, but still
        // drawn faintly if out of focus.
        const double coverage = i < map_.coverage.size() ? map_.coverage[i] : 0;
        QColor color;
        if (map_.states[i] == FocusMap::State::outOfFocus)
            color = soft();
        else if (map_.states[i] == FocusMap::State::notJudgeable && coverage >= 0.5)
            color = unjudged();
        else
            continue;
        // The states run row by row: with 12 columns, tile 30 lies in column 6 of row 2, both
        // counted from 0.
        const int column = int(i % std::size_t(map_.columns)), row = int(i / std::size_t(map_.columns));
        const int x0 = column * map_.tileSide, y0 = row * map_.tileSide;
        // The last column and row may be cut off by the picture's edge: with a width of 1000 and
        // tiles of 256, column 3 starts at 768 and is only 232 wide.
        const int w = std::min(map_.tileSide, map_.width - x0), h = std::min(map_.tileSide, map_.height - y0);
        // Coverage scales the tint between 35 % and 100 % of its opacity: the out-of-focus tint of
        // 0.5 stays 0.5 at full coverage and falls to 0.175 at none.
        color.setAlphaF(float(color.alphaF() * (coverage * 0.65 + 0.35)));
        drawn.emplace_back(QRectF(frame_.left() + x0 * sx, frame_.top() + y0 * sy, w * sx, h * sy), color);
    }
    return drawn;
}

void FocusMapOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const auto& [tile, color] : tiles())
        painter.fillRect(tile, color);
}

} // namespace tessarin
