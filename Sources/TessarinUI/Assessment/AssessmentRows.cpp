/*
 * Shows an assessment result as a pill, a sentence of meaning and a list of criterion rows that
 * unfold on a click. Each new result passes through AssessmentRows::set(), which describes the
 * wanted rows to KeyedRows by key, with one function to make a block and one to update it. Which
 * row is open is kept in AssessmentRows and not in the blocks, so a block made later can still
 * come up open. The blocks report clicks through a callback to toggle(), which reaches their
 * explanations through a map of plain pointers that set() keeps in step with the rows.
 */
#include "TessarinUI/Assessment/AssessmentRows.h"

#include "TessarinCore/Assessment/Sharpness.h"
#include "TessarinCore/Text/Format.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/LineLimit.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Shared/KeyedRows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace tessarin {

namespace {

// In a colour of the window's theme, set again when the theme switches.
QLabel* rowsLabel(const QString& text, int pixels, const Theme& theme, QColor Theme::*color, QWidget* parent,
                  QFont::Weight weight = QFont::Normal, bool wrap = true) {
    auto* label = new QLabel(text, parent);
    label->setFont(Fonts::system(pixels, weight));
    restylePalette(label, QPalette::WindowText, theme, color);
    label->setWordWrap(wrap);
    return label;
}

// A filled circle in a light's colour, centred on a line of text `lineHeight` high.
class LightDot : public QWidget {
public:
    LightDot(const QColor& color, int lineHeight, QWidget* parent) : QWidget(parent), color_(color) {
        // Never lower than the 9 pixels of the circle, so that a small line height cannot cut it
        // off.
        setFixedSize(9, std::max(lineHeight, 9));
    }
    void setColor(const QColor& color) {
        color_ = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color_);
        // Half the spare height goes above the circle: in a widget 15 high it starts at 3 and ends
        // at 12.
        painter.drawEllipse(QRectF(0, (height() - 9) / 2.0, 9, 9));
    }

private:
    QColor color_;
};

// A row's detail, wrapped over two lines at most; what does not fit ends in "…".
class DetailLabel : public QLabel {
public:
    // The base class is initialised before the member, so the label has its text before the string
    // is moved into full_.
    DetailLabel(QString text, QWidget* parent) : QLabel(text, parent), full_(std::move(text)) {}
    // Replaces the whole text. Before the first layout there may be no width to shorten to; the
    // full text is set then, and resizeEvent() cuts it once a width is known.
    void setFull(const QString& text) {
        full_ = text;
        setText(width() > 0 ? withinLines(full_, font(), width(), 2) : full_);
    }

protected:
    // Shortens again from full_, not from the text shown, so that words cut at a narrow width come
    // back when the label grows.
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        const QString shown = withinLines(full_, font(), width(), 2);
        // Setting a text asks for a new layout, which can resize the label again; skipping an
        // unchanged text keeps that from repeating.
        if (shown != text())
            setText(shown);
    }

private:
    QString full_;
};

// The clickable line of one criterion: the whole rectangle takes the click.
class CriterionLine : public QWidget {
public:
    CriterionLine(std::function<void()> clicked, QWidget* parent)
        : QWidget(parent), clicked_(std::move(clicked)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Acts on release, and only inside the rectangle, so a press can still be called off by
    // dragging away before letting go.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            clicked_();
    }

private:
    std::function<void()> clicked_;
};

QString firstUpper(QString text) {
    // Indexing the first character of an empty string is not allowed, so an empty text is returned
    // as it is.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace

// One criterion: its light, title and detail on a line that clicks, what limits it, and the
// explanation that the click unfolds. Set in place when its row changes.
class CriterionBlock : public QWidget {
public:
    // Builds only what depends on the criterion itself. The light, the detail and the optional
    // lines stay blank until set() is called with a row, which the maker in AssessmentRows::set()
    // does at once.
    CriterionBlock(Assessment::Criterion criterion, std::function<void()> clicked, const ViewEnv& env,
                   QWidget* parent)
        : QWidget(parent), theme_(env.colors()) {
        setObjectName("row-" + Assessment::rawValue(criterion));
        auto* blockColumn = new QVBoxLayout(this);
        blockColumn->setContentsMargins(0, 0, 0, 0);
        blockColumn->setSpacing(2);
        auto* line = new CriterionLine(std::move(clicked), this);
        line->setObjectName(QStringLiteral("rowLine"));
        Tooltip::attach(line, QStringLiteral("Click for what this looks at"), env.isSnapshot);
        auto* lineLayout = new QHBoxLayout(line);
        lineLayout->setContentsMargins(0, 3, 0, 3);
        lineLayout->setSpacing(8);
        // The items stand on the first line's baseline, however many lines the detail takes.
        QLabel* title =
            rowsLabel(Assessment::title(criterion), 12, theme_, &Theme::ink, line, QFont::Medium, false);
        title->setObjectName(QStringLiteral("title"));
        const QFontMetrics titleMetrics(title->font());
        dot_ = new LightDot(QColor(), titleMetrics.height(), line);
        lineLayout->addWidget(dot_, 0, Qt::AlignTop);
        lineLayout->addWidget(title, 0, Qt::AlignTop);
        lineLayout->addSpacing(8);
        detail_ = new DetailLabel({}, line);
        detail_->setFont(Fonts::system(11));
        detail_->setWordWrap(true);
        // Its colour follows the row as well as the theme.
        restyle(detail_, [this] { colourDetail(); });
        detail_->setObjectName(QStringLiteral("detail"));
        detail_->setAlignment(Qt::AlignRight | Qt::AlignTop);
        // Moves the smaller detail text down by the difference of the two ascents, so the
        // baselines meet: with ascents of 12 and 11 the detail starts 1 pixel lower. Both labels
        // are aligned to the top, without which the offset would not hold.
        detail_->setContentsMargins(0, titleMetrics.ascent() - QFontMetrics(detail_->font()).ascent(), 0, 0);
        lineLayout->addWidget(detail_, 1, Qt::AlignTop);
        blockColumn->addWidget(line);

        explanation_ = new QWidget(this);
        explanation_->setObjectName(QStringLiteral("explanation"));
        auto* explained = new QVBoxLayout(explanation_);
        // The indent of 17 is the dot's width of 9 plus the spacing of 8, so the text starts under
        // the title. The limiting line in set() uses the same figure.
        explained->setContentsMargins(17, 0, 0, 4);
        explained->setSpacing(3);
        explained->addWidget(rowsLabel(Assessment::what(criterion), 11, theme_, &Theme::muted, explanation_));
        // The blur limit is read from Sharpness, but the two percentages are written into the text
        // and do not follow a change made elsewhere.
        if (criterion == Assessment::Criterion::sharpness)
            explained->addWidget(rowsLabel(
                QStringLiteral(
                    "Provisional: the limits (80 % for study, 95 % for reproduction) and what counts "
                    "as in focus (blur within ") +
                    Format::trim(Sharpness::inFocusMaxBlurPx) +
                    QStringLiteral(" px) are still to be tested against real pictures."),
                11, theme_, &Theme::stone, explanation_));
        explanation_->hide();
        blockColumn->addWidget(explanation_);
    }

    // Can be called any number of times. Each optional label is made the first time a row needs
    // it, and afterwards only hidden or shown, so a value that comes and goes does not pile up
    // labels.
    void set(const Assessment::Row& row) {
        dot_->setColor(Theme::color(row.light()));
        detail_->setFull(row.detail);
        // Remembered as a member and not just applied, because a theme switch calls colourDetail()
        // again without a row at hand.
        detailColor_ = row.measured ? &Theme::muted : &Theme::stone;
        colourDetail();
        // What limits the row and its note are lines of their own only where a row has them.
        if (row.limitedBy && !limited_) {
            limited_ = rowsLabel({}, 11, theme_, &Theme::ink, this);
            limited_->setContentsMargins(17, 0, 0, 0);
            // Position 1 lies between the clickable line at 0 and the explanation, so what limits
            // the row stays visible while the explanation is folded.
            static_cast<QVBoxLayout*>(layout())->insertWidget(1, limited_);
        }
        if (limited_) {
            limited_->setVisible(row.limitedBy.has_value());
            limited_->setText(row.limitedBy.value_or(QString()));
        }
        if (row.note && !note_) {
            note_ = rowsLabel({}, 11, theme_, &Theme::stone, explanation_);
            // Goes right after the description of the criterion and, for sharpness, before the
            // provisional remark. Being inside the explanation, the note shows only while the row
            // is open.
            static_cast<QVBoxLayout*>(explanation_->layout())->insertWidget(1, note_);
        }
        if (note_) {
            note_->setVisible(row.note.has_value());
            // The note arrives as a fragment and is made a sentence: "no card found" becomes "No
            // card found."
            note_->setText(row.note ? firstUpper(*row.note) + "." : QString());
        }
    }
    QWidget* explanation() const { return explanation_; }

private:
    // Takes the colour from the theme at the moment of the call, so one function serves both a
    // changed row and a changed theme.
    void colourDetail() {
        QPalette palette = detail_->palette();
        palette.setColor(QPalette::WindowText, theme_.*detailColor_);
        detail_->setPalette(palette);
    }

    const Theme& theme_;
    LightDot* dot_;
    DetailLabel* detail_;
    QColor Theme::*detailColor_ = &Theme::muted;
    QLabel* limited_ = nullptr;
    QWidget* explanation_;
    QLabel* note_ = nullptr;
};

// The snapshot flag is stored before setResult() runs, because the tooltip attached there reads
// it.
AssessmentPill::AssessmentPill(const Assessment::Result& result, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), isSnapshot_(env.isSnapshot) {
    setObjectName(QStringLiteral("assessmentPill"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setResult(result);
}

void AssessmentPill::setResult(const Assessment::Result& result) {
    result_ = result;
    QString tip = QStringLiteral("Fit for: ") + result.title();
    if (result.provisional())
        tip += QStringLiteral(", until exposure and sharpness are measured");
    Tooltip::attach(this, tip, isSnapshot_);
    // The size policy is fixed, so the pill's width comes from sizeHint(); a longer or shorter
    // title needs the layout to ask for it again, and a repaint alone would leave the old width.
    updateGeometry();
    update();
}

QString AssessmentPill::text() const {
    return result_.title() + (result_.provisional() ? QStringLiteral(" …") : QString());
}

// Leaves 8 pixels at each side of the text and 2 above and below: a text 60 wide and 14 high gives
// 76 by 18. The font must stay the same as in paintEvent(), or the text would no longer fit what
// was measured.
QSize AssessmentPill::sizeHint() const {
    const QFontMetrics metrics(Fonts::system(11, QFont::DemiBold));
    return {metrics.horizontalAdvance(text()) + 16, metrics.height() + 4};
}

void AssessmentPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(result_.light()));
    const QRectF capsule = QRectF(rect());
    // A radius of half the height makes the ends full half circles, 9 for a pill 18 high.
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.setPen(Qt::white);
    painter.setFont(Fonts::system(11, QFont::DemiBold));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

AssessmentRows::AssessmentRows(const Assessment::Result& result, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), env_(env) {
    setObjectName(QStringLiteral("assessmentRows"));
    const Theme& theme = env.colors();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(6);

    auto* header = new QHBoxLayout;
    QLabel* title = rowsLabel(QStringLiteral("WHAT IT IS FIT FOR"), 10, theme, &Theme::stone, this,
                              QFont::DemiBold, false);
    QFont tracked = title->font();
    tracked.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    title->setFont(tracked);
    header->addWidget(title, 0, Qt::AlignBaseline);
    header->addStretch(1);
    pill_ = new AssessmentPill(result, env, this);
    header->addWidget(pill_);
    column->addLayout(header);

    meaning_ = rowsLabel({}, 11, theme, &Theme::muted, this);
    column->addWidget(meaning_);
    provisional_ = rowsLabel(QStringLiteral("Still measuring the developed picture — exposure and "
                                            "sharpness follow in a moment."),
                             11, theme, &Theme::stone, this);
    column->addWidget(provisional_);
    auto* criteria = new QVBoxLayout;
    criteria->setContentsMargins(0, 0, 0, 0);
    criteria->setSpacing(6);
    column->addLayout(criteria);
    // The rows get a layout of their own so that they stay between the remarks above and the
    // closing line below, whichever of them come and go. It must exist before set() is called at
    // the end.
    rows_ = std::make_unique<KeyedRows>(criteria);

    QLabel* outside = rowsLabel(QStringLiteral("Not part of the assessment: ") +
                                    Assessment::outside().join(QLatin1Char(' ')),
                                11, theme, &Theme::stone, this);
    outside->setContentsMargins(0, 2, 0, 0);
    column->addWidget(outside);
    set(result);
}

// Defined here because the header only declares KeyedRows, and the unique_ptr needs the complete
// type to delete it.
AssessmentRows::~AssessmentRows() = default;

// Compares each row with the one shown last and passes on whether it is new or different, together
// with the means to make or update its block.
void AssessmentRows::set(const Assessment::Result& result) {
    pill_->setResult(result);
    meaning_->setText(result.level ? Assessment::meaning(*result.level)
                                   : QStringLiteral("Not yet a record shot: the picture has too few "
                                                    "pixels on the object to record it."));
    provisional_->setVisible(result.provisional());
    std::vector<KeyedRows::Row> rows;
    std::map<Assessment::Criterion, Assessment::Row> shown;
    for (const Assessment::Row& row : result.rows) {
        const Assessment::Criterion criterion = row.criterion;
        const auto before = shown_.find(criterion);
        // Holds a copy of the row, as the function is handed on to KeyedRows and should not depend
        // on the caller's result.
        const auto set = [row](QWidget* block) { static_cast<CriterionBlock*>(block)->set(row); };
        rows.push_back({Assessment::rawValue(criterion), before == shown_.end() || !(before->second == row),
                        [this, criterion, set] {
                            auto* block = new CriterionBlock(
                                criterion, [this, criterion] { toggle(criterion); }, env_, this);
                            set(block);
                            // A block made anew takes its folding from open_. If the open
                            // criterion drops out of one result and returns in a later one, it
                            // comes back unfolded.
                            block->explanation()->setVisible(open_ == criterion);
                            explanations_[criterion] = block->explanation();
                            return block;
                        },
                        set});
        shown[criterion] = row;
    }
    // Forgets the explanations of criteria that are no longer in the result, so that toggle() does
    // not reach into blocks whose rows are gone. This runs before shown_ is replaced, since it
    // needs the old list.
    for (const auto& [criterion, row] : shown_)
        if (!shown.count(criterion))
            explanations_.erase(criterion);
    shown_ = std::move(shown);
    rows_->show(rows);
}

void AssessmentRows::toggle(Assessment::Criterion criterion) {
    // A click on the open row closes it, and a click on another moves the opening there. With
    // sharpness open, toggling scale folds sharpness and unfolds scale; toggling scale again
    // leaves open_ empty, which equals no criterion, so all are hidden.
    open_ = open_ == criterion ? std::nullopt : std::optional(criterion);
    for (const auto& [each, explanation] : explanations_)
        explanation->setVisible(open_ == each);
    // Laid out now rather than on the next turn, when an opened row would stand over the rows below
    // until then.
    for (const auto& [each, explanation] : explanations_)
        explanation->parentWidget()->layout()->activate();
    // The outer layout comes after the blocks, so that it places them by their new heights.
    layout()->activate();
}

} // namespace tessarin
