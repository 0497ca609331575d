/*
 * Shows the validation of one object: its size and arrival, its assessment, and three lists of
 * clickable rows for the file checks, the carried parts and the standards grades. readFacts fills
 * facts_, in the background unless for a snapshot, and refresh then sets the widgets from facts_
 * and the current settings. A click only changes which row is open and schedules refresh, without
 * a new read. Changes to the object or to the watched edit fields schedule readFacts, and showFor
 * points the same widgets at another object.
 */
#include "TessarinUI/Assessment/ValidationRows.h"

#include "TessarinCore/Assessment/ValidationHelp.h"
#include "TessarinUI/Assessment/AssessmentRows.h"
#include "TessarinUI/Kit/ColoredLabel.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/OncePerTurn.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Shared/KeyedRows.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tessarin {

namespace {

// One check or grade: its light, its title, a flexible space and its detail; the whole line clicks.
class ValidationRowButton : public QAbstractButton {
public:
    // The theme is kept by reference, so it must outlive the button; each paint takes the title's
    // ink from it afresh.
    ValidationRowButton(const Theme& theme, QWidget* parent) : QAbstractButton(parent), theme_(theme) {
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override {
        // The height follows the title's font plus 8 pixels. The width of 300 is only a wish,
        // since paintEvent fits the detail into whatever width the row gets.
        return {300, QFontMetrics(Fonts::system(12, QFont::Medium)).height() + 8};
    }
    const QString& detail() const { return detail_; }
    void set(LightOrPending light, const QString& title, const QString& detail, const QColor& detailColor,
             const QFont& detailFont) {
        light_ = light;
        // The title is stored as the button's own text, and paintEvent reads it back through
        // text().
        setText(title);
        detail_ = detail;
        detailColor_ = detailColor;
        detailFont_ = detailFont;
        // The base class knows nothing of the light, the detail or its colour, so a change in
        // these has to ask for the repaint itself.
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::color(light_));
        // The light is 9 pixels across and centred in height: in a row 23 pixels high its top lies
        // at 7.
        painter.drawEllipse(QRectF(0, (height() - 9) / 2.0, 9, 9));
        const QFont titleFont = Fonts::system(12, QFont::Medium);
        painter.setFont(titleFont);
        painter.setPen(theme_.ink);
        // The title is drawn at its full measured width from 17 pixels on, 8 past the light; when
        // the row is narrow, it is the detail that gives way.
        const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(text());
        painter.drawText(QRect(17, 0, titleWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        painter.setFont(detailFont_);
        painter.setPen(detailColor_);
        // What is left for the detail after the title and a gap of 16: a row of 300 with a title
        // of 80 leaves 300 - 17 - 80 - 16 = 187 pixels.
        const int room = width() - 17 - titleWidth - 16;
        // The detail ends at the right edge. One that is too long loses its middle, so its
        // beginning and end stay readable.
        painter.drawText(QRect(width() - room, 0, room, height()), Qt::AlignRight | Qt::AlignVCenter,
                         QFontMetrics(detailFont_).elidedText(detail_, Qt::ElideMiddle, room));
    }

private:
    LightOrPending light_ = LightOrPending::pending;
    QString detail_;
    QColor detailColor_;
    QFont detailFont_;
    const Theme& theme_;
};

QLabel* validationHeader(const QString& text, const Theme& theme, QWidget* parent) {
    QFont font = Fonts::system(10, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    QLabel* label = coloredLabel(text, font, theme.stone, parent);
    restylePalette(label, QPalette::WindowText, theme, &Theme::stone);
    // The top margin sets the header apart from the rows above it.
    label->setContentsMargins(0, 10, 0, 0);
    return label;
}

// The colour is a plain value here and does not follow the theme. A caller that keeps the label
// adds restylePalette, or sets the palette again on each refresh, as ExplainedRow::explain does.
QLabel* wrapped(const QString& text, int size, const QColor& color, QWidget* parent) {
    QLabel* label = coloredLabel(text, Fonts::system(size), color, parent);
    label->setWordWrap(true);
    return label;
}

// One line of an opened explanation.
struct Line {
    QString text;
    QColor color;
};

// A check, carried part or grade with the explanation its click unfolds below it; set in place.
class ExplainedRow : public QWidget {
public:
    ExplainedRow(std::function<void()> clicked, const Theme& theme, int lineSpacing, QWidget* parent)
        : QWidget(parent) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        button_ = new ValidationRowButton(theme, this);
        // The row carries no logic of its own for a click: the callback changes the state in
        // ValidationRows, and the next refresh opens or closes the row through explain().
        connect(button_, &QAbstractButton::clicked, this, std::move(clicked));
        column->addWidget(button_);
        explanation_ = new QWidget(this);
        lines_ = new QVBoxLayout(explanation_);
        // The left margin of 17 lines the explanation up with the row's title, which starts at the
        // same distance.
        lines_->setContentsMargins(17, 0, 0, 4);
        lines_->setSpacing(lineSpacing);
        explanation_->hide();
        column->addWidget(explanation_);
    }
    ValidationRowButton* button() const { return button_; }
    // Shows the explanation's lines while the row is open; its labels stay as long as their count.
    void explain(bool open, const std::vector<Line>& lines) {
        // A closed row returns before its labels are touched. They may hold older text meanwhile,
        // which does no harm, as opening the row sets each of them again.
        explanation_->setVisible(open);
        if (!open)
            return;
        // Surplus labels go from the back, so the remaining ones keep their places: going from
        // three lines to one deletes the last two. Deleting a label also takes it out of the
        // layout.
        while (labels_.size() > lines.size()) {
            delete labels_.back();
            labels_.pop_back();
        }
        while (labels_.size() < lines.size()) {
            // Made without text or colour, which the loop below sets for new and old labels alike.
            labels_.push_back(wrapped({}, 11, {}, explanation_));
            lines_->addWidget(labels_.back());
        }
        for (size_t i = 0; i < lines.size(); ++i) {
            labels_[i]->setText(lines[i].text);
            // Starts from the label's present palette, so that only the text colour changes.
            QPalette palette = labels_[i]->palette();
            palette.setColor(QPalette::WindowText, lines[i].color);
            labels_[i]->setPalette(palette);
        }
    }

private:
    ValidationRowButton* button_;
    QWidget* explanation_;
    QVBoxLayout* lines_;
    std::vector<QLabel*> labels_;
};

// A box of rows, first in the body's column, kept by key.
QVBoxLayout* rowBox(QVBoxLayout* column) {
    auto* box = new QVBoxLayout;
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(8);
    column->addLayout(box);
    return box;
}

} // namespace

ValidationRows::ValidationRows(AppModel& model, qint64 id, std::optional<ExportTarget> target,
                               const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), id_(id), target_(target), env_(env) {
    const Theme& theme = env_.colors();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Unshown until the first facts come back from the background, so that no light shows unread.
    body_ = new QWidget(this);
    // Hiding the body explicitly keeps it hidden when the parent is shown; readFacts shows it once
    // the facts are in.
    body_->setVisible(env_.isSnapshot);
    outer->addWidget(body_);
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(8);
    size_ = coloredLabel({}, Fonts::system(12, QFont::Medium), theme.ink, body_);
    restylePalette(size_, QPalette::WindowText, theme, &Theme::ink);
    column->addWidget(size_);
    transport_ = coloredLabel({}, Fonts::system(11), theme.muted, body_);
    restylePalette(transport_, QPalette::WindowText, theme, &Theme::muted);
    column->addWidget(transport_);
    // An empty layout holds the place between the arrival line and the file checks, because the
    // assessment rows are made only when refresh first has an assessment.
    assessmentBox_ = new QVBoxLayout;
    assessmentBox_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(assessmentBox_);
    // The file checks, without the resolution check: the assessment speaks of resolution.
    column->addWidget(validationHeader(QStringLiteral("THE FILE"), theme, body_));
    checks_ = std::make_unique<KeyedRows>(rowBox(column));
    // The headers depend on the export target, so showFor has to set their texts again when the
    // target changes.
    carriedHeader_ = validationHeader(carriedHeader(target_), theme, body_);
    column->addWidget(carriedHeader_);
    carried_ = std::make_unique<KeyedRows>(rowBox(column));
    standardsHeader_ = validationHeader(standardsHeader(target_), theme, body_);
    column->addWidget(standardsHeader_);
    standardsIntro_ = wrapped({}, 11, theme.stone, body_);
    restylePalette(standardsIntro_, QPalette::WindowText, theme, &Theme::stone);
    column->addWidget(standardsIntro_);
    grades_ = std::make_unique<KeyedRows>(rowBox(column));
    note_ = wrapped({}, 11, theme.stone, body_);
    restylePalette(note_, QPalette::WindowText, theme, &Theme::stone);
    note_->setContentsMargins(0, 8, 0, 0);
    column->addWidget(note_);

    // Only what the rows read: a reading arriving, a write to this object, the flat-originals
    // setting. The rows are set in place, so an opened explanation stays open.
    shown_ = new OncePerTurn(this, [this] { refresh(); });
    read_ = new OncePerTurn(this, [this] { readFacts(); });
    scheduleOnFields(read_, model_.part<EditModel>(),
                     {EditModel::Field::assessmentTick, EditModel::Field::flatOriginals});
    // The id is asked for through the lambda and not passed as a value, so after showFor the
    // subscription follows the new object without being made again.
    scheduleOnObject(
        read_, model_.part<CatalogChanges>(), [this] { return std::optional(id_); },
        Change::record | Change::measure | Change::pictures | Change::availability);
    // The rows set their colours as they are set: a theme switch sets them again.
    connect(&ThemeSwitch::instance(), &ThemeSwitch::switched, this, [this] { refresh(); });
    // Comes last because for a snapshot it runs refresh at once, which uses the widgets and row
    // lists made above.
    readFacts();
}

// Defaulted here, where KeyedRows is a complete type, as its owning unique_ptr members need in
// order to delete it.
ValidationRows::~ValidationRows() = default;

void ValidationRows::readFacts() {
    const bool flatOriginals = model_.part<EditModel>().edit().flatOriginals;
    // The shared end of both ways of reading. The facts are replaced as a whole, so a part that
    // could not be read this time goes empty and does not keep its former value.
    const auto take = [this](ValidationFacts facts) {
        // Dropping the finished job is what makes isReading() false again.
        reading_.reset();
        facts_ = std::move(facts);
        body_->show();
        refresh();
    };
    // A still picture cannot wait for the background.
    if (env_.isSnapshot) {
        take(readValidationFacts(model_.sharedLibrary(), model_.defaults(), id_, target_, flatOriginals));
        return;
    }
    // The id, the target and the setting are copied when the job starts, so a later showFor does
    // not alter a running read. The defaults are held by reference and must outlive the job.
    runInBackground(
        this, reading_,
        [library = model_.sharedLibrary(), &defaults = model_.defaults(), id = id_, target = target_,
         flatOriginals] { return readValidationFacts(library, defaults, id, target, flatOriginals); },
        take);
}

// Moves the rows to another object or target without rebuilding them; the same pair again does
// nothing, not even a new read. The opened keys are kept, so a check open for one object is open
// for the next as well.
void ValidationRows::showFor(qint64 id, std::optional<ExportTarget> target) {
    if (id == id_ && target == target_)
        return;
    id_ = id;
    target_ = target;
    carriedHeader_->setText(carriedHeader(target_));
    standardsHeader_->setText(standardsHeader(target_));
    // No light of the object shown before stands for this one while its facts are read.
    body_->setVisible(env_.isSnapshot);
    // Follows the change of id_ and target_, since it reads both. For a snapshot the new facts are
    // in place when it returns, which is why the body may stay visible there.
    readFacts();
}

QString ValidationRows::carriedHeader(std::optional<ExportTarget> target) {
    return QStringLiteral("WHAT THE FILE CARRIES\u2009— ") +
           (target ? QStringLiteral("AS WRITTEN") : QStringLiteral("THE ORIGINAL"));
}

// True from the start of a background read until its facts have been taken over; a snapshot's read
// never goes through a job.
bool ValidationRows::isReading() const {
    return reading_ != nullptr;
}

QString ValidationRows::standardsHeader(std::optional<ExportTarget> target) {
    const QString plain = QStringLiteral("STANDARDS FOR FLAT ORIGINALS");
    // Without a target the title has no ending at all, unlike the default case below, which names
    // the original.
    if (!target)
        return plain;
    switch (*target) {
    case ExportTarget::imageTiff:
    case ExportTarget::imageSet:
    case ExportTarget::archive:
        return plain + QStringLiteral(" — THE TIFF AS WRITTEN");
    case ExportTarget::imageJpeg:
        return plain + QStringLiteral(" — THE JPEG AS WRITTEN");
    // Targets not listed above share this ending, and so does one added to the enum later, until
    // it gets a case of its own.
    default:
        return plain + QStringLiteral(" — THE ORIGINAL");
    }
}

void ValidationRows::toggleCheck(CheckResult::Key key) {
    // At most one check is open at a time: a click on the open one closes it, and a click on
    // another moves the opening there. The carried parts and the grades keep their own key in the
    // same way, so each list can have one row open.
    open_ = open_ == key ? std::nullopt : std::optional(key);
    // The facts are unchanged, so only the showing is scheduled and not a read.
    shown_->schedule();
}

void ValidationRows::toggleStandard(Standards::Standard standard) {
    openStandard_ = openStandard_ == standard ? std::nullopt : std::optional(standard);
    shown_->schedule();
}

void ValidationRows::toggleCarried(CarriedRow::Key key) {
    openCarried_ = openCarried_ == key ? std::nullopt : std::optional(key);
    shown_->schedule();
}

// Sets every widget from facts_, the opened keys and the current settings, and reads nothing from
// the catalogue itself. It can therefore run as often as needed: after a read, a click or a theme
// switch.
void ValidationRows::refresh() {
    const Theme& theme = env_.colors();
    const bool flatOriginals = model_.part<EditModel>().edit().flatOriginals;
    const std::optional<ImageTechnicals>& facts = facts_.technicals;

    // The original's size and its arrival.
    size_->setText(facts && facts->width && facts->height
                       ? QString::number(*facts->width) + " × " + QString::number(*facts->height) + " px"
                       : QStringLiteral("dimensions unknown"));
    transport_->setVisible(facts_.transport.has_value());
    // Any arrival other than the cable is worded as the local network; without a known arrival the
    // line is hidden and its old text left alone.
    if (facts_.transport)
        transport_->setText(*facts_.transport == CaptureTransport::cable
                                ? QStringLiteral("Received over the cable")
                                : QStringLiteral("Received over the local network"));

    if (facts_.assessment && !assessment_) {
        // Made once, on the first assessment, and set in place afterwards. Adding it to the box
        // gives it the body as parent, so it is hidden and shown with the body.
        assessment_ = new AssessmentRows(*facts_.assessment, env_, this);
        assessmentBox_->addWidget(assessment_);
    } else if (facts_.assessment) {
        assessment_->set(*facts_.assessment);
    }
    // When a later read brings no assessment, the rows are hidden and kept for the next one.
    if (assessment_)
        assessment_->setVisible(facts_.assessment.has_value());

    // Without technical facts these fields keep their defaults, so the checks are still made and
    // listed.
    ValidationInput input;
    if (facts) {
        input.format = facts->format;
        input.bitDepth = facts->bitDepth;
        input.profileName = facts->profileName;
        input.hasICC = facts->hasICC;
        input.colorModel = facts->colorModel;
    }
    input.pxPerMm = facts_.pxPerMm;
    input.requiredMetaTotal = facts_.requiredTotal;
    input.requiredMetaFilled = facts_.requiredFilled;
    const ValidationReport report = Validation::validateImage(input, ValidationProfile::archaeology());
    std::vector<KeyedRows::Row> checks;
    for (const CheckResult& check : report.checks) {
        if (check.key == CheckResult::Key::resolution)
            continue;
        // `check` is copied into the closure, because the report it comes from is local to this
        // call. The setting is copied too, as it changes the wording of the explanation.
        const auto set = [this, check, flatOriginals, &theme](QWidget* widget) {
            // The cast holds because the maker below puts nothing but ExplainedRow widgets into
            // this list.
            auto* row = static_cast<ExplainedRow*>(widget);
            row->button()->set(check.light, check.label, check.detail, theme.muted, Fonts::system(11));
            const ValidationHelp::Explanation help =
                ValidationHelp::explain(check.key, check.light, flatOriginals);
            std::vector<Line> lines{{help.what, theme.muted}};
            // The second line, in the stronger ink, appears only when there is something to say
            // about the present state.
            if (!help.now.isEmpty())
                lines.push_back({help.now, theme.ink});
            row->explain(open_ == check.key, lines);
        };
        // The enum's number serves as the key, so a check finds its own row again on the next
        // refresh and the row can stay open. The maker calls `set` itself, so a new row is filled
        // before it is handed over.
        checks.push_back({QString::number(int(check.key)), true,
                          [this, key = check.key, set, &theme] {
                              // The click needs only the key, which stays valid while the check's
                              // light and detail change with later facts.
                              auto* row = new ExplainedRow([this, key] { toggleCheck(key); }, theme, 4, this);
                              Tooltip::attach(
                                  row->button(),
                                  QStringLiteral("Click for what this means and how it affects use"),
                                  env_.isSnapshot);
                              set(row);
                              return row;
                          },
                          set});
    }
    checks_->show(checks);

    // Only the header needs hiding: with no carried parts, the list below it is shown empty.
    carriedHeader_->setVisible(!facts_.carried.empty());
    std::vector<KeyedRows::Row> carried;
    for (const CarriedRow& item : facts_.carried) {
        const auto set = [this, item, &theme](QWidget* widget) {
            auto* row = static_cast<ExplainedRow*>(widget);
            const bool pending = item.light == LightOrPending::pending;
            row->button()->set(item.light, item.label, item.detail, pending ? theme.stone : theme.muted,
                               Fonts::system(11));
            // Attached on each setting and not once in the maker as for the checks, because the
            // wording depends on whether the part is pending, which can change for the same row.
            Tooltip::attach(
                row->button(),
                pending
                    ? QStringLiteral("Nothing is wrong here — click for why it is expected to be missing")
                    : QStringLiteral("Click for what this is and what it means for whoever gets the file"),
                env_.isSnapshot);
            row->explain(openCarried_ == item.key, {{item.what, theme.muted}, {item.means, theme.ink}});
        };
        carried.push_back({QString::number(int(item.key)), true,
                           [this, key = item.key, set, &theme] {
                               auto* row =
                                   new ExplainedRow([this, key] { toggleCarried(key); }, theme, 4, this);
                               set(row);
                               return row;
                           },
                           set});
    }
    carried_->show(carried);

    // The setting is read anew while the facts may stem from an earlier read. Just after it is
    // switched on the grades can still be missing, and just after it is switched off they can
    // still be there; both cases show no standards.
    const bool graded = flatOriginals && facts_.standards && !facts_.grades.empty();
    standardsHeader_->setVisible(graded);
    standardsIntro_->setVisible(graded);
    std::vector<KeyedRows::Row> grades;
    // When nothing is graded the list stays empty, and passing it to grades_ below leaves no grade
    // rows under the hidden header.
    if (graded) {
        QString intro =
            QStringLiteral("For paintings, documents and prints, lit evenly from two sides. This app "
                           "does not measure how evenly.");
        // The sentence on bit depth is left out when there are no words for it.
        if (const std::optional<QString> depth = Standards::depthWords(*facts_.standards))
            intro += " Bit depth is graded by the file: " + *depth + ".";
        standardsIntro_->setText(intro);
        for (const Standards::Grade& grade : facts_.grades) {
            const auto set = [this, grade, &theme](QWidget* widget) {
                auto* row = static_cast<ExplainedRow*>(widget);
                // A level reached is shown by its name. Without one, a pending light asks for a
                // scale, and any other light means that the lowest level was missed.
                const QString detail = grade.level ? *grade.level
                                       : grade.light == LightOrPending::pending
                                           ? QStringLiteral("set a scale")
                                           : QStringLiteral("below the lowest level");
                // A level reached stands out in ink and semi-bold; the two substitute texts stay
                // muted and regular.
                row->button()->set(grade.light, Standards::title(grade.standard), detail,
                                   grade.level ? theme.ink : theme.muted,
                                   Fonts::system(11, grade.level ? QFont::DemiBold : QFont::Normal));
                std::vector<Line> lines;
                // At most the first three reasons are listed: of five, two are left out, while a
                // shorter list is shown whole.
                for (const QString& reason : grade.limitedBy.mid(0, 3))
                    lines.push_back({QStringLiteral("• ") + reason, theme.muted});
                for (const QString& note : grade.notes)
                    lines.push_back({note, theme.stone});
                // Names what the grade does not cover, so that a green light is not taken for
                // certified conformance.
                if (!grade.notMeasured.isEmpty())
                    lines.push_back({"Not measured here: " + grade.notMeasured.join(QStringLiteral(", ")) +
                                         ". A green light means nothing measured stands in the way — not "
                                         "certified conformance.",
                                     theme.stone});
                row->explain(openStandard_ == grade.standard, lines);
            };
            grades.push_back(
                {QString::number(int(grade.standard)), true,
                 [this, standard = grade.standard, set, &theme] {
                     auto* row =
                         new ExplainedRow([this, standard] { toggleStandard(standard); }, theme, 3, this);
                     Tooltip::attach(
                         row->button(),
                         QStringLiteral("Click for what holds this back and what is not measured"),
                         env_.isSnapshot);
                     set(row);
                     return row;
                 },
                 set});
        }
    }
    grades_->show(grades);

    // The closing note depends on the setting alone, so it is there even when no grades could be
    // read.
    note_->setText(flatOriginals ? ValidationHelp::standardsNote() : ValidationHelp::fileNote());
}
} // namespace tessarin
