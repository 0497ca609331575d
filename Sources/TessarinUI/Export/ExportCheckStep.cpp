/*
 * Shows how fit the shown objects are for the chosen target, and what holds some of them back.
 * showChecks() runs once at the start and then on the view's shownChanged signal; it picks between
 * an empty note, a reading note and the full body, and leaves the counts and reasons to
 * showBody(). Clicks on headers and reasons only change the view's window state, and the override
 * tick only the model; the widgets follow when the checks are shown again. The reason rows, the
 * summary and the gallery highlight share one pinned entry in that state, recognised by its key.
 */
#include "TessarinUI/Export/ExportCheckStep.h"

#include "TessarinCatalog/Export/ExportFitness.h"
#include "TessarinUI/Export/ExportControls.h"
#include "TessarinUI/Export/ExportSelectionSummary.h"
#include "TessarinUI/Export/ExportView.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Shared/KeyedRows.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace tessarin {

namespace {

// Set once at program start, so these stay the same under any theme, while the theme_ colours
// below are read at each paint. The tallies, the dots and the highlight pinned by a reason draw on
// the same three.
const QColor checkGreen = Theme::color(LightOrPending::green);
const QColor checkAmber = Theme::color(LightOrPending::amber);
const QColor checkRed = Theme::color(LightOrPending::red);

} // namespace

// A folding group's header: a chevron and its label on one line.
class ExportCheckDisclosure : public QAbstractButton {
public:
    ExportCheckDisclosure(const QString& title, const Theme& theme, QWidget* parent)
        : QAbstractButton(parent), theme_(theme) {
        setText(title);
        setCursor(Qt::PointingHandCursor);
    }
    // A click doesn't turn the chevron by itself. The owner changes the window state and
    // showChecks() passes the result in here, so the chevron can't disagree with the content.
    void setOpen(bool open) {
        if (open_ == open)
            return;
        open_ = open;
        update();
    }
    // A fixed width, not one measured from the text: a long file name in the header would
    // otherwise widen the whole step. paintEvent() shortens what doesn't fit.
    QSize sizeHint() const override {
        return {240, QFontMetrics(Fonts::system(12, QFont::Medium)).height() + 8};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QPixmap chevron =
            Symbols::pixmap(open_ ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"), 12,
                            theme_.stone, devicePixelRatioF());
        // Centres the 12 pixel symbol: a height of 24 puts it at 6.
        painter.drawPixmap(QPointF(0, (height() - 12) / 2.0), chevron);
        const QFont font = Fonts::system(12, QFont::Medium);
        painter.setFont(font);
        painter.setPen(theme_.ink);
        // The text starts after the chevron and a gap of 6. The content under the headers has the
        // same indent of 18, so both line up.
        const QRect area(18, 0, width() - 18, height());
        // Shortened in the middle so that both the leading words and the end of a file name stay
        // readable.
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(font).elidedText(text(), Qt::ElideMiddle, area.width()));
    }

private:
    bool open_ = false;
    const Theme& theme_;
};

// A count box of the check step.
class ExportCheckTally : public QWidget {
public:
    ExportCheckTally(const QString& title, const QColor& color, const Theme& theme, QWidget* parent)
        : QWidget(parent), color_(color), theme_(theme) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(10, 8, 10, 8);
        column->setSpacing(2);
        column->addWidget(exportText::make(title, 11, theme, &Theme::muted, this, QFont::Normal, true));
        count_ = exportText::make(QString(), 22, theme.stone, this, QFont::DemiBold, true);
        column->addWidget(count_);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // colorCount() works on count_, so this has to follow its creation.
        restyle(count_, [this] { colorCount(); });
    }
    void setCount(qint64 count) {
        count_->setText(QString::number(count));
        // Stored before colorCount(), which decides by it: going from 0 to 4 changes stone to the
        // tally's own colour.
        shownCount_ = count;
        colorCount();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = theme_.sunken;
        fill.setAlphaF(0.6);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }

private:
    // A count of none stands in the theme's stone, any other in the tally's own colour.
    void colorCount() { exportText::setColor(count_, shownCount_ == 0 ? theme_.stone : color_); }

    QLabel* count_;
    qint64 shownCount_ = 0;
    QColor color_;
    const Theme& theme_;
};

// The plain text button of a reason row: underlined unless it says "Showing".
class ExportReasonButton : public QAbstractButton {
public:
    ExportReasonButton(const Theme& theme, QWidget* parent) : QAbstractButton(parent), theme_(theme) {
        setCursor(Qt::PointingHandCursor);
    }
    void setTitle(const QString& title, bool underlined) {
        underlined_ = underlined;
        setText(title);
        // sizeHint() is measured from the text, so the layout must be told when "Show them"
        // becomes "Showing"; update() alone would repaint at the old width.
        updateGeometry();
        update();
    }
    QSize sizeHint() const override {
        const QFontMetrics metrics(Fonts::system(12));
        return {metrics.horizontalAdvance(text()) + 4, metrics.height() + 2};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QFont font = Fonts::system(12);
        font.setUnderline(underlined_);
        painter.setFont(font);
        painter.setPen(theme_.ink);
        painter.drawText(rect(), Qt::AlignRight | Qt::AlignTop, text());
    }

private:
    bool underlined_ = true;
    const Theme& theme_;
};

// One reason that holds objects back, under a thin rule with its dot; its button lights the
// reason's objects in the gallery. Set in place as the reason's objects change.
class ExportReasonRow : public QWidget {
public:
    ExportReasonRow(std::function<void(const ExportReadiness::Reason&)> press, const Theme& theme,
                    QWidget* parent)
        : QWidget(parent), theme_(theme) {
        auto* line = new QHBoxLayout(this);
        // The left margin of 16 is where paintEvent() puts the dot: 8 for the dot and 8 of space.
        // The top margin of 8 enters into the dot's height as well.
        line->setContentsMargins(16, 8, 0, 4);
        line->setSpacing(8);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        title_ = exportText::make(QString(), 12, theme, &Theme::ink, this, QFont::Medium);
        texts->addWidget(title_);
        detail_ = exportText::make(QString(), 11, theme, &Theme::stone, this);
        texts->addWidget(detail_);
        line->addLayout(texts, 1);
        button_ = new ExportReasonButton(theme, this);
        // Hands over reason_ as it is at the click, so a row that was set anew passes on its
        // latest objects, not those it was made with.
        connect(button_, &QAbstractButton::clicked, this,
                [this, press = std::move(press)] { press(reason_); });
        line->addWidget(button_, 0, Qt::AlignTop);
    }
    // Hides QWidget::show() for this type, so a call without arguments needs a QWidget pointer.
    // The reason is copied, as the caller's doesn't outlive the refresh.
    void show(const ExportReadiness::Reason& reason, bool owns) {
        reason_ = reason;
        const bool blocked = reason.state == ExportReadiness::State::blocked;
        dot_ = blocked ? checkRed : checkAmber;
        setObjectName("reason:" + reason.id);
        title_->setText(ExportCheckStep::reasonTitle(reason));
        // The added sentence is only for objects that no tick can send. Blocked objects that may
        // be overridden are covered by the override line further down.
        detail_->setText(reason.detail + (blocked && !reason.overridable
                                              ? QStringLiteral(" Left out of this export.")
                                              : QString()));
        // One object gives "Show it", several "Show them". The pinned reason reads "Showing"
        // without an underline, and a press on it then lets go of the highlight.
        button_->setTitle(owns ? QStringLiteral("Showing")
                               : QStringLiteral("Show ") + (reason.ids.size() == 1 ? "it" : "them"),
                          !owns);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme_.line, 0.5));
        // At a quarter pixel, half the pen's 0.5, so the whole rule lies inside the widget.
        painter.drawLine(QPointF(0, 0.25), QPointF(width(), 0.25));
        painter.setPen(Qt::NoPen);
        painter.setBrush(dot_);
        // Centres the dot on the title's first line, not on the row, so it stays put when title or
        // detail wraps. With a line of 16 the top is 8 + (16 - 8) / 2 = 12.
        const int firstLine = QFontMetrics(Fonts::system(12, QFont::Medium)).height();
        painter.drawEllipse(QRectF(0, 8 + (firstLine - 8) / 2.0, 8, 8));
    }

private:
    const Theme& theme_;
    ExportReadiness::Reason reason_;
    QColor dot_;
    QLabel* title_;
    QLabel* detail_;
    ExportReasonButton* button_;
};

ExportCheckStep::ExportCheckStep(ExportView& view, QWidget* parent) : QWidget(parent), view_(view) {
    const Theme& theme = view_.env().colors();
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(10);

    auto* titleRow = new QHBoxLayout();
    titleRow->addWidget(new ExportStepTitle(3, QStringLiteral("Check"), theme, this), 0, Qt::AlignBottom);
    titleRow->addStretch(1);
    judged_ = exportText::make(QString(), 11, theme, &Theme::stone, this, QFont::Normal, true);
    titleRow->addWidget(judged_, 0, Qt::AlignBottom);
    column_->addLayout(titleRow);
    status_ = exportText::make(QString(), 11, theme, &Theme::stone, this);
    column_->addWidget(status_);
    // Adds body_ to column_ itself, so the place of this call puts it below the status line and
    // above the two folding groups.
    makeBody();

    everyCheck_ = new QWidget(this);
    auto* everyColumn = new QVBoxLayout(everyCheck_);
    everyColumn->setContentsMargins(0, 0, 0, 0);
    everyColumn->setSpacing(6);
    everyHeader_ =
        new ExportCheckDisclosure(QStringLiteral("Every check, across the export"), theme, everyCheck_);
    everyHeader_->setObjectName(QStringLiteral("everyCheck"));
    connect(everyHeader_, &QAbstractButton::clicked, this, [this] {
        view_.changeState([](ExportWindowState& s) { s.everyCheckOpen = !s.everyCheckOpen; });
    });
    everyColumn->addWidget(everyHeader_);
    everyCheckContent_ = new QWidget(everyCheck_);
    auto* contentColumn = new QVBoxLayout(everyCheckContent_);
    contentColumn->setContentsMargins(18, 6, 0, 0);
    // The summary gets functions, not values: it reads and writes the highlight in the window
    // state, so it and the reason rows act on the same pinned entry.
    ExportSelectionSummary::Lighting lighting{
        [this] { return view_.state().lit; },
        [this](std::optional<ExportLit> lit) {
            view_.changeState([lit](ExportWindowState& s) { s.lit = lit; });
        },
        [this] { return view_.state().pinned; },
        [this](std::optional<ExportLit> pinned) {
            view_.changeState([pinned](ExportWindowState& s) { s.pinned = pinned; });
        }};
    // Starts with no objects and no results; showChecks() gives it the real ones through
    // setInputs().
    summary_ = new ExportSelectionSummary(view_.model(), 0, {}, false, lighting, theme, everyCheckContent_);
    summary_->setEased(!view_.env().isSnapshot);
    contentColumn->addWidget(summary_);
    everyColumn->addWidget(everyCheckContent_);
    column_->addWidget(everyCheck_);

    picture_ = new QWidget(this);
    auto* pictureColumn = new QVBoxLayout(picture_);
    pictureColumn->setContentsMargins(0, 0, 0, 0);
    pictureColumn->setSpacing(6);
    pictureHeader_ = new ExportCheckDisclosure(QString(), theme, picture_);
    pictureHeader_->setObjectName(QStringLiteral("picture"));
    connect(pictureHeader_, &QAbstractButton::clicked, this, [this] {
        // Asks for the effective state before changing it, because the stored value may be unset.
        // With one picture and nothing stored the group counts as open, so the first click stores
        // false and closes it.
        const bool open = pictureOpen();
        view_.changeState([open](ExportWindowState& s) { s.pictureOpen = !open; });
    });
    pictureColumn->addWidget(pictureHeader_);
    pictureContent_ = new QWidget(picture_);
    auto* pictureContentColumn = new QVBoxLayout(pictureContent_);
    pictureContentColumn->setContentsMargins(18, 0, 0, 0);
    pictureContentColumn->setSpacing(6);
    pickHint_ = exportText::make(QStringLiteral("Click a picture under What to see its own checks here."), 11,
                                 theme, &Theme::stone, pictureContent_);
    pictureContentColumn->addWidget(pickHint_);
    pictureColumn->addWidget(pictureContent_);
    column_->addWidget(picture_);

    connect(&view_, &ExportView::shownChanged, this, &ExportCheckStep::showChecks);
    // The signal only tells of later changes, so the first state is shown by hand, after all
    // widgets exist.
    showChecks();
}

void ExportCheckStep::makeBody() {
    const Theme& theme = view_.env().colors();
    body_ = new QWidget(this);
    column_->addWidget(body_);
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    // Appends to tallies_ in the order of the calls. showBody() fills them by position, so a box
    // added, removed or moved here needs the same change in its counts array.
    const auto tallies = [&](std::initializer_list<std::pair<QString, QColor>> titles) {
        auto* row = new QWidget(body_);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        for (const auto& [title, color] : titles) {
            auto* tally = new ExportCheckTally(title, color, theme, row);
            line->addWidget(tally);
            tallies_.push_back(tally);
        }
        column->addWidget(row);
        return row;
    };
    QWidget* levelRow = tallies({{QStringLiteral("Reproduction"), checkGreen},
                                 {QStringLiteral("Study"), checkAmber},
                                 {QStringLiteral("Record shot"), checkRed},
                                 {QStringLiteral("Below a record shot"), checkRed}});
    Tooltip::attach(
        levelRow,
        QStringLiteral("What the pictures are fit for — TESSARIN's assessment. Every check, across the "
                       "export, says why."),
        view_.env().isSnapshot);
    tallies({{QStringLiteral("Ready"), checkGreen},
             {QStringLiteral("With reservations"), checkAmber},
             {QStringLiteral("Cannot go"), checkRed}});

    auto* reasons = new QWidget(body_);
    auto* reasonsColumn = new QVBoxLayout(reasons);
    reasonsColumn->setContentsMargins(0, 0, 0, 0);
    reasonsColumn->setSpacing(8);
    // KeyedRows gets a layout to itself, so its coming and going rows can't shift the tallies
    // above or the override line below.
    reasons_ = std::make_unique<KeyedRows>(reasonsColumn);
    column->addWidget(reasons);
    nothingInTheWay_ =
        exportText::make(QStringLiteral("Nothing stands in the way."), 11, theme, &Theme::stone, body_);
    column->addWidget(nothingInTheWay_);

    ExportModel& exporting = view_.model().part<ExportModel>();
    // The callback does nothing while settingChecks_ is set, so showing the stored choice isn't
    // taken for a click.
    override_ = new CheckRow(
        QString(), 12, false, false, theme,
        [this, &exporting](bool on) {
            if (!settingChecks_)
                exporting.setExportSendBlocked(on);
        },
        body_);
    column->addWidget(override_);
    overrideNote_ = exportText::make(QString(), 11, theme, &Theme::stone, body_);
    column->addWidget(overrideNote_);
}

// Defaulted in this file, where KeyedRows is a complete type, as destroying the unique_ptr in
// reasons_ requires.
ExportCheckStep::~ExportCheckStep() = default;

QString ExportCheckStep::judgedFor(ExportTarget target) {
    const ExportPurpose purpose = exportPurpose::of(target);
    // The archive is spelt out because toLower() would also take the capitals from its name; other
    // purposes are lowered to fit mid-sentence.
    return "Judged for " + (purpose == ExportPurpose::archive ? QStringLiteral("the TESSARIN archive")
                                                              : exportPurpose::title(purpose).toLower());
}

// Examples: 1 and on gives "1 object that fails a check goes out with the rest."; 3 and off gives
// "3 objects are left out of this export. Tick to send them as they are." Zero would read oddly,
// but the note is hidden then.
QString ExportCheckStep::overrideSentence(qint64 n, bool on) {
    const bool one = n == 1;
    const QString count = QString::number(n);
    if (on)
        return count + " object" + (one ? "" : "s") + " that " + (one ? "fails" : "fail") + " a check " +
               (one ? "goes" : "go") + " out with the rest. The files are written as they are.";
    return count + " object" + (one ? " is" : "s are") + " left out of this export. Tick to send " +
           (one ? "it" : "them") + " as " + (one ? "it is" : "they are") + ".";
}

// The count comes from the ids themselves. The reason's words follow the noun unchanged, so they
// have to read well after both "1 object" and "2 objects".
QString ExportCheckStep::reasonTitle(const ExportReadiness::Reason& reason) {
    const qsizetype n = qsizetype(reason.ids.size());
    return QString::number(n) + " object" + (n == 1 ? "" : "s") + " " + reason.words;
}

void ExportCheckStep::showReason(const ExportReadiness::Reason& reason) {
    const std::optional<ExportLit>& pinned = view_.state().pinned;
    // The same key is built in showBody() to find the pinned reason; if the two differ, the row no
    // longer reads "Showing" and a second press doesn't release it.
    const QString key = "reason:" + reason.id;
    if (pinned && pinned->key == key) {
        // A second press only lets go of the highlight; the review and the focus stay as the first
        // one left them.
        view_.changeState([](ExportWindowState& s) { s.pinned.reset(); });
        return;
    }
    const QColor color = reason.state == ExportReadiness::State::blocked ? checkRed : checkAmber;
    std::optional<qint64> first;
    // Goes by the view's order, so the focus lands on the first affected picture the user sees:
    // with 7, 3, 9 shown and a reason for 3 and 9, it is 3. If none is shown, the focus stays
    // where it was.
    for (qint64 id : view_.shownIDs())
        if (reason.ids.count(id)) {
            first = id;
            break;
        }
    // Everything is captured by value, since reason may refer to the row's own copy, which a
    // refresh set off by this change can overwrite.
    view_.changeState([reason, color, key, first](ExportWindowState& s) {
        s.pinned = ExportLit{reason.ids, color, key};
        s.reviewOpen = true;
        if (first)
            s.focus = first;
    });
}

bool ExportCheckStep::pictureOpen() const {
    // An explicit choice wins whatever the number. Without one the group is open for a single
    // picture and closed for five.
    return view_.state().pictureOpen.value_or(view_.shownIDs().size() == 1);
}

void ExportCheckStep::showChecks() {
    // Covers showBody() too, which sets the override tick and so must be called from here.
    settingChecks_ = true;
    const auto settled = qScopeGuard([this] { settingChecks_ = false; });
    const ExportWindowState& state = view_.state();
    const ExportStepState& choices = view_.model().part<ExportModel>().exportStep();
    const std::vector<qint64> ids = view_.shownIDs();

    judged_->setText(ids.empty() ? QString() : judgedFor(choices.exportTarget));
    // The body waits only while reading has brought nothing yet. Once the first results are in,
    // they show while the rest is still being read; no results with no reading under way shows the
    // body as well.
    const bool showsBody = !ids.empty() && !(state.reading && state.fitness.empty());
    status_->setVisible(!showsBody);
    body_->setVisible(showsBody);
    everyCheck_->setVisible(showsBody);
    picture_->setVisible(showsBody);
    // The returns here and below leave the hidden parts with their old content, which is set again
    // before they are next shown.
    if (ids.empty()) {
        status_->setText(QStringLiteral("Nothing to check yet."));
        return;
    }
    if (!showsBody) {
        status_->setText("Reading " + QString::number(ids.size()) + " image" + (ids.size() == 1 ? "" : "s") +
                         "…");
        return;
    }
    showBody();

    // Every check, across the export.
    everyHeader_->setOpen(state.everyCheckOpen);
    everyCheckContent_->setVisible(state.everyCheckOpen);
    summary_->setInputs(qint64(ids.size()), state.fitness, state.reading);
    summary_->showLighting();

    // The checks of one picture.
    const std::optional<qint64> shown = view_.focusedObject();
    // Narrows the visibility set above: even with a body, the group needs a focused object.
    picture_->setVisible(shown.has_value());
    if (!shown)
        return;
    // The name gathered in the window state comes first, then the file name from the card index;
    // with neither, the header ends after its colon.
    QString name;
    if (const auto found = state.names.find(*shown); found != state.names.end())
        name = found->second;
    else if (const auto card = view_.model().part<SortModel>().cardIndex().find(*shown);
             card != view_.model().part<SortModel>().cardIndex().end())
        name = card->second.filename;
    const bool one = ids.size() == 1;
    const bool open = pictureOpen();
    pictureHeader_->setText((one ? QStringLiteral("This picture") : QStringLiteral("One picture")) + ": " +
                            name);
    pictureHeader_->setOpen(open);
    pictureContent_->setVisible(open);
    // With a single picture there is no other to pick, so the hint would be pointless.
    pickHint_->setVisible(!one);
    // The rows read the original and the record: made when first shown, then pointed at another
    // picture or target in place.
    if (open && !validation_) {
        validation_ =
            new ValidationRows(view_.model(), *shown, choices.exportTarget, view_.env(), pictureContent_);
        pictureContent_->layout()->addWidget(validation_);
    } else if (open) {
        // Neither branch runs while the group is closed, so closed rows keep their earlier picture
        // and are pointed at the current one when it opens.
        validation_->showFor(*shown, choices.exportTarget);
    }
}

void ExportCheckStep::showBody() {
    const ExportWindowState& state = view_.state();
    const ExportStepState& choices = view_.model().part<ExportModel>().exportStep();
    // The key is optional because an assessment may carry no level; those are the pictures below a
    // record shot. A picture without any assessment is counted nowhere, so the first four boxes
    // can add up to less than the number shown.
    std::map<std::optional<Assessment::Level>, qint64> levels;
    for (const ExportFitness& fitness : state.fitness)
        if (fitness.assessment)
            ++levels[fitness.assessment->level];
    const ExportReadiness readiness = view_.readiness();
    // In the order makeBody() made the boxes: four levels, then ready, reservations and blocked. A
    // level that didn't occur reads as 0, as the map's operator[] adds it.
    const qint64 counts[] = {levels[Assessment::Level::reproduction], levels[Assessment::Level::study],
                             levels[Assessment::Level::recordShot],   levels[std::nullopt],
                             qint64(readiness.ready.size()),          qint64(readiness.reservations.size()),
                             qint64(readiness.blocked.size())};
    // The bound is the number of boxes, so counts must have at least as many entries.
    for (std::size_t i = 0; i < tallies_.size(); ++i)
        tallies_[i]->setCount(counts[i]);

    const std::optional<ExportLit>& pinned = state.pinned;
    std::vector<KeyedRows::Row> rows;
    for (const ExportReadiness::Reason& reason : readiness.reasons) {
        const bool owns = pinned && pinned->key == "reason:" + reason.id;
        // Takes copies, because the loop's reason belongs to the local readiness. The same
        // function fills a new row and updates an existing one, so both end up alike.
        const auto show = [reason, owns](QWidget* row) {
            // The cast holds because the rows in reasons_ come only from the factory below, which
            // makes no other type.
            static_cast<ExportReasonRow*>(row)->show(reason, owns);
        };
        rows.push_back({"reason:" + reason.id, true,
                        [this, show] {
                            auto* row = new ExportReasonRow(
                                [this](const ExportReadiness::Reason& r) { showReason(r); },
                                view_.env().colors(), body_);
                            show(row);
                            return row;
                        },
                        show});
    }
    reasons_->show(rows);
    nothingInTheWay_->setVisible(readiness.reasons.empty());

    // Counts just the blocked objects the user may send after all; with none, tick and note both
    // vanish, though the stored choice stays as it is.
    const qint64 overridable = qint64(readiness.overridable().size());
    override_->setVisible(overridable > 0);
    overrideNote_->setVisible(overridable > 0);
    override_->setTitle(QStringLiteral("Export ") + (overridable == 1 ? "it" : "them") + " anyway");
    override_->setOn(choices.exportSendBlocked);
    // Uses the stored choice like the tick above, so the sentence and the tick agree.
    overrideNote_->setText(overrideSentence(overridable, choices.exportSendBlocked));
}

} // namespace tessarin
