/*
 * Turns the readings of the images chosen for export into rows of coloured, counted phrases, such
 * as how many images are fit for study, and lets the pointer light, pin and explain the images
 * behind each phrase. Free functions sort image ids into groups, and a group's fixed id ties
 * together its label, its pin and its explanation. New inputs, edit settings and measuring
 * progress all end in showReadings, which rebuilds the groups from the stored readings and hands
 * them to keyed rows, so labels that stay are updated in place. Hover and click go the other way:
 * a label calls the summary, which writes to the shared Lighting callbacks and then has its labels
 * read their state back from there.
 */
#include "TessarinUI/Export/ExportSelectionSummary.h"

#include "TessarinCatalog/Assessment/AssessmentReading.h"
#include "TessarinCatalog/Export/ExportFitness.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinUI/Export/ExportControls.h"
#include "TessarinUI/Export/ExportExplanation.h"
#include "TessarinUI/Export/ExportReading.h"
#include "TessarinUI/Kit/Animation.h"
#include "TessarinUI/Kit/ColoredLabel.h"
#include "TessarinUI/Kit/FlowLayout.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Shared/KeyedRows.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <algorithm>
#include <map>

namespace tessarin {

namespace {

using Part = ExportSelectionSummary::Part;
using Level = Assessment::Level;

QColor statusColor(LightOrPending light) {
    return Theme::color(light);
}

// These four give a colour one meaning across the rows: green for the best groups, amber for the
// middle, red for the lowest, grey for what is not measured or read. Formats have no ranking and
// take their colours from formatColors instead.
const QColor summaryGreen = Theme::color(LightOrPending::green);
const QColor summaryAmber = Theme::color(LightOrPending::amber);
const QColor summaryRed = Theme::color(LightOrPending::red);
const QColor summaryGrey = Theme::color(LightOrPending::pending);

// Appends a part for a non-empty group.
void addPart(std::vector<Part>& parts, const QString& id, const QString& phrase, const std::set<qint64>& ids,
             const QColor& color) {
    // Because empty groups are dropped here, callers can list each possible group without
    // checking, and the empty sets that map operator[] creates along the way never show.
    if (ids.empty())
        return;
    // The words carry the count, so twelve ids with "study" read "12 study". The id leaves the
    // count out, which lets the same label be found again when the number changes.
    parts.push_back({id, QString::number(ids.size()) + " " + phrase, ids, color});
}

// Groups the images by the level their assessment gives. An image whose assessment is provisional
// is counted twice, once under its level and once as still to be measured, so the counts of this
// row can add up to more than the selection.
std::vector<Part> levelParts(const std::vector<ExportFitness>& fitness) {
    std::map<std::optional<Level>, std::set<qint64>> byLevel;
    std::set<qint64> provisional;
    for (const ExportFitness& reading : fitness) {
        // An image without an assessment appears in no group of this row, which differs from one
        // that was assessed and reached no level.
        if (!reading.assessment)
            continue;
        byLevel[reading.assessment->level].insert(reading.id);
        if (reading.assessment->provisional())
            provisional.insert(reading.id);
    }
    std::vector<Part> parts;
    addPart(parts, "level-3", "reproduction", byLevel[Level::reproduction], summaryGreen);
    addPart(parts, "level-2", "study", byLevel[Level::study], summaryAmber);
    // The reference stays valid although the lookup below may add another key, since std::map
    // never moves its existing elements.
    const std::set<qint64>& shots = byLevel[Level::recordShot];
    addPart(parts, "level-1", shots.size() == 1 ? "record shot" : "record shots", shots, summaryRed);
    // The nullopt key holds images that were assessed but reached no level at all.
    addPart(parts, "level-below", "below a record shot", byLevel[std::nullopt], summaryRed);
    addPart(parts, "level-provisional", "still to be measured", provisional, summaryGrey);
    return parts;
}

// The groups of one criterion's row: measured by the level it allows, or not measured.
struct CriterionGroups {
    std::map<std::optional<Level>, std::set<qint64>> measured;
    std::set<qint64> unjudged;
    std::set<qint64> pending;
};

// Sorts the images for one criterion. Each image lands in at most one group; without an
// assessment, or without a row for this criterion, it lands in none.
CriterionGroups criterionGroups(const std::vector<ExportFitness>& fitness, Assessment::Criterion criterion) {
    CriterionGroups groups;
    for (const ExportFitness& reading : fitness) {
        if (!reading.assessment)
            continue;
        const std::optional<Assessment::Row> row = reading.assessment->row(criterion);
        if (!row)
            continue;
        // A measured row is grouped by the level it allows. An unmeasured one is told apart only
        // by how its detail text begins, so rewording "not judgeable" where that text is made
        // would move those images to the pending group.
        if (row->measured)
            groups.measured[row->allows].insert(reading.id);
        else if (row->detail.startsWith(QLatin1String("not judgeable")))
            groups.unjudged.insert(reading.id);
        else
            groups.pending.insert(reading.id);
    }
    return groups;
}

std::vector<Part> sharpnessParts(const std::vector<ExportFitness>& fitness) {
    CriterionGroups groups = criterionGroups(fitness, Assessment::Criterion::sharpness);
    std::vector<Part> parts;
    // The percentages are fixed words; the grouping itself follows the level the assessment row
    // allows. If the limits behind those levels change, these phrases must change with them.
    addPart(parts, "sharp-3", "at least 95 % in focus", groups.measured[Level::reproduction], summaryGreen);
    addPart(parts, "sharp-2", "80–95 % in focus", groups.measured[Level::study], summaryAmber);
    addPart(parts, "sharp-1", "under 80 % in focus", groups.measured[Level::recordShot], summaryRed);
    addPart(parts, "sharp-unjudged", "not judgeable", groups.unjudged, summaryGrey);
    addPart(parts, "sharp-pending", "not measured yet", groups.pending, summaryGrey);
    return parts;
}

std::vector<Part> resolutionParts(const std::vector<ExportFitness>& fitness) {
    CriterionGroups groups = criterionGroups(fitness, Assessment::Criterion::resolution);
    // For resolution the unjudged and the pending images are told as one group, since both read
    // "without a scale" here. The sets are merged, so an id counts once.
    std::set<qint64> pending = groups.pending;
    pending.insert(groups.unjudged.begin(), groups.unjudged.end());
    std::vector<Part> parts;
    addPart(parts, "res-3", "enough for reproduction", groups.measured[Level::reproduction], summaryGreen);
    addPart(parts, "res-2", "enough for study", groups.measured[Level::study], summaryAmber);
    addPart(parts, "res-1", "enough for a record shot", groups.measured[Level::recordShot], summaryRed);
    addPart(parts, "res-below", "under 4 px/mm", groups.measured[std::nullopt], summaryRed);
    addPart(parts, "res-pending", "without a scale", pending, summaryGrey);
    return parts;
}

// One part per format, largest group first. No assessment is needed, so each reading is counted
// here.
std::vector<Part> formatParts(const std::vector<ExportFitness>& fitness) {
    std::map<QString, std::set<qint64>> byFormat;
    for (const ExportFitness& reading : fitness)
        byFormat[reading.format].insert(reading.id);
    std::vector<std::pair<QString, std::set<qint64>>> order(byFormat.begin(), byFormat.end());
    // The map hands the formats over sorted by name, and the stable sort keeps that order among
    // equal counts. With 5 TIFF, 5 JPEG and 7 PNG the row reads PNG, JPEG, TIFF, and it does not
    // shuffle between two refreshes.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.second.size() > b.second.size(); });
    std::vector<Part> parts;
    const std::vector<QColor>& colors = ExportSelectionSummary::formatColors();
    // The colour follows the place in the sorted order, not the format, so a format can change
    // colour when the counts change. With seven colours the eighth format, at index 7, takes the
    // first one again.
    for (std::size_t i = 0; i < order.size(); ++i)
        addPart(parts, "format-" + order[i].first, order[i].first, order[i].second,
                colors[i % colors.size()]);
    return parts;
}

std::vector<Part> depthParts(const std::vector<ExportFitness>& fitness) {
    std::set<qint64> sixteen, deeper, eight, other;
    for (const ExportFitness& reading : fitness) {
        const std::optional<int> bits = reading.bitDepth;
        // Sixteen is tested first because it would also pass the test for more than 8. A depth of
        // 12 goes to the deeper group, while a missing depth or one below 8 falls through to the
        // last.
        if (bits == 16)
            sixteen.insert(reading.id);
        else if (bits && *bits > 8)
            deeper.insert(reading.id);
        else if (bits == 8)
            eight.insert(reading.id);
        else
            other.insert(reading.id);
    }
    std::vector<Part> parts;
    addPart(parts, "bits-16", "16-bit", sixteen, summaryGreen);
    addPart(parts, "bits-deeper", "recorded in 10–14 bits", deeper, summaryGreen);
    addPart(parts, "bits-8", "8-bit", eight, summaryAmber);
    addPart(parts, "bits-other", "unread", other, summaryGrey);
    return parts;
}

// Splits the images in two. An image has enough metadata only if no field is listed as missing and
// its metadata light is present and green; a light that is absent or of another colour puts it
// with the missing ones, even when no field is named.
std::vector<Part> metadataParts(const std::vector<ExportFitness>& fitness) {
    std::set<qint64> enough, missing;
    QStringList labels;
    for (const ExportFitness& reading : fitness) {
        const auto light = reading.light.find(CheckResult::Key::metadata);
        if (reading.missing.empty() && light != reading.light.end() &&
            light->second == LightOrPending::green) {
            enough.insert(reading.id);
            continue;
        }
        // The labels are collected with repeats, one for each image that lacks the field, so that
        // they can be ranked over the whole selection.
        missing.insert(reading.id);
        for (const QString& label : reading.missing)
            labels.append(label);
    }
    QStringList named;
    // At most the first three ranked labels are named, in lower case, which keeps the phrase
    // short: "4 missing metadata (creator, date)". If no image names a field, the brackets are
    // left out.
    for (const auto& [label, count] : ExportReading::ranked(labels))
        if (named.size() < 3)
            named.append(label.toLower());
    QString phrase = QStringLiteral("missing metadata");
    if (!named.isEmpty())
        phrase += " (" + named.join(QStringLiteral(", ")) + ")";
    std::vector<Part> parts;
    // The ids stay the same whatever fields the phrase names, so a change of wording updates the
    // existing label.
    addPart(parts, "meta-ok", "with enough metadata", enough, summaryGreen);
    addPart(parts, "meta-missing", phrase, missing, summaryAmber);
    return parts;
}

// One capture standard and its levels. The level texts are compared with the level of each grade,
// so they must match it character for character.
struct StandardRow {
    Standards::Standard standard;
    QString title;
    QStringList levels;
};

// The levels run from strictest to loosest. That order is the order of the phrases, and the last
// entry is the one named in "below 1★" or "below Level C".
const std::vector<StandardRow>& standardRows() {
    static const std::vector<StandardRow> rows = {
        {Standards::Standard::fadgi, "FADGI", {"4★", "3★", "2★", "1★"}},
        {Standards::Standard::iso19264, "ISO 19264", {"Level A", "Level B", "Level C"}},
        {Standards::Standard::metamorfoze, "Metamorfoze", {"Full", "Light", "Extra Light"}},
    };
    return rows;
}

// Builds one standard's row: a part for each level reached, then those below the last level, then
// those still pending. An image with no grade for this standard is counted nowhere in the row.
std::vector<Part> standardParts(const std::vector<ExportFitness>& fitness, const StandardRow& row) {
    // Gives the first grade for this standard, or null. The pointer leads into the caller's
    // readings, so it must not outlive them.
    auto grade = [&](const ExportFitness& reading) -> const Standards::Grade* {
        for (const Standards::Grade& g : reading.grades)
            if (g.standard == row.standard)
                return &g;
        return nullptr;
    };
    // Part ids are looked up across the whole summary, so the prefix keeps the "below" and
    // "pending" parts of the standards apart.
    const QString prefix = Standards::rawValue(row.standard) + "-";
    std::vector<Part> parts;
    for (const QString& level : row.levels) {
        std::set<qint64> ids;
        std::optional<QColor> color;
        for (const ExportFitness& reading : fitness)
            if (const Standards::Grade* g = grade(reading); g && g->level == level) {
                ids.insert(reading.id);
                // The first image at this level gives the colour for the whole part. The grey
                // fallback is reached only with no image at the level, and then addPart drops the
                // part anyway.
                if (!color)
                    color = statusColor(g->light);
            }
        addPart(parts, prefix + level, "at " + level, ids, color.value_or(summaryGrey));
    }
    std::set<qint64> below, pending;
    for (const ExportFitness& reading : fitness)
        if (const Standards::Grade* g = grade(reading)) {
            // Pending is tested before below, so an image without a level counts as below the
            // standard only when its light is red.
            if (g->light == LightOrPending::pending)
                pending.insert(reading.id);
            else if (!g->level && g->light == LightOrPending::red)
                below.insert(reading.id);
        }
    addPart(parts, prefix + "below", "below " + row.levels.last(), below, summaryRed);
    addPart(parts, prefix + "pending", "without a scale", pending, summaryGrey);
    return parts;
}

// One coloured phrase of a row. Its lighting eases in and out with the pointer.
class ExportSummaryPartLabel : public QWidget {
public:
    // The lighting is kept by reference to the summary's own member, so each label reads the
    // current pin and hover state whenever it asks. A label made while its images are already lit
    // starts fully lit instead of easing in.
    ExportSummaryPartLabel(ExportSelectionSummary& summary, Part part,
                           const ExportSelectionSummary::Lighting& lighting, QWidget* parent)
        : QWidget(parent), summary_(summary), part_(std::move(part)), lighting_(lighting) {
        // Found again by this name in partLabel. It never has to change, because a label is only
        // ever given parts with the id it was made for.
        setObjectName("part:" + part_.id);
        setCursor(Qt::PointingHandCursor);
        tooltip_ = Tooltip::attach(this, QString());
        refreshTooltip();
        litShare_ = isLit() ? 1.0 : 0.0;
        ease_ = new QVariantAnimation(this);
        ease_->setDuration(100);
        ease_->setEasingCurve(QEasingCurve::OutCubic);
        connect(ease_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            litShare_ = value.toDouble();
            update();
        });
    }
    QSize sizeHint() const override {
        // The font must be the one paintEvent uses. The extra width leaves 6 on each side of the
        // words and the extra height 2 above and below.
        const QFontMetrics metrics(Fonts::system(12));
        return {metrics.horizontalAdvance(part_.words) + 12, metrics.height() + 4};
    }
    // A pin belongs to one phrase and is matched by id, so it stays with that phrase even if the
    // images behind it change.
    bool isPinned() const {
        const std::optional<ExportLit> pinned = lighting_.pinned ? lighting_.pinned() : std::nullopt;
        return pinned && pinned->key == part_.id;
    }
    bool isLit() const {
        const std::optional<ExportLit> lit = lighting_.lit ? lighting_.lit() : std::nullopt;
        // Hover is matched by the set of images, not by the id. If "16-bit" and "reproduction"
        // cover exactly the same images, pointing at one lights both, while a pin lights its own
        // phrase whatever its set.
        return isPinned() || (lit && lit->ids == part_.ids);
    }
    void refreshTooltip() {
        tooltip_->setText(isPinned() ? QStringLiteral("Click to let go")
                                     : QStringLiteral("Click to keep these lit and read what it means"));
    }
    // Follows the lit flag, easing when `eased`, else at once.
    void relight(bool eased) {
        const double target = isLit() ? 1.0 : 0.0;
        // Where the lighting is going: the end of a running ease, or the present share when it
        // rests. Labels are relit on each change of lighting, and comparing with this value keeps
        // an ease that already heads the right way from starting over.
        const double heading =
            ease_->state() == QAbstractAnimation::Running ? ease_->endValue().toDouble() : litShare_;
        if (target != heading) {
            ease_->stop();
            if (eased) {
                // Starts from the share as drawn, so turning round midway does not jump. If the
                // pointer leaves at 0.4 on the way to 1, the ease runs from 0.4 back to 0.
                ease_->setStartValue(litShare_);
                ease_->setEndValue(target);
                ease_->start();
            } else {
                litShare_ = target;
            }
        }
        update();
    }
    // 0 unlit … 1 lit, as drawn now.
    double litShare() const { return litShare_; }
    const Part& part() const { return part_; }
    // The same phrase with new words or pictures: set in place, its lighting as it stands.
    void setPart(Part part) {
        if (part == part_)
            return;
        // Compared before part_ is replaced. Only new words change the size hint, so only they ask
        // the layout to measure the label again; a new colour or set of images needs just a
        // repaint.
        const bool resized = part.words != part_.words;
        part_ = std::move(part);
        if (resized)
            updateGeometry();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool pinned = isPinned();
        QColor fill = part_.color;
        // The fill never vanishes: it goes from 0.07 unlit to 0.2 lit, and is 0.135 halfway. The
        // outline of an unpinned label fades from nothing to 0.45, while a pin draws it at 0.9
        // whatever the share.
        fill.setAlphaF(0.07 + (0.2 - 0.07) * litShare_);
        QColor outline = part_.color;
        outline.setAlphaF(pinned ? 0.9 : 0.45 * litShare_);
        const qreal width = pinned ? 1.5 : 1.0;
        // The pen is centred on the path, so the box is drawn in by half its width, 0.75 for a
        // pinned label, to keep the stroke inside the widget.
        const QRectF box = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
        painter.setBrush(fill);
        painter.setPen(QPen(outline, width));
        painter.drawRoundedRect(box, 3, 3);
        painter.setPen(part_.color);
        painter.setFont(Fonts::system(12));
        painter.drawText(rect(), Qt::AlignCenter, part_.words);
    }
    void enterEvent(QEnterEvent*) override { summary_.hoverPart(part_, true); }
    void leaveEvent(QEvent*) override { summary_.hoverPart(part_, false); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Letting go outside the label cancels the click, as with an ordinary button.
        if (rect().contains(event->position().toPoint()))
            summary_.clickPart(part_);
    }

private:
    ExportSelectionSummary& summary_;
    Part part_;
    const ExportSelectionSummary::Lighting& lighting_;
    Tooltip* tooltip_;
    QVariantAnimation* ease_;
    double litShare_ = 0;
};

// A row title: one line, 84 points wide; a click explains the row.
class ExportSummaryRowTitle : public QAbstractButton {
public:
    ExportSummaryRowTitle(const QString& title, const Theme& theme, QWidget* parent)
        : QAbstractButton(parent), theme_(theme) {
        setText(title);
        setObjectName("row:" + title);
        // The fixed width lines up the phrases of all rows; paintEvent shortens a longer title
        // with an ellipsis.
        setFixedWidth(84);
        setCursor(Qt::PointingHandCursor);
        Tooltip::attach(this, QStringLiteral("Click for what this row means"));
    }
    QSize sizeHint() const override {
        return {84, QFontMetrics(Fonts::system(11, QFont::DemiBold)).height() + 4};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(Fonts::system(11, QFont::DemiBold));
        painter.setPen(theme_.muted);
        const QString shown = painter.fontMetrics().elidedText(text(), Qt::ElideRight, width());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
    }

private:
    const Theme& theme_;
};

// One row of the summary: its title, then its phrases flowing over as many lines as they need. Each
// phrase is kept by its id: one that stays is set in place, keeping its hover and tooltip, while
// others come or go beside it.
class ExportSummaryLine : public QWidget {
public:
    ExportSummaryLine(ExportSelectionSummary& summary, const QString& title,
                      const ExportSelectionSummary::Lighting& lighting, const Theme& theme, QWidget* parent)
        : QWidget(parent), summary_(summary), lighting_(lighting) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        auto* titleButton = new ExportSummaryRowTitle(title, theme, this);
        connect(titleButton, &QAbstractButton::clicked, this, [this, title] { summary_.clickTitle(title); });
        // Aligned to the top so that the title stays beside the first line when the phrases wrap.
        layout->addWidget(titleButton, 0, Qt::AlignTop);
        flow_ = new QWidget(this);
        flowLayout_ = new FlowLayout(6, flow_);
        flowLayout_->setContentsMargins(0, 0, 0, 0);
        // The keyed rows get the widget rather than its layout, because flowInOrder decides the
        // places.
        labels_ = std::make_unique<KeyedRows>(flow_);
        layout->addWidget(flow_, 1);
    }
    // Brings the labels in step with the parts. Labels must be made or updated by show first, as
    // the order below is then read back by id.
    void setParts(const std::vector<Part>& parts) {
        std::vector<KeyedRows::Row> rows;
        for (const Part& part : parts) {
            // Null for an id that is not shown yet. The cast holds because only the maker below
            // puts widgets into labels_, and it makes nothing but part labels.
            const auto* shown = static_cast<const ExportSummaryPartLabel*>(labels_->widget(part.id));
            // Asks for an update only when a label exists and its part differs. Both lambdas hold
            // their own copy of the part, so they do not depend on the caller's vector.
            rows.push_back(
                {part.id, shown && !(shown->part() == part),
                 [this, part] { return new ExportSummaryPartLabel(summary_, part, lighting_, flow_); },
                 [part](QWidget* label) { static_cast<ExportSummaryPartLabel*>(label)->setPart(part); }});
        }
        labels_->show(rows);
        std::vector<QWidget*> order;
        for (const Part& part : parts)
            order.push_back(labels_->widget(part.id));
        flowInOrder(order);
    }

private:
    // The flow holds the shown phrases in the row's order; it is laid out again only when that
    // order changed.
    void flowInOrder(const std::vector<QWidget*>& order) {
        // A different count already means a different order; otherwise the widgets are compared
        // place by place until the first mismatch.
        bool same = flowLayout_->count() == int(order.size());
        for (int i = 0; same && i < flowLayout_->count(); ++i)
            same = flowLayout_->itemAt(i)->widget() == order[std::size_t(i)];
        if (same)
            return;
        // Only the places change: the labels themselves stay as they are.
        while (flowLayout_->count() > 0)
            flowLayout_->removeWidget(flowLayout_->itemAt(0)->widget());
        for (QWidget* label : order)
            flowLayout_->addWidget(label);
        flowLayout_->invalidate();
    }

    ExportSelectionSummary& summary_;
    const ExportSelectionSummary::Lighting& lighting_;
    QWidget* flow_;
    FlowLayout* flowLayout_;
    std::unique_ptr<KeyedRows> labels_;
};

} // namespace

// The list must not become empty, since formatParts takes an index modulo its size.
const std::vector<QColor>& ExportSelectionSummary::formatColors() {
    static const std::vector<QColor> colors = {QColor("#3B82F6"), QColor("#8B5CF6"), QColor("#14B8A6"),
                                               QColor("#EC4899"), QColor("#6366F1"), QColor("#0EA5E9"),
                                               QColor("#A855F7")};
    return colors;
}

// The title of a row is its key, its object name and what its explanation is looked up by, so
// titles must stay unique. The standards add three rows to the six fixed ones, and only for flat
// originals.
std::vector<ExportSelectionSummary::Row>
ExportSelectionSummary::rows(const std::vector<ExportFitness>& fitness, bool flatOriginals) {
    std::vector<Row> rows = {
        {"Fit for", levelParts(fitness)},   {"Sharpness", sharpnessParts(fitness)},
        {"Formats", formatParts(fitness)},  {"Resolution", resolutionParts(fitness)},
        {"Bit depth", depthParts(fitness)}, {"Metadata", metadataParts(fitness)},
    };
    if (flatOriginals)
        for (const StandardRow& row : standardRows())
            rows.push_back({row.title, standardParts(fitness, row)});
    return rows;
}

// Uses the same test as the "still to be measured" phrase, so the number on the measure button
// agrees with it.
std::vector<qint64> ExportSelectionSummary::measureCandidates(const std::vector<ExportFitness>& fitness) {
    std::vector<qint64> ids;
    for (const ExportFitness& reading : fitness)
        if (reading.assessment && reading.assessment->provisional())
            ids.push_back(reading.id);
    return ids;
}

ExportSelectionSummary::ExportSelectionSummary(AppModel& model, qint64 total,
                                               std::vector<ExportFitness> fitness, bool reading,
                                               Lighting lighting, const Theme& theme, QWidget* parent,
                                               bool showsTitle)
    : QWidget(parent), model_(model), theme_(theme), total_(total), fitness_(std::move(fitness)),
      reading_(reading), lighting_(std::move(lighting)) {
    // The order matters here: makeBody creates the widgets that showReadings fills, and showSoon_
    // must exist before changes can be scheduled on it. The measure button's handler also uses
    // showSoon_, but only once it is clicked.
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(10);
    if (showsTitle)
        column_->addWidget(new ExportStepTitle(1, QStringLiteral("Selection for export"), theme_, this), 0,
                           Qt::AlignLeft);
    makeBody();
    column_->addStretch(1);
    showSoon_ = new OncePerTurn(this, [this] { showReadings(); });
    // The standards rows follow the setting, the measuring note the readings as they arrive.
    scheduleOnFields(showSoon_, model_.part<EditModel>(),
                     {EditModel::Field::flatOriginals, EditModel::Field::assessmentTick});
    showReadings();
}

// Defined here, where KeyedRows is a complete type, as deleting it through the unique_ptr
// requires.
ExportSelectionSummary::~ExportSelectionSummary() = default;

QWidget* ExportSelectionSummary::measureButton() const {
    // Asks isHidden rather than isVisible, so the answer depends on the row's own state and holds
    // even while the window is not on screen.
    return measureRow_->isHidden() ? nullptr : measure_;
}

void ExportSelectionSummary::setInputs(qint64 total, std::vector<ExportFitness> fitness, bool reading) {
    // Equal inputs change nothing, which spares regrouping all readings when the owner passes the
    // same facts again.
    if (total == total_ && fitness == fitness_ && reading == reading_)
        return;
    total_ = total;
    fitness_ = std::move(fitness);
    reading_ = reading;
    showReadings();
}

bool ExportSelectionSummary::flatOriginals() const {
    return model_.part<EditModel>().edit().flatOriginals;
}

void ExportSelectionSummary::makeBody() {
    auto* body = new QWidget(this);
    auto* rowsColumn = new QVBoxLayout(body);
    rowsColumn->setContentsMargins(0, 0, 0, 0);
    rowsColumn->setSpacing(6);
    column_->addWidget(body);
    // Created without text; showReadings sets the words and decides whether the note is seen.
    readingNote_ = coloredLabel(QString(), Fonts::system(11), theme_, &Theme::stone, body);
    rowsColumn->addWidget(readingNote_);
    auto* rows = new QWidget(body);
    auto* rowsBox = new QVBoxLayout(rows);
    rowsBox->setContentsMargins(0, 0, 0, 0);
    rowsBox->setSpacing(6);
    rows_ = std::make_unique<KeyedRows>(rowsBox);
    rowsColumn->addWidget(rows);

    measureRow_ = new QWidget(body);
    auto* layout = new QHBoxLayout(measureRow_);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(8);
    auto* button = new SheetButton(
        QString(), false, theme_,
        [this] {
            // The candidates are worked out at the click, from the readings held then, not from
            // those present when the button was made. The scheduled refresh brings the measuring
            // note up to date.
            askForAssessmentReadings(model_.sharedLibrary(), measureCandidates(fitness_));
            showSoon_->schedule();
        },
        measureRow_);
    Tooltip::attach(button,
                    QStringLiteral("Develops each picture at full size in the background, one at a time, "
                                   "and keeps what it reads. The summary follows as they come in."));
    measure_ = button;
    layout->addWidget(button);
    measuring_ =
        coloredLabel(QStringLiteral("measuring…"), Fonts::system(11), theme_, &Theme::stone, measureRow_);
    layout->addWidget(measuring_);
    layout->addStretch(1);
    rowsColumn->addWidget(measureRow_);
}

// Sets everything below the title from the stored inputs. It can be called at any time after
// makeBody and as often as needed, since it replaces state rather than adding to it.
void ExportSelectionSummary::showReadings() {
    // The note stands in for the rows only while nothing has been read. Once some readings are
    // there, the rows stay in view even if reading goes on.
    const bool waiting = reading_ && fitness_.empty();
    readingNote_->setVisible(waiting);
    readingNote_->setText("Reading " + QString::number(total_) + " image" + (total_ == 1 ? "" : "s") + "…");
    std::vector<KeyedRows::Row> shown;
    if (!waiting)
        for (const Row& row : rows(fitness_, flatOriginals())) {
            // The parts are captured by value because the rows from the loop are gone by the time
            // show runs the lambdas.
            const auto setParts = [parts = row.parts](QWidget* line) {
                static_cast<ExportSummaryLine*>(line)->setParts(parts);
            };
            // Always marked as changed: the line compares its own parts, so handing them over
            // again is cheap and leaves equal labels alone. A new line is filled by its maker.
            shown.push_back({row.title, true,
                             [this, title = row.title, setParts] {
                                 auto* line = new ExportSummaryLine(*this, title, lighting_, theme_, this);
                                 setParts(line);
                                 return line;
                             },
                             setParts});
        }
    rows_->show(shown);

    const std::vector<qint64> candidates = waiting ? std::vector<qint64>{} : measureCandidates(fitness_);
    measureRow_->setVisible(!candidates.empty());
    measure_->setText("Measure exposure and sharpness (" + QString::number(candidates.size()) + ")");
    // This follows the library's queue rather than the candidates, but the note sits in the
    // measure row, so it is seen only while candidates remain.
    measuring_->setVisible(model_.library().assessmentReadings().waiting() >= 1);
}

// Goes through all labels, not just the one touched, because a new pin takes the old one away and
// a hover can light several phrases.
void ExportSelectionSummary::showLighting() {
    for (QWidget* child : findChildren<QWidget*>())
        if (auto* label = dynamic_cast<ExportSummaryPartLabel*>(child)) {
            label->refreshTooltip();
            label->relight(eased_ && Animation::enabled());
        }
}

// Reads 0 both for an unlit phrase and for one that is not shown.
double ExportSelectionSummary::partLitShare(const QString& id) const {
    const auto* label = dynamic_cast<const ExportSummaryPartLabel*>(partLabel(id));
    return label ? label->litShare() : 0;
}

QWidget* ExportSelectionSummary::partLabel(const QString& id) const {
    // A phrase that went stays hidden until it is deleted; one of the same id may have come since.
    for (QWidget* label : findChildren<QWidget*>("part:" + id))
        if (label->isVisibleTo(this))
            return label;
    return nullptr;
}

QWidget* ExportSelectionSummary::rowTitle(const QString& title) const {
    return findChild<QWidget*>("row:" + title);
}

// Entering lights this phrase's images. Leaving clears the light only if it still shows the same
// images, so a light set meanwhile by something else is kept.
void ExportSelectionSummary::hoverPart(const Part& part, bool inside) {
    if (inside) {
        lighting_.setLit(ExportLit{part.ids, part.color, QString()});
    } else {
        const std::optional<ExportLit> lit = lighting_.lit();
        if (lit && lit->ids == part.ids)
            lighting_.setLit(std::nullopt);
    }
    showLighting();
}

// Works as a switch: a click on the pinned phrase lets go and closes its explanation, and a click
// on another moves the pin there. There is one pin at a time, since setting it replaces the last.
void ExportSelectionSummary::clickPart(const Part& part) {
    const std::optional<ExportLit> pinned = lighting_.pinned();
    if (pinned && pinned->key == part.id) {
        lighting_.setPinned(std::nullopt);
        closeExplanation();
        showLighting();
        return;
    }
    lighting_.setPinned(ExportLit{part.ids, part.color, part.id});
    showLighting();
    openExplanation(partLabel(part.id), part.id, part.words,
                    ExportReading::part(part.id, part.ids, fitness_, flatOriginals()), part.color);
}

// Explains the row as a whole and leaves pin and hover alone. The "row:" prefix keeps its key
// apart from the ids of parts.
void ExportSelectionSummary::clickTitle(const QString& title) {
    openExplanation(rowTitle(title), "row:" + title, title, ExportReading::row(title, flatOriginals()),
                    std::nullopt);
}

void ExportSelectionSummary::openExplanation(QWidget* anchor, const QString& key, const QString& title,
                                             const QString& text, const std::optional<QColor>& color) {
    // The old popover goes first, so at most one explanation is open. If the anchor is not found,
    // the new one is attached to the summary itself.
    closeExplanation();
    explaining_ = key;
    popover_ = ExportExplanationPopover::open(
        this, anchor ? anchor : this, new ExportExplanation(title, text, color, theme_), theme_, [this, key] {
            // Clears the key only if it is still this popover's own. When "sharp-2" replaces
            // "level-3", a late closing of the old one finds another key and leaves it. Closing
            // does not touch the pin, so the images stay lit.
            if (explaining_ == key)
                explaining_.clear();
        });
}

void ExportSelectionSummary::closeExplanation() {
    // Cleared before closing, so the popover's closing handler finds a different key and has
    // nothing left to do.
    explaining_.clear();
    if (popover_)
        popover_->close();
}

} // namespace tessarin
