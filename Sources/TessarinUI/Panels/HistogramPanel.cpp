/*
 * Shows how the pixels of one object's picture are spread over brightness, as painted curves with
 * a sentence below. The panel asks the measure model for a reading and gets it back through that
 * model's state, not as a return value: load sends the request, a field change brings redraw, and
 * redraw hands the result to the plot and the words. A key of what the reading depends on keeps
 * load from asking twice for the same thing. Requests go out while the panel is visible, and
 * hiding it cancels them.
 */
#include "TessarinUI/Panels/HistogramPanel.h"

#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Panels/HistogramWords.h"
#include "TessarinUI/Shared/ToolbarControls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

namespace tessarin {

// The plot box: the luma fill with the red, green and blue curves over it, all scaled by the
// tallest luma bin below pure white, or a message while there is nothing to draw.
class HistogramPlot : public QWidget {
public:
    HistogramPlot(const Theme& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
        setObjectName(QStringLiteral("histogramPlot"));
        setFixedHeight(76);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // The plot keeps the address of the model's optional and not a copy, so the optional must
    // outlive the plot and stay in place; each paint reads what it holds at that moment.
    void setContent(const std::optional<Histogram>* histogram, const QString& message) {
        histogram_ = histogram;
        message_ = message;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath outline;
        outline.addRoundedRect(box, 4, 4);
        p.fillPath(outline, theme_.ground);
        p.save();
        p.setClipPath(outline);
        if (histogram_ && *histogram_) {
            drawCurves(p, QRectF(rect()).adjusted(1, 3, -1, -3), **histogram_);
        } else {
            p.setPen(theme_.stone);
            p.setFont(Fonts::system(11));
            p.drawText(rect(), Qt::AlignCenter, message_);
        }
        p.restore();
        p.setPen(QPen(theme_.line, 1));
        p.drawPath(outline);
    }

private:
    // Bin i lies at i/255 of the width, so bin 0 sits on the left edge and bin 255 on the right.
    // Counts are cut at peak, which must be above 0: with a height of 70 and a peak of 200, a
    // count of 50 rises 17.5 points, and one of 900 stops at the top. Closing adds the two bottom
    // corners so that the path can be filled.
    static QPainterPath curve(const std::array<int, 256>& counts, int peak, const QRectF& area, bool close) {
        const double w = area.width();
        const double h = area.height();
        const auto point = [&](int i) {
            const double count = std::min(counts[size_t(i)], peak);
            return QPointF(area.left() + w * i / 255.0, area.top() + h - h * count / peak);
        };
        QPainterPath path(point(0));
        for (int i = 1; i < 256; ++i)
            path.lineTo(point(i));
        if (close) {
            path.lineTo(area.right(), area.bottom());
            path.lineTo(area.left(), area.bottom());
            path.closeSubpath();
        }
        return path;
    }

    void drawCurves(QPainter& p, const QRectF& area, const Histogram& h) const {
        // The last bin is left out of the search, since a pure white background would otherwise
        // flatten the rest of the curve. The floor of 1 keeps an empty histogram from dividing by
        // zero.
        const int peak = std::max(1, *std::max_element(h.luma.begin(), h.luma.end() - 1));
        QColor fill = theme_.stone;
        fill.setAlphaF(0.35);
        p.fillPath(curve(h.luma, peak, area, true), fill);
        const auto stroke = [&](const std::array<int, 256>& counts, QColor color, double opacity) {
            color.setAlphaF(opacity);
            p.setPen(QPen(color, 1));
            p.setBrush(Qt::NoBrush);
            p.drawPath(curve(counts, peak, area, false));
        };
        stroke(h.red, QColor(255, 59, 48), 0.55);
        stroke(h.green, QColor(40, 205, 65), 0.5);
        stroke(h.blue, QColor(0, 122, 255), 0.5);
    }

    const Theme& theme_;
    const std::optional<Histogram>* histogram_ = nullptr;
    QString message_;
};

// With no stored choice the panel starts on the object alone; a stored false is what starts it on
// the frame.
HistogramPanel::HistogramPanel(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), env_(env), objectOnly_(model.defaults().value(objectOnlyKey).toBool() ||
                                                             !model.defaults().contains(objectOnlyKey)) {
    setObjectName(QStringLiteral("histogramPanel"));
    const Theme& theme = env.colors();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(QStringLiteral("Histogram"));
    QFont titleFont = Fonts::system(11, QFont::DemiBold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    title->setFont(titleFont);
    restyle(title,
            [title, &theme] { title->setStyleSheet(QStringLiteral("color: %1;").arg(theme.ink.name())); });
    header->addWidget(title);
    header->addStretch(1);
    switch_ = new Segmented({{1, QStringLiteral("Object")}, {0, QStringLiteral("Frame")}}, {}, theme);
    switch_->setObjectName(QStringLiteral("histogramMode"));
    switch_->setFixedWidth(130);
    switch_->setSelection(objectOnly_ ? 1 : 0);
    switch_->chosen = [this](int value) { setObjectOnly(value == 1); };
    header->addWidget(switch_);
    column->addLayout(header);

    plot_ = new HistogramPlot(theme, this);
    column->addWidget(plot_);
    words_ = new QLabel;
    words_->setObjectName(QStringLiteral("histogramWords"));
    words_->setFont(Fonts::system(10));
    words_->setWordWrap(true);
    restyle(words_,
            [this, &theme] { words_->setStyleSheet(QStringLiteral("color: %1;").arg(theme.stone.name())); });
    // Ignoring the sentence's preferred width lets it wrap to the panel instead of holding the
    // panel wide.
    words_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(words_);

    // A new measure changes the mask that the object is counted under; the calibrated view the
    // picture that is counted.
    using M = MeasureModel::Field;
    OncePerTurn* once =
        refreshOnFields(this,
                        [this] {
                            // load also runs when just the busy flag or the result has changed;
                            // its key is then the same and it returns at once, so the answer to a
                            // request does not set off another.
                            load();
                            redraw();
                        },
                        model.part<MeasureModel>(), {M::measureTick, M::exposureHistogram, M::histogramBusy});
    scheduleOnFields(once, model.part<EditModel>(), {EditModel::Field::exposureCalibrated});
    redraw();
}

const std::optional<Histogram>& HistogramPanel::histogram() const {
    return model_.part<MeasureModel>().measure().exposureHistogram;
}

bool HistogramPanel::busy() const {
    return model_.part<MeasureModel>().measure().histogramBusy;
}

void HistogramPanel::setObject(std::optional<qint64> id) {
    id_ = id;
    load();
}

void HistogramPanel::setObjectOnly(bool objectOnly) {
    // The switch is set before the early return, so it also follows calls that come from code and
    // not from a click.
    switch_->setSelection(objectOnly ? 1 : 0);
    if (objectOnly == objectOnly_)
        return;
    objectOnly_ = objectOnly;
    model_.defaults().setValue(objectOnlyKey, objectOnly);
    load();
}

void HistogramPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Forgetting the key makes load ask again even for an unchanged object and switch.
    loaded_.reset();
    load();
    redraw();
}

void HistogramPanel::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (loaded_)
        model_.part<MeasureModel>().cancelHistogram();
    loaded_.reset();
}

void HistogramPanel::load() {
    if (!id_ || !isVisible()) {
        if (loaded_)
            model_.part<MeasureModel>().cancelHistogram();
        loaded_.reset();
        return;
    }
    // The tick and the calibrated flag stand for the mask and the picture that are counted: a tick
    // going from 4 to 5 makes a new key, and the same object is read again.
    const Key key{*id_, objectOnly_, qint64(model_.part<MeasureModel>().measure().measureTick),
                  model_.part<EditModel>().edit().exposureCalibrated};
    if (loaded_ == key)
        return;
    loaded_ = key;
    model_.part<MeasureModel>().loadHistogram(key.id, key.objectOnly);
}

QString HistogramPanel::wordsText() const {
    return histogram() ? HistogramWords::words(*histogram(), objectOnly_) : QString();
}

void HistogramPanel::redraw() {
    // The reading message needs both a running request and no histogram; while the model still
    // holds an earlier one, its curves are drawn instead.
    plot_->setContent(&histogram(), busy() && !histogram() ? QStringLiteral("Reading the picture…")
                                                           : QStringLiteral("No picture to read yet"));
    words_->setText(wordsText());
    words_->setVisible(histogram().has_value());
}

} // namespace tessarin
