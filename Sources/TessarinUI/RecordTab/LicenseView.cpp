/*
 * Shows the rights statement stored for an object and lets the user replace it from a default
 * button, a short questionnaire or a full list. Each of these, like Clear, ends in write(), which
 * stores the value, reads the record again, passes the result to showStored() and closes the open
 * panel. The widgets are built once; showStored(), showAnswers() and showMode() then set them in
 * place from the stored text, the answers and the mode. The constructor must therefore build the
 * stored block, the buttons and both panels before it calls showFacts() and showMode(). The small
 * classes at the top draw the badges, marks and clickable rows.
 */
#include "TessarinUI/RecordTab/LicenseView.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectFacts/FactReading.h"
#include "TessarinCatalog/ObjectFacts/RecordFacts.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCore/Rights/Rights.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Shared/RecordPanel.h"
#include "TessarinUI/Shared/ToolbarControls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tessarin {

namespace {

// The metadata field that write() sets and that both write() and showFacts() look up; the three
// must agree on it.
const QString rightsKey = QStringLiteral("dc:rights");

// The title and its hint, two points apart; the parts a view sets again in place.
struct Named {
    QWidget* block;
    QLabel* title;
    Hint* hint;
};

// An ink title follows a theme switch; a given colour is fixed.
Named namedParts(const QString& title, const QString& hint, const ViewEnv& env, QWidget* parent,
                 std::optional<QColor> titleColor = std::nullopt) {
    QWidget* block = column(2, parent);
    auto* heading = new QLabel(title, block);
    heading->setFont(Fonts::system(12, QFont::DemiBold));
    if (titleColor)
        heading->setStyleSheet(QStringLiteral("color: %1").arg(titleColor->name()));
    else
        restyle(heading, [heading, theme = env.theme] {
            // The callback keeps its own copy of env.theme, because env is a reference that may be
            // gone by the time the theme switches.
            heading->setStyleSheet(QStringLiteral("color: %1").arg(theme->ink.name()));
        });
    heading->setWordWrap(true);
    block->layout()->addWidget(heading);
    auto* note = new Hint(hint, env, std::nullopt, block);
    block->layout()->addWidget(note);
    return {block, heading, note};
}

QWidget* named(const QString& title, const QString& hint, const ViewEnv& env, QWidget* parent) {
    return namedParts(title, hint, env, parent).block;
}

// The identifier of a statement on an ink plate.
class RightsBadge : public QWidget {
public:
    RightsBadge(const QString& id, int size, const ViewEnv& env, QWidget* parent)
        : QWidget(parent), size_(size), env_(env) {
        setId(id);
    }

    void setId(const QString& id) {
        id_ = id;
        // Five points of room on each side of the text, but never narrower than 1.6 times the
        // height: at size 18 the least width is 29, since 28.8 is rounded up.
        const int text = QFontMetrics(font()).horizontalAdvance(id_) + 10;
        setFixedSize(std::max(text, int(std::ceil(1.6 * size_))), size_);
        // A new identifier of the same width leaves the size unchanged, and then nothing but this
        // call asks for a repaint.
        update();
    }

protected:
    // Hides QWidget::font(), so setId() measures with the very font that paintEvent() draws with.
    // At size 18 that is 10 points, from 9.9.
    QFont font() const { return Fonts::system(int(std::round(0.55 * size_)), QFont::Bold); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), 3, 3);
        p.fillPath(plate, env_.colors().ink);
        p.setFont(font());
        p.setPen(env_.colors().plate);
        p.drawText(rect(), Qt::AlignCenter, id_);
    }

private:
    QString id_;
    int size_;
    ViewEnv env_;
};

// The two parts of a statement's block side by side, aligned at the top.
QWidget* besideEachOther(QWidget* mark, QWidget* text, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    // Callers make both parts without a parent; from here on the row owns them and deletes them
    // with itself.
    mark->setParent(row);
    text->setParent(row);
    line->addWidget(mark, 0, Qt::AlignTop);
    // The stretch of 1 gives all spare width to the text, so its title and hint can wrap while the
    // mark keeps its size.
    line->addWidget(text, 1, Qt::AlignTop);
    return row;
}

// A licence's marks beside its title and hint, made empty for a view to set in place.
struct MarkedRow {
    QWidget* row;
    // Kept so that a caller can put something between the marks and the text, as storedBlock()
    // does with its badge.
    QHBoxLayout* line;
    CcMarks* marks;
    Named text;
};

MarkedRow markedRow(const ViewEnv& env, QWidget* parent, std::optional<QColor> titleColor = std::nullopt) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* marks = new CcMarks({}, 18, env, row);
    line->addWidget(marks, 0, Qt::AlignTop);
    const Named text = namedParts(QString(), QString(), env, row, titleColor);
    line->addWidget(text.block, 1, Qt::AlignTop);
    return {row, line, marks, text};
}

// A row of the statements' list: the whole row takes clicks, the current one is shaded.
class StatementRow : public QWidget {
public:
    StatementRow(QWidget* content, bool current, std::function<void()> click, const ViewEnv& env,
                 QWidget* parent)
        : QWidget(parent), current_(current), click_(std::move(click)), env_(env) {
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(6, 6, 6, 6);
        content->setParent(this);
        // The labels and marks inside would otherwise be the ones under the pointer; with this
        // set, the mouse events go to the row, which handles the click.
        content->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(content);
        setCursor(Qt::PointingHandCursor);
    }

    void setCurrent(bool current) {
        if (current_ == current)
            return;
        current_ = current;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!current_ && !over_)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), 3, 3);
        // Being current wins over being hovered: the chosen row keeps its full colour under the
        // pointer, while another row gets ink at 5 percent.
        QColor fill = current_ ? env_.colors().chosen : env_.colors().ink;
        if (!current_)
            fill.setAlphaF(0.05);
        p.fillPath(plate, fill);
    }
    void enterEvent(QEnterEvent*) override {
        over_ = true;
        update();
    }
    void leaveEvent(QEvent*) override {
        over_ = false;
        update();
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        if (click_)
            click_();
    }

private:
    bool current_;
    bool over_ = false;
    std::function<void()> click_;
    ViewEnv env_;
};

} // namespace

CcMarks::CcMarks(std::vector<CcMark> marks, int size, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), marks_(std::move(marks)), size_(size), env_(env) {
    // sizeHint() works from marks_ and size_, so both have to be set before this call.
    setFixedSize(sizeHint());
}

void CcMarks::setMarks(std::vector<CcMark> marks) {
    if (marks == marks_)
        return;
    marks_ = std::move(marks);
    // The width depends on the number of marks, so the fixed size has to be worked out again along
    // with them.
    setFixedSize(sizeHint());
    update();
}

QString CcMarks::label(CcMark mark) {
    switch (mark) {
    case CcMark::cc:
        return QStringLiteral("CC");
    case CcMark::by:
        return QStringLiteral("BY");
    case CcMark::sa:
        return QStringLiteral("SA");
    case CcMark::nc:
        return QStringLiteral("NC");
    case CcMark::nd:
        return QStringLiteral("ND");
    case CcMark::zero:
        return QStringLiteral("0");
    }
    // Reached only by a value outside the cases above; its circle would be drawn with nothing in
    // it.
    return {};
}

QSize CcMarks::sizeHint() const {
    const int count = int(marks_.size());
    // Marks stand 2 apart with a margin of 1 all round. Three marks at size 18 take 54 + 4 + 2 =
    // 60 across and 20 down. With no marks, max() keeps the gap count from going negative, and the
    // width is 2.
    return {count * size_ + std::max(0, count - 1) * 2 + 2, size_ + 2};
}

void CcMarks::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // At size 18 the letters are 7 points, from 6.84; the floor of 6 keeps small marks from
    // getting smaller letters still.
    p.setFont(Fonts::system(std::max(6, int(std::round(0.38 * size_))), QFont::Bold));
    const QColor ink = env_.colors().ink;
    for (size_t i = 0; i < marks_.size(); ++i) {
        // Must match the spacing in sizeHint(): at size 18 the squares start at 1, 21 and 41, and
        // the third ends at 59, one short of the width of 60.
        const QRectF square(1 + double(i) * (size_ + 2), 1, size_, size_);
        p.setPen(ink);
        p.drawText(square, Qt::AlignCenter, label(marks_[i]));
        p.setPen(QPen(ink, 1.2));
        p.setBrush(Qt::NoBrush);
        // The inset is half the pen's width of 1.2, so the outer edge of the ring lies on the
        // square and is not cut off.
        p.drawEllipse(square.adjusted(0.6, 0.6, -0.6, -0.6));
    }
}

LicenseView::LicenseView(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent)
    : LicenseView(model, id, recordFacts(model.library().catalog(), id), env, parent) {}

LicenseView::LicenseView(AppModel& model, qint64 id, const RecordFacts& facts, const ViewEnv& env,
                         QWidget* parent)
    : QWidget(parent), model_(model), id_(id), env_(env) {
    stack_ = new QVBoxLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(8);
    const Theme& theme = env_.colors();
    // What is stored now stands first.
    stack_->addWidget(storedBlock());

    // The two panels and "Clear".
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    // Made without a title; showMode() gives this button and the next one theirs, as the words
    // depend on which panel is open.
    askButton_ = new SheetButton(QString(), false, theme, this);
    connect(askButton_, &QAbstractButton::clicked, this,
            [this] { setMode(mode_ == Mode::ask ? Mode::closed : Mode::ask); });
    buttons->addWidget(askButton_);
    pickButton_ = new SheetButton(QString(), false, theme, this);
    connect(pickButton_, &QAbstractButton::clicked, this,
            [this] { setMode(mode_ == Mode::pick ? Mode::closed : Mode::pick); });
    buttons->addWidget(pickButton_);
    clearButton_ = new SheetButton(QStringLiteral("Clear"), false, theme, this);
    // Clearing is a write of the empty string, so it takes the same path as a choice and also
    // closes an open panel.
    connect(clearButton_, &QAbstractButton::clicked, this, [this] { write(QString()); });
    buttons->addWidget(clearButton_);
    buttons->addStretch(1);
    stack_->addLayout(buttons);

    stack_->addWidget(questionnaire());
    stack_->addWidget(statements());
    // showStored(), called through here, sets the Clear button and walks rows_, so the buttons and
    // the list of statements must exist by now.
    showFacts(facts);
    showMode();
}

QWidget* LicenseView::licence(const CcLicense& license, int size, QWidget* parent) const {
    return besideEachOther(new CcMarks(license.marks, size, env_, nullptr),
                           named(license.value, license.summary, env_, nullptr), parent);
}

QWidget* LicenseView::statement(const RightsOption& option, int size, QWidget* parent) const {
    // A Creative Commons option is shown with its round marks; the others carry their identifier
    // on a badge.
    if (const auto cc = option.cc())
        return licence(*cc, size, parent);
    return besideEachOther(new RightsBadge(option.id, size, env_, nullptr),
                           named(option.name, option.summary, env_, nullptr), parent);
}

void LicenseView::setAnswers(const Licenses::Answers& answers) {
    // Changes what the questionnaire shows and suggests, and stores nothing; the record is written
    // when the suggested licence is used.
    answers_ = answers;
    showAnswers();
}

void LicenseView::setMode(Mode mode) {
    // One value stands for both panels, so opening one closes the other, and their two buttons
    // cannot both read "Close".
    mode_ = mode;
    showMode();
}

// The panel then shows what the record holds, also when the write was refused.
void LicenseView::write(const QString& value) {
    model_.part<RecordActions>().setMetadata(id_, rightsKey, value);
    std::map<QString, QString> values;
    readFact(values, "Reading the licence",
             [this] { return metadataValues(model_.library().catalog(), id_); });
    // A record without the field is shown just like one whose value is empty.
    const auto found = values.find(rightsKey);
    showStored(found == values.end() ? QString() : found->second);
    // The panel closes whatever the read above brought back.
    setMode(Mode::closed);
}

void LicenseView::pickStatement(const RightsOption& option) {
    write(option.value);
}

SheetButton* LicenseView::button(const QString& title) const {
    for (SheetButton* button : findChildren<SheetButton*>())
        if (button->text() == title && button->isVisibleTo(this))
            return button;
    return nullptr;
}

void LicenseView::showFacts(const RecordFacts& facts) {
    const auto found = facts.values.find(rightsKey);
    showStored(found == facts.values.end() ? QString() : found->second);
}

QWidget* LicenseView::storedBlock() {
    QWidget* block = column(8, this);
    // The title turns red for a text no statement names, so its colour is set here, not fixed.
    const MarkedRow stored = markedRow(env_, block, Theme::danger);
    storedMarks_ = stored.marks;
    storedBadge_ = new RightsBadge(QString(), 18, env_, stored.row);
    // Index 1 puts the badge after the marks and before the text. Both stay in the row, and
    // showStored() shows at most one of them.
    stored.line->insertWidget(1, storedBadge_, 0, Qt::AlignTop);
    storedTitle_ = stored.text.title;
    storedHint_ = stored.text.hint;
    // Given a colour, namedParts() registers no callback of its own, so this is the title's only
    // one and an unknown text stays red after a theme switch. It works through storedTitle_, which
    // therefore has to be assigned first.
    restyle(storedTitle_, [this] { styleStoredTitle(); });
    block->layout()->addWidget(stored.row);
    // When the list has no such statement the button is not made, which is why showStored() tests
    // useDefault_ before using it.
    if (const auto byDefault = Rights::option(QStringLiteral("CC BY"))) {
        useDefault_ = new SheetButton(QStringLiteral("Use ") + byDefault->value +
                                          QStringLiteral(" — the archive's default"),
                                      true, env_.colors(), block);
        // The value is copied into the callback because byDefault ends with this block.
        connect(useDefault_, &QAbstractButton::clicked, this,
                [this, value = byDefault->value] { write(value); });
        block->layout()->addWidget(useDefault_);
    }
    return block;
}

void LicenseView::styleStoredTitle() {
    const QColor color = storedUnknown_ ? Theme::danger : env_.colors().ink;
    storedTitle_->setStyleSheet(QStringLiteral("color: %1").arg(color.name()));
}

// An open panel stays as the user has it; only what is stored, and which statement is shaded, follow.
void LicenseView::showStored(const QString& text) {
    // The text alone cannot tell a first call from a repeat: without shownOnce_, a first text
    // equal to the starting value of shownText_ would return here and leave the labels blank.
    if (shownOnce_ && text == shownText_)
        return;
    shownOnce_ = true;
    shownText_ = text;
    const std::optional<RightsOption> current = Rights::optionFromValue(text);
    const std::optional<CcLicense> cc = current ? current->cc() : std::nullopt;
    const bool empty = !current && text.trimmed().isEmpty();
    // Three cases follow from these two lines: a known statement, nothing or mere blanks, and a
    // text that names no statement. A value such as "ask the museum" would be the last, shown word
    // for word with a red title.
    storedUnknown_ = !current && !empty;
    if (cc) {
        storedMarks_->setMarks(cc->marks);
        storedTitle_->setText(cc->value);
        storedHint_->setText(cc->summary);
    } else if (current) {
        // The member is a plain QWidget pointer, as RightsBadge is known only inside this source
        // file; the cast holds because storedBlock() puts nothing else there.
        static_cast<RightsBadge*>(storedBadge_)->setId(current->id);
        storedTitle_->setText(current->name);
        storedHint_->setText(current->summary);
    } else if (storedUnknown_) {
        storedTitle_->setText(text);
        storedHint_->setText(
            QStringLiteral("Not one of the fourteen statements Europeana accepts. Pick one to replace it."));
    } else {
        storedTitle_->setText(QStringLiteral("No licence set"));
        storedHint_->setText(QStringLiteral("Until one is, nobody knows what they may do with the picture."));
    }
    storedMarks_->setVisible(cc.has_value());
    storedBadge_->setVisible(current && !cc);
    // The colour follows storedUnknown_, so it has to be set again after that changes, not just on
    // a theme switch.
    styleStoredTitle();
    if (useDefault_)
        useDefault_->setVisible(empty);
    // Tests the text itself and not "empty": a value of blanks reads as no licence set, yet it is
    // stored and can still be cleared.
    clearButton_->setVisible(!text.isEmpty());
    // With no known statement the comparison is false for every row, which takes the shading off
    // the one that had it.
    for (const auto& [id, row] : rows_)
        static_cast<StatementRow*>(row)->setCurrent(current && current->id == id);
}

void LicenseView::showMode() {
    askButton_->setText(mode_ == Mode::ask ? QStringLiteral("Close") : QStringLiteral("Help me choose"));
    pickButton_->setText(mode_ == Mode::pick ? QStringLiteral("Close") : QStringLiteral("Pick a licence"));
    questionnaire_->setVisible(mode_ == Mode::ask);
    statements_->setVisible(mode_ == Mode::pick);
}

QWidget* LicenseView::questionnaire() {
    const Theme& theme = env_.colors();
    questionnaire_ = new QWidget(this);
    // The style rule below names this object, so the border goes round the panel and is not
    // repeated on each widget inside it.
    questionnaire_->setObjectName(QStringLiteral("questionnaire"));
    restyle(questionnaire_, [this, &theme] {
        questionnaire_->setStyleSheet(
            QStringLiteral("QWidget#questionnaire { border: 1px solid %1; border-radius: 4px; }")
                .arg(theme.line.name()));
    });
    auto* items = new QVBoxLayout(questionnaire_);
    items->setContentsMargins(10, 10, 10, 10);
    items->setSpacing(6);
    outright_ = new CheckBox(QStringLiteral("Give it away outright, with no conditions at all"), theme,
                             questionnaire_);
    outright_->setCheckable(true);
    connect(outright_, &QAbstractButton::toggled, this, [this](bool on) {
        // Each handler changes one field in a copy and hands over the whole set, so the other
        // answers survive and showAnswers() brings every control and the suggestion up to date.
        Licenses::Answers next = answers_;
        next.publicDomain = on;
        setAnswers(next);
    });
    items->addWidget(outright_);
    // The conditions have a block of their own so that showAnswers() can hide them together when
    // the picture is given away outright.
    conditions_ = column(6, questionnaire_);
    commercial_ = new CheckBox(QStringLiteral("May it be used commercially?"), theme, conditions_);
    commercial_->setCheckable(true);
    connect(commercial_, &QAbstractButton::toggled, this, [this](bool on) {
        Licenses::Answers next = answers_;
        next.commercial = on;
        setAnswers(next);
    });
    conditions_->layout()->addWidget(commercial_);
    auto* question = new QLabel(QStringLiteral("May it be adapted?"), conditions_);
    question->setFont(Fonts::system(12));
    restyle(question, [question, &theme] {
        question->setStyleSheet(QStringLiteral("color: %1").arg(theme.ink.name()));
    });
    conditions_->layout()->addWidget(question);
    adapt_ = new Segmented(
        {{int(Licenses::Adaptations::yes), QStringLiteral("Yes")},
         {int(Licenses::Adaptations::shareAlike), QStringLiteral("Yes, under the same licence")},
         {int(Licenses::Adaptations::no), QStringLiteral("No")}},
        {}, theme, conditions_);
    adapt_->setObjectName(QStringLiteral("adaptations"));
    adapt_->chosen = [this](int value) {
        Licenses::Answers next = answers_;
        // The segments were given the enum's values as their numbers, so the chosen number
        // converts straight back.
        next.adaptations = Licenses::Adaptations(value);
        setAnswers(next);
    };
    // QLayout's own addWidget() takes no alignment, hence the cast to the column's box layout;
    // aligned left, the control keeps its natural width.
    static_cast<QVBoxLayout*>(conditions_->layout())->addWidget(adapt_, 0, Qt::AlignLeft);
    items->addWidget(conditions_);
    const MarkedRow derived = markedRow(env_, questionnaire_);
    derivedMarks_ = derived.marks;
    derivedTitle_ = derived.text.title;
    derivedHint_ = derived.text.hint;
    items->addWidget(derived.row);
    useDerived_ = new SheetButton(QString(), true, theme, questionnaire_);
    // The licence is worked out again at the click from the same answers that gave the button its
    // title, so what is written is what the title says.
    connect(useDerived_, &QAbstractButton::clicked, this,
            [this] { write(Licenses::license(answers_).value); });
    items->addWidget(useDerived_);
    // Comes last because it sets every control made above, and it gives the still empty marks,
    // title, hint and button their first contents.
    showAnswers();
    return questionnaire_;
}

// The answers as given, and the licence they lead to.
void LicenseView::showAnswers() {
    {
        // Without the blockers, answers set from code would come back through toggled and run
        // setAnswers() again inside this call.
        const QSignalBlocker quietOutright(outright_);
        const QSignalBlocker quietCommercial(commercial_);
        outright_->setChecked(answers_.publicDomain);
        commercial_->setChecked(answers_.commercial);
        adapt_->setSelection(int(answers_.adaptations));
    }
    // Hiding the conditions does not reset them: the answers stay in answers_ and are back as they
    // were once the outright box is unticked.
    conditions_->setVisible(!answers_.publicDomain);
    const CcLicense& derived = Licenses::license(answers_);
    derivedMarks_->setMarks(derived.marks);
    derivedTitle_->setText(derived.value);
    derivedHint_->setText(derived.summary);
    useDerived_->setText(QStringLiteral("Use ") + derived.value);
}

QWidget* LicenseView::statements() {
    const Theme& theme = env_.colors();
    statements_ = column(4, this);
    for (const RightsOption::Family family :
         {RightsOption::Family::publicDomain, RightsOption::Family::creativeCommons,
          RightsOption::Family::rightsStatement}) {
        auto* heading = new QLabel(title(family).toUpper(), statements_);
        QFont font = Fonts::system(9, QFont::DemiBold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
        heading->setFont(font);
        heading->setContentsMargins(0, 6, 0, 0);
        restyle(heading, [heading, &theme] {
            heading->setStyleSheet(QStringLiteral("color: %1").arg(theme.stone.name()));
        });
        statements_->layout()->addWidget(heading);
        // The full list is gone through once per family, which groups the rows under their
        // headings and keeps the list's own order within each group.
        for (const RightsOption& option : Rights::all()) {
            if (option.family != family)
                continue;
            // Rows start unshaded, since the stored value is not known yet; showStored() marks the
            // current one. The callback holds its own copy of the option, so it does not depend on
            // the list staying alive.
            auto* row = new StatementRow(
                statement(option, 16, nullptr), false, [this, option] { pickStatement(option); }, env_,
                statements_);
            row->setObjectName(QStringLiteral("statement:") + option.id);
            statements_->layout()->addWidget(row);
            // Filed under the same identifier that showStored() compares with the current
            // statement's.
            rows_[option.id] = row;
        }
    }
    return statements_;
}

} // namespace tessarin
