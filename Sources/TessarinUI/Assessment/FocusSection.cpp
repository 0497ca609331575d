#include "TessarinUI/Assessment/FocusSection.h"

#include "TessarinCatalog/Assessment/AssessmentReading.h"
#include "TessarinCore/Assessment/Sharpness.h"
#include "TessarinCore/Text/Format.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/OncePerTurn.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace tessarin {

namespace {

QLabel* focusLabel(const QString& text, int pixels, const QColor& color, QWidget* parent,
                   QFont::Weight weight = QFont::Normal) {
    auto* label = new QLabel(text, parent);
    // The bundled font's digits are all of one width.
    label->setFont(Fonts::system(pixels, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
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

QHBoxLayout* figureLine(const QString& name, const QString& figure, const QColor& ink,
                        const QColor& figureColor, QWidget* parent) {
    auto* line = new QHBoxLayout;
    line->addWidget(focusLabel(name, 12, ink, parent), 0, Qt::AlignBaseline);
    line->addStretch(1);
    line->addWidget(focusLabel(figure, 12, figureColor, parent, QFont::Medium), 0, Qt::AlignBaseline);
    return line;
}

void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Hidden now: until it is deleted it would stand over the lines built in its place.
            widget->hide();
            widget->deleteLater();
        }
        if (QLayout* inner = item->layout())
            clearLayout(inner);
        delete item;
    }
}

void collectTexts(const QLayout* layout, QStringList& texts) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (auto* label = qobject_cast<QLabel*>(item->widget()))
            texts << label->text();
        else if (auto* box = qobject_cast<QAbstractButton*>(item->widget()))
            texts << box->text();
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
    auto* again = new OncePerTurn(this, [this] { rebuild(); });
    connect(&model.part<EditModel>(), &EditModel::changed, this, [again](EditModel::Field field) {
        if (field == EditModel::Field::assessmentTick || field == EditModel::Field::showFocusMap)
            again->schedule();
    });
    rebuild();
}

QStringList FocusSection::texts() const {
    QStringList texts;
    collectTexts(column_, texts);
    return texts;
}

void FocusSection::rebuild() {
    clearLayout(column_);
    const Theme& theme = env_.colors();
    EditModel& edit = model_.part<EditModel>();
    const Assessment::Reading<Assessment::Focus> focus =
        assessmentReadings(model_.sharedLibrary(), objectId_, true).focus;
    using Kind = Assessment::Reading<Assessment::Focus>::Kind;
    if (focus.kind == Kind::unavailable) {
        column_->addWidget(focusLabel("Not measured: " + focus.reason + ".", 12, theme.muted, this));
    } else if (focus.kind == Kind::pending) {
        column_->addWidget(focusLabel(QStringLiteral("Measuring the developed picture at full size…"), 12,
                                      theme.muted, this));
    } else {
        if (const std::optional<double> inFocus = focus.value.inFocus) {
            const double limit = *inFocus < Assessment::studyInFocus ? Assessment::studyInFocus
                                                                     : Assessment::reproductionInFocus;
            column_->addLayout(figureLine(QStringLiteral("In focus"),
                                          Assessment::wholePercent(*inFocus, limit) + " of the object",
                                          theme.ink, theme.ink, this));
        } else {
            column_->addWidget(
                focusLabel(QStringLiteral("Not judgeable: the object has too little texture to "
                                          "read its focus by."),
                           12, theme.muted, this));
        }
        column_->addLayout(figureLine(QStringLiteral("Not judgeable"),
                                      QString::number(std::round(focus.value.notJudgeable * 100)) + " %",
                                      theme.ink, theme.muted, this));
        auto* box = new CheckBox(QStringLiteral("Show the parts out of focus on the picture"), theme, this);
        box->setChecked(edit.edit().showFocusMap);
        connect(box, &QAbstractButton::toggled, &edit, [&edit](bool on) { edit.setShowFocusMap(on); });
        column_->addSpacing(2);
        column_->addWidget(box);
        if (edit.edit().showFocusMap) {
            auto* legend = new QHBoxLayout;
            legend->setSpacing(12);
            for (const auto& [color, name] :
                 {std::pair{FocusMapOverlay::soft(), QStringLiteral("out of focus")},
                  std::pair{FocusMapOverlay::unjudged(), QStringLiteral("not judgeable")}}) {
                auto* entry = new QHBoxLayout;
                entry->setSpacing(5);
                entry->addWidget(new FocusSwatch(color, this), 0, Qt::AlignVCenter);
                entry->addWidget(focusLabel(name, 11, theme.muted, this), 0, Qt::AlignVCenter);
                legend->addLayout(entry);
            }
            legend->addStretch(1);
            column_->addLayout(legend);
        }
    }
    column_->addWidget(focusLabel(
        QStringLiteral(
            "Read tile by tile on the developed picture at full size: in focus where the edges spread "
            "no more than ") +
            Format::trim(Sharpness::inFocusMaxBlurPx) +
            QStringLiteral(" px. Smooth parts with nothing to read are counted apart, never as sharp. "
                           "Provisional — to be tested against real pictures."),
        11, theme.stone, this));
}

const QColor& FocusMapOverlay::soft() {
    static const QColor color = QColor::fromRgbF(1, 0.45f, 0.1f, 0.5f);
    return color;
}

const QColor& FocusMapOverlay::unjudged() {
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
    setAttribute(Qt::WA_NoSystemBackground);
}

void FocusMapOverlay::setMap(FocusMap map, QRectF frame) {
    map_ = std::move(map);
    frame_ = frame;
    update();
}

std::vector<std::pair<QRectF, QColor>> FocusMapOverlay::tiles() const {
    std::vector<std::pair<QRectF, QColor>> drawn;
    if (map_.states.empty() || map_.width <= 0 || map_.height <= 0 || map_.columns <= 0)
        return drawn;
    const double sx = frame_.width() / map_.width, sy = frame_.height() / map_.height;
    for (std::size_t i = 0; i < map_.states.size(); ++i) {
        const double coverage = i < map_.coverage.size() ? map_.coverage[i] : 0;
        QColor color;
        if (map_.states[i] == FocusMap::State::outOfFocus)
            color = soft();
        else if (map_.states[i] == FocusMap::State::notJudgeable && coverage >= 0.5)
            color = unjudged();
        else
            continue;
        const int column = int(i % std::size_t(map_.columns)), row = int(i / std::size_t(map_.columns));
        const int x0 = column * map_.tileSide, y0 = row * map_.tileSide;
        const int w = std::min(map_.tileSide, map_.width - x0), h = std::min(map_.tileSide, map_.height - y0);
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
