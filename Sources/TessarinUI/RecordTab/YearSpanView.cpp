/*
 * Shows and edits a span of two optional years, kept as texts, through a draggable track and two
 * typed fields. Both ways of editing end in onChange_ with a pair of texts: a typed commit goes
 * through commitFrom() or commitTo(), a drag through dragged() and then release(). Neither changes
 * from_ or to_; after construction only setValues() does, so the owner has to call it for an edit
 * to show as stored. The static functions hold the rules for parsing and ordering and touch no
 * widget.
 */
#include "TessarinUI/RecordTab/YearSpanView.h"

#include "TessarinCore/Metadata/Metadata.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Shared/CommitField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace tessarin {

namespace {

QString trimBlanks(const QString& text) {
    int start = 0;
    int end = int(text.size());
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

bool isBlank(const QString& text) {
    return trimBlanks(text).isEmpty();
}

} // namespace

std::optional<int> YearSpanView::parse(const QString& text) {
    // The anchored pattern has to match the whole text, so "800 AD" fails instead of giving 800.
    // Five digits at most keep toInt() well within int.
    static const QRegularExpression year(QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]{1,5}")));
    const QString trimmed = trimBlanks(text);
    if (!year.match(trimmed).hasMatch())
        return std::nullopt;
    const int value = trimmed.toInt();
    // The calendar has no year 0, so "0", "-0" and "000" all count as no year.
    if (value == 0)
        return std::nullopt;
    return value;
}

QString YearSpanView::yearText(const std::optional<int>& year) {
    return year ? QString::number(*year) : QString();
}

std::optional<std::pair<QString, QString>> YearSpanView::commitFrom(const QString& typed, const QString& from,
                                                                    const QString& to) {
    Q_UNUSED(from);
    const std::optional<int> end = parse(to);
    // A start later than the end pulls the end along: typing 1900 beside a stored end of 1850
    // reports 1900 and 1900, while 1800 reports 1800 and 1850. An end that parse() refuses is
    // reported empty.
    if (const std::optional<int> start = parse(typed)) {
        if (!end)
            return std::pair{yearText(start), QString()};
        return std::pair{yearText(start), yearText(*start < *end ? end : start)};
    }
    if (!isBlank(typed))
        return std::nullopt;
    return std::pair{QString(), yearText(end)};
}

std::optional<std::pair<QString, QString>> YearSpanView::commitTo(const QString& typed, const QString& from,
                                                                  const QString& to) {
    Q_UNUSED(to);
    const std::optional<int> start = parse(from);
    // The mirror of commitFrom(): an end earlier than the start pulls the start down, so typing
    // 1800 beside a stored start of 1850 reports 1800 and 1800.
    if (const std::optional<int> end = parse(typed)) {
        if (!start)
            return std::pair{QString(), yearText(end)};
        return std::pair{yearText(*end >= *start ? start : end), yearText(end)};
    }
    if (!isBlank(typed))
        return std::nullopt;
    return std::pair{yearText(start), QString()};
}

double YearSpanView::position(int year, int currentYear) {
    // currentYear has to lie above Metadata::yearMin, or the division has no meaningful result.
    // Years outside the track are clamped, so a typed 99999 puts its handle at the right end
    // rather than beyond it.
    const double t = double(year - Metadata::yearMin) / double(currentYear - Metadata::yearMin);
    return std::clamp(t, 0.0, 1.0);
}

YearSpanView::Years YearSpanView::dragged(const Years& current, double t, int currentYear) {
    t = std::clamp(t, 0.0, 1.0);
    int year = int(std::round(t * double(currentYear - Metadata::yearMin))) + Metadata::yearMin;
    // The linear scale passes through 0, which parse() refuses, so that spot gives year 1.
    if (year == 0)
        year = 1;
    const int low = current.first.value_or(Metadata::yearMin);
    const int high = current.second.value_or(currentYear);
    // The nearer handle moves, and a tie goes to the start. From 1900 and 1900, a drag to 1950
    // gives 1950 and 1950, since the end may not lie before the start, and a drag to 1850 gives
    // 1850 and 1900. An open end stays open when the other one moves.
    if (std::abs(t - position(low, currentYear)) <= std::abs(t - position(high, currentYear)))
        return {year, high < year ? std::optional<int>(year) : current.second};
    return {current.first && *current.first > year ? std::optional<int>(year) : current.first, year};
}

// The strip with the bar, the shaded range and the two handles; dragging moves the nearer handle.
class YearSpanView::Track : public QWidget {
public:
    Track(YearSpanView& owner, const ViewEnv& env) : QWidget(&owner), owner_(owner), env_(env) {
        setFixedHeight(16);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
    }
    // Drags to `x` points along the widget, as a move of the pointer does.
    void dragTo(double x) {
        // The first step of a drag starts from the owner's pair and later steps from the last
        // result, so the nearer handle is chosen anew at each step.
        const Years current = drag_ ? *drag_ : Years{parse(owner_.from_), parse(owner_.to_)};
        drag_ = dragged(current, (x - handleRadius) / stripWidth(), Metadata::yearMax());
        update();
    }
    void release() {
        if (!drag_)
            return;
        // The pair is copied and drag_ emptied before the callback, so that whatever the owner
        // sets in answer is what the track paints next. A press without a drag leaves drag_ empty
        // and reports nothing.
        const Years pair = *drag_;
        drag_.reset();
        update();
        if (owner_.onChange_)
            owner_.onChange_(yearText(pair.first), yearText(pair.second));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const Theme& theme = env_.colors();
        const int current = Metadata::yearMax();
        const double mid = height() / 2.0;
        const std::optional<int> lowYear = drag_ ? drag_->first : parse(owner_.from_);
        const std::optional<int> highYear = drag_ ? drag_->second : parse(owner_.to_);
        const double low = position(lowYear.value_or(Metadata::yearMin), current);
        const double high = position(highYear.value_or(current), current);
        p.setPen(Qt::NoPen);
        p.setBrush(theme.line);
        const double w = stripWidth();
        p.translate(handleRadius, 0);
        p.drawRoundedRect(QRectF(0, mid - 2, w, 4), 2, 2);
        QColor range = theme.accent;
        range.setAlphaF(0.6);
        p.setBrush(range);
        // Stored texts may hold a start later than the end; the width is then held at 0 instead of
        // going negative.
        p.drawRoundedRect(QRectF(w * low, mid - 2, std::max(0.0, (high - low) * w), 4), 2, 2);
        p.setBrush(theme.accent);
        for (double at : {low, high})
            p.drawEllipse(
                QRectF(w * at - handleRadius, mid - handleRadius, 2 * handleRadius, 2 * handleRadius));
    }
    void mousePressEvent(QMouseEvent* event) override { pressedAt_ = event->position(); }
    void mouseMoveEvent(QMouseEvent* event) override {
        // Movement under 3 points from the press counts as a click. Once a drag has begun the
        // threshold no longer applies, so a handle can return to where it started.
        if (!drag_ && QLineF(pressedAt_, event->position()).length() < 3)
            return;
        dragTo(event->position().x());
    }
    void mouseReleaseEvent(QMouseEvent*) override { release(); }

private:
    // The strip lies a handle's radius in from either side of the widget, so that a handle centred on
    // an end of the strip is drawn whole; the pointer's place is taken in the strip's own coordinates.
    static constexpr double handleRadius = 6;
    // At least 1, because dragTo() divides by it and a very narrow widget would otherwise give
    // zero or less.
    double stripWidth() const { return std::max(1.0, width() - 2 * handleRadius); }

    YearSpanView& owner_;
    ViewEnv env_;
    std::optional<Years> drag_;
    QPointF pressedAt_;
};

YearSpanView::YearSpanView(const QString& from, const QString& to, const QString& labelFrom,
                           const QString& labelTo, Change onChange, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), from_(from), to_(to), onChange_(std::move(onChange)) {
    const Theme& theme = env.colors();
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    track_ = new Track(*this, env);
    stack->addWidget(track_);
    auto* ends = new QHBoxLayout;
    ends->setSpacing(10);
    stack->addLayout(ends);
    auto small = [&](const QString& text) {
        auto* label = new QLabel(text, this);
        label->setFont(Fonts::system(10));
        restyle(label, [label, &theme] {
            label->setStyleSheet(QStringLiteral("color: %1").arg(theme.stone.name()));
        });
        return label;
    };
    // Builds one end's column and hands its two labels back through era and name. The commit
    // callback runs after the constructor has returned, so it captures only this and isFrom and
    // reads from_ and to_ as they are at that moment.
    auto end = [&](const QString& label, const QString& stored, bool isFrom, QLabel*& era, QLabel*& name) {
        auto* box = new QVBoxLayout;
        box->setSpacing(2);
        name = small(label);
        box->addWidget(name);
        auto* field = new CommitField(
            stored, QStringLiteral("e.g. 800"),
            [this, isFrom](const QString& typed) {
                if (!onChange_)
                    return;
                // A typed text that is no year goes to the owner as it stands, beside the other end,
                // so that the owner keeps it in this field and says why it stores nothing. A year
                // goes with the other end in normal form, which clears an end that holds no year.
                if (const auto report = isFrom ? commitFrom(typed, from_, to_) : commitTo(typed, from_, to_))
                    onChange_(report->first, report->second);
                else
                    onChange_(isFrom ? typed : from_, isFrom ? to_ : typed);
            },
            env, this);
        box->addWidget(field);
        era = small(eraText(stored));
        box->addWidget(era);
        ends->addLayout(box, 1);
        return field;
    };
    fromField_ = end(labelFrom, from, true, fromEra_, fromLabel_);
    toField_ = end(labelTo, to, false, toEra_, toLabel_);
}

void YearSpanView::setLabels(const QString& labelFrom, const QString& labelTo) {
    fromLabel_->setText(labelFrom);
    toLabel_->setText(labelTo);
}

QString YearSpanView::eraText(const QString& stored) {
    const std::optional<int> year = parse(stored);
    return year ? Metadata::formatYear(*year) : QStringLiteral(" ");
}

void YearSpanView::setValues(const QString& from, const QString& to) {
    // The track paints from from_ and to_, so both are set before its update. During a drag the
    // new values stay hidden behind drag_ until the release.
    from_ = from;
    to_ = to;
    fromField_->setText(from);
    toField_->setText(to);
    fromEra_->setText(eraText(from));
    toEra_->setText(eraText(to));
    track_->update();
}

QWidget* YearSpanView::track() const {
    return track_;
}

void YearSpanView::setFieldNames(const QString& prefix) {
    fromField_->setObjectName(prefix + QStringLiteral(":from"));
    toField_->setObjectName(prefix + QStringLiteral(":to"));
}

} // namespace tessarin
