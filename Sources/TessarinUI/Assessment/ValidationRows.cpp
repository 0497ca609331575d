#include "TessarinUI/Assessment/ValidationRows.h"

#include "TessarinCatalog/Assessment/AssessmentReading.h"
#include "TessarinCatalog/Assessment/StandardsInputs.h"
#include "TessarinCatalog/Capture/CaptureCatalog.h"
#include "TessarinCatalog/Export/ExportFitness.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Pictures/ImageTechnicals.h"
#include "TessarinCatalog/Scale/PpiAtObject.h"
#include "TessarinCatalog/Themes/RecordForm.h"
#include "TessarinCatalog/Themes/RecordTheme.h"
#include "TessarinCore/Assessment/ValidationHelp.h"
#include "TessarinUI/Assessment/AssessmentRows.h"
#include "TessarinUI/Kit/ColoredLabel.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/OncePerTurn.h"
#include "TessarinUI/Model/Subscription.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tessarin {

namespace {

// A failed read shows as nothing known; the reason goes to the log.
template <typename Read> auto validationRead(const char* what, Read read) -> decltype(read()) {
    try {
        return read();
    } catch (const std::exception& error) {
        qCWarning(uiLog).noquote() << "The validation rows could not read" << what << ":" << error.what();
        return {};
    }
}

// One check or grade: its light, its title, a flexible space and its detail; the whole line clicks.
class ValidationRowButton : public QAbstractButton {
public:
    ValidationRowButton(LightOrPending light, const QString& title, const QString& detail,
                        const QColor& detailColor, const QFont& detailFont, const Theme& theme,
                        QWidget* parent)
        : QAbstractButton(parent), light_(light), detail_(detail), detailColor_(detailColor),
          detailFont_(detailFont), theme_(theme) {
        setText(title);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override {
        return {300, QFontMetrics(Fonts::system(12, QFont::Medium)).height() + 8};
    }
    const QString& detail() const { return detail_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::color(light_));
        painter.drawEllipse(QRectF(0, (height() - 9) / 2.0, 9, 9));
        const QFont titleFont = Fonts::system(12, QFont::Medium);
        painter.setFont(titleFont);
        painter.setPen(theme_.ink);
        const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(text());
        painter.drawText(QRect(17, 0, titleWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        painter.setFont(detailFont_);
        painter.setPen(detailColor_);
        const int room = width() - 17 - titleWidth - 16;
        painter.drawText(QRect(width() - room, 0, room, height()), Qt::AlignRight | Qt::AlignVCenter,
                         QFontMetrics(detailFont_).elidedText(detail_, Qt::ElideMiddle, room));
    }

private:
    LightOrPending light_;
    QString detail_;
    QColor detailColor_;
    QFont detailFont_;
    const Theme& theme_;
};

QLabel* validationHeader(const QString& text, const Theme& theme, QWidget* parent) {
    QFont font = Fonts::system(10, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    QLabel* label = coloredLabel(text, font, theme.stone, parent);
    label->setContentsMargins(0, 10, 0, 0);
    return label;
}

QLabel* wrapped(const QString& text, int size, const QColor& color, QWidget* parent) {
    QLabel* label = coloredLabel(text, Fonts::system(size), color, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

ValidationRows::ValidationRows(AppModel& model, qint64 id, std::optional<ExportTarget> target,
                               const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), id_(id), target_(target), env_(env) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    // Only what the rows read: a reading arriving, the record or the scale written, the flat-originals
    // setting. An opened explanation stays open across every rebuild.
    again_ = new OncePerTurn(this, [this] { rebuild(); });
    scheduleOnFields(
        again_, model_.part<EditModel>(),
        {EditModel::Field::assessmentTick, EditModel::Field::recordTick, EditModel::Field::flatOriginals});
    scheduleOnFields(again_, model_.part<MeasureModel>(), {MeasureModel::Field::measureTick});
    rebuild();
}

QString ValidationRows::standardsHeader(std::optional<ExportTarget> target) {
    const QString plain = QStringLiteral("STANDARDS FOR FLAT ORIGINALS");
    if (!target)
        return plain;
    switch (*target) {
    case ExportTarget::imageTiff:
    case ExportTarget::imageSet:
    case ExportTarget::archive:
        return plain + QStringLiteral(" — THE TIFF AS WRITTEN");
    case ExportTarget::imageJpeg:
        return plain + QStringLiteral(" — THE JPEG AS WRITTEN");
    default:
        return plain + QStringLiteral(" — THE ORIGINAL");
    }
}

void ValidationRows::toggleCheck(CheckResult::Key key) {
    open_ = open_ == key ? std::nullopt : std::optional(key);
    // Next turn: the row that was clicked is still delivering its click.
    again_->schedule();
}

void ValidationRows::toggleStandard(Standards::Standard standard) {
    openStandard_ = openStandard_ == standard ? std::nullopt : std::optional(standard);
    again_->schedule();
}

void ValidationRows::toggleCarried(CarriedRow::Key key) {
    openCarried_ = openCarried_ == key ? std::nullopt : std::optional(key);
    again_->schedule();
}

void ValidationRows::rebuild() {
    delete body_;
    body_ = new QWidget(this);
    column_->addWidget(body_);
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(8);
    const Theme& theme = env_.colors();
    const Catalog& catalog = model_.library().catalog();
    const bool flatOriginals = model_.part<EditModel>().edit().flatOriginals;

    const std::optional<ImageTechnicals> facts =
        validationRead("the technical facts", [&] { return imageTechnicals(catalog, id_); });
    const std::map<QString, QString> values =
        validationRead("the record", [&] { return metadataValues(catalog, id_); });
    const std::vector<MetadataField> fields =
        validationRead("the record theme", [&] { return RecordForm::fields(tessarin::theme(catalog, id_)); });
    const auto [total, filled] = ExportFitness::metadataCount(fields, values);
    const std::optional<double> pxPerMm = validationRead("the resolution", [&]() -> std::optional<double> {
        if (const std::optional<double> ppi = ppiAtObject(catalog, id_))
            return *ppi / 25.4;
        return fullSizePxPerMm(catalog, id_);
    });

    // The original's size.
    const QString size = facts && facts->width && facts->height ? QString::number(*facts->width) + " × " +
                                                                      QString::number(*facts->height) + " px"
                                                                : QStringLiteral("dimensions unknown");
    column->addWidget(coloredLabel(size, Fonts::system(12, QFont::Medium), theme.ink, body_));
    if (const std::optional<CaptureTransport> transport =
            validationRead("the arrival", [&] { return captureTransport(catalog, id_); }))
        column->addWidget(coloredLabel(*transport == CaptureTransport::cable
                                           ? QStringLiteral("Received over the cable")
                                           : QStringLiteral("Received over the local network"),
                                       Fonts::system(11), theme.muted, body_));

    if (const std::optional<Assessment::Result> result = validationRead(
            "the assessment", [&] { return assessment(model_.sharedLibrary(), id_, target_, true); }))
        column->addWidget(new AssessmentRows(*result, env_, body_));

    // The file checks, without the resolution check: the assessment speaks of resolution.
    column->addWidget(validationHeader(QStringLiteral("THE FILE"), theme, body_));
    ValidationInput input;
    if (facts) {
        input.format = facts->format;
        input.bitDepth = facts->bitDepth;
        input.profileName = facts->profileName;
        input.hasICC = facts->hasICC;
        input.colorModel = facts->colorModel;
    }
    input.pxPerMm = pxPerMm;
    input.requiredMetaTotal = total;
    input.requiredMetaFilled = filled;
    const ValidationReport report = Validation::validateImage(input, ValidationProfile::archaeology());
    for (const CheckResult& check : report.checks) {
        if (check.key == CheckResult::Key::resolution)
            continue;
        auto* row = new ValidationRowButton(check.light, check.label, check.detail, theme.muted,
                                            Fonts::system(11), theme, body_);
        Tooltip::attach(row, QStringLiteral("Click for what this means and how it affects use"),
                        env_.isSnapshot);
        connect(row, &QAbstractButton::clicked, this, [this, key = check.key] { toggleCheck(key); });
        column->addWidget(row);
        if (open_ == check.key) {
            const ValidationHelp::Explanation help =
                ValidationHelp::explain(check.key, check.light, flatOriginals);
            auto* open = new QWidget(body_);
            auto* lines = new QVBoxLayout(open);
            lines->setContentsMargins(17, 0, 0, 4);
            lines->setSpacing(4);
            lines->addWidget(wrapped(help.what, 11, theme.muted, open));
            if (!help.now.isEmpty())
                lines->addWidget(wrapped(help.now, 11, theme.ink, open));
            column->addWidget(open);
        }
    }

    const std::vector<CarriedRow> carried = fileCarries(model_.library(), id_, target_);
    if (!carried.empty())
        column->addWidget(
            validationHeader(QStringLiteral("WHAT THE FILE CARRIES\u2009— ") +
                                 (target_ ? QStringLiteral("AS WRITTEN") : QStringLiteral("THE ORIGINAL")),
                             theme, body_));
    for (const CarriedRow& item : carried) {
        const bool pending = item.light == LightOrPending::pending;
        auto* row =
            new ValidationRowButton(item.light, item.label, item.detail, pending ? theme.stone : theme.muted,
                                    Fonts::system(11), theme, body_);
        Tooltip::attach(
            row,
            pending ? QStringLiteral("Nothing is wrong here — click for why it is expected to be missing")
                    : QStringLiteral("Click for what this is and what it means for whoever gets the file"),
            env_.isSnapshot);
        connect(row, &QAbstractButton::clicked, this, [this, key = item.key] { toggleCarried(key); });
        column->addWidget(row);
        if (openCarried_ != item.key)
            continue;
        auto* open = new QWidget(body_);
        auto* lines = new QVBoxLayout(open);
        lines->setContentsMargins(17, 0, 0, 4);
        lines->setSpacing(4);
        lines->addWidget(wrapped(item.what, 11, theme.muted, open));
        lines->addWidget(wrapped(item.means, 11, theme.ink, open));
        column->addWidget(open);
    }

    if (flatOriginals) {
        const std::optional<Standards::Input> standards =
            validationRead("the standards input", [&] { return standardsInput(catalog, id_, target_); });
        const std::vector<Standards::Grade> grades = validationRead("the standards grades", [&] {
            return flatOriginalGrades(model_.library(), model_.defaults(), id_, target_);
        });
        if (standards && !grades.empty()) {
            column->addWidget(validationHeader(standardsHeader(target_), theme, body_));
            QString intro =
                QStringLiteral("For paintings, documents and prints, lit evenly from two sides. This app "
                               "does not measure how evenly.");
            if (const std::optional<QString> depth = Standards::depthWords(*standards))
                intro += " Bit depth is graded by the file: " + *depth + ".";
            column->addWidget(wrapped(intro, 11, theme.stone, body_));
            for (const Standards::Grade& grade : grades) {
                const QString detail = grade.level ? *grade.level
                                       : grade.light == LightOrPending::pending
                                           ? QStringLiteral("set a scale")
                                           : QStringLiteral("below the lowest level");
                auto* row = new ValidationRowButton(
                    grade.light, Standards::title(grade.standard), detail,
                    grade.level ? theme.ink : theme.muted,
                    Fonts::system(11, grade.level ? QFont::DemiBold : QFont::Normal), theme, body_);
                Tooltip::attach(row,
                                QStringLiteral("Click for what holds this back and what is not measured"),
                                env_.isSnapshot);
                connect(row, &QAbstractButton::clicked, this,
                        [this, standard = grade.standard] { toggleStandard(standard); });
                column->addWidget(row);
                if (openStandard_ != grade.standard)
                    continue;
                auto* open = new QWidget(body_);
                auto* lines = new QVBoxLayout(open);
                lines->setContentsMargins(17, 0, 0, 4);
                lines->setSpacing(3);
                for (const QString& reason : grade.limitedBy.mid(0, 3))
                    lines->addWidget(wrapped(QStringLiteral("• ") + reason, 11, theme.muted, open));
                for (const QString& note : grade.notes)
                    lines->addWidget(wrapped(note, 11, theme.stone, open));
                if (!grade.notMeasured.isEmpty())
                    lines->addWidget(
                        wrapped("Not measured here: " + grade.notMeasured.join(QStringLiteral(", ")) +
                                    ". A green light means nothing measured stands in the way — not "
                                    "certified conformance.",
                                11, theme.stone, open));
                column->addWidget(open);
            }
        }
    }

    QLabel* note = wrapped(flatOriginals ? ValidationHelp::standardsNote() : ValidationHelp::fileNote(), 11,
                           theme.stone, body_);
    note->setContentsMargins(0, 8, 0, 0);
    column->addWidget(note);
}

} // namespace tessarin
