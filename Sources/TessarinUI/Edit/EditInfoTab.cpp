#include "TessarinUI/Edit/EditInfoTab.h"

#include "TessarinCatalog/Archive/ArchiveSync.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectFacts/Describable.h"
#include "TessarinCatalog/Pictures/DisplayPictures.h"
#include "TessarinCatalog/Pictures/ImageTechnicals.h"
#include "TessarinCatalog/Pictures/PresentationStore.h"
#include "TessarinCatalog/Scale/PrintSize.h"
#include "TessarinCore/Capture/CaptureChecks/CaptureStandard.h"
#include "TessarinCore/Picture/ImportFormats.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Assessment/FocusSection.h"
#include "TessarinUI/Assessment/ValidationRows.h"
#include "TessarinUI/Edit/PanelParts.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/OncePerTurn.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Panels/InWordsPanel.h"
#include "TessarinUI/Shared/ArchiveCloud.h"
#include "TessarinUI/Shared/ToolbarControls.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tessarin {

namespace {

const QString printDpiKey = QStringLiteral("printDpi");

// A coloured dot before a line of text.
class InfoCheckRow : public QWidget {
public:
    InfoCheckRow(const QColor& dot, const QString& text, const std::optional<QString>& note,
                 const Theme& theme)
        : dot_(dot) {
        setObjectName(QStringLiteral("check"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 0, 0, 0);
        row->setSpacing(8);
        label_ = new QLabel(text, this);
        label_->setFont(Fonts::system(12));
        label_->setWordWrap(true);
        row->addWidget(label_, 1);
        if (note) {
            QLabel* aside = PanelParts::text(*note, theme.muted);
            aside->setAlignment(Qt::AlignRight | Qt::AlignTop);
            // A short value stays on one line; a longer one wraps within 160 pixels.
            const int asideWidth = std::min(160, QFontMetrics(aside->font()).horizontalAdvance(*note) + 1);
            aside->setMinimumWidth(asideWidth);
            aside->setMaximumWidth(160);
            row->addWidget(aside);
        }
    }
    QString text() const { return label_->text(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(dot_);
        painter.drawEllipse(QRectF(2, height() / 2.0 - 4, 8, 8));
    }

private:
    QColor dot_;
    QLabel* label_;
};

QWidget* infoRow(const QString& label, const QString& value, const Theme& theme) {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* left = new QLabel(label, box);
    left->setFont(Fonts::system(12));
    row->addWidget(left);
    row->addStretch(1);
    QLabel* right = PanelParts::text(value, label.isEmpty() ? theme.muted : theme.ink, 12);
    right->setWordWrap(false);
    QFont digits = Fonts::system(12, QFont::Medium);
    right->setFont(digits);
    row->addWidget(right);
    return box;
}

// The description of an object, or none when it cannot be described; safe off the main thread.
std::optional<ObjectDescription> infoDescription(const TessarinLibrary& library, qint64 id) {
    try {
        if (const std::optional<DescribableObject> object = describable(library, id))
            return Describe::describeObject(*object);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "Describing the object failed:" << error.what();
    }
    return std::nullopt;
}

CaptureStandardInput captureInput(const ObjectDetails& details, bool hasScale) {
    CaptureStandardInput input;
    if (details.width)
        input.width = *details.width;
    if (details.height)
        input.height = *details.height;
    input.hasCalibration = hasScale;
    return input;
}

} // namespace

QString EditInfoTab::sizePair(double first, double second) {
    return QString::asprintf("%.1f × %.1f mm", first, second);
}

std::vector<std::pair<QString, QString>> EditInfoTab::printRows(const PrintSize& size) {
    std::vector<std::pair<QString, QString>> rows;
    if (size.object && size.lifeSize) {
        rows.emplace_back(QStringLiteral("Object"), sizePair(size.object->length, size.object->breadth));
        rows.emplace_back(QString(), std::abs(*size.lifeSize - 1) < 0.005
                                         ? QStringLiteral("life size")
                                         : QString::asprintf("%.1f × life size", *size.lifeSize));
    } else {
        rows.emplace_back(
            QStringLiteral("The object has no scale yet: set one under Measure to see its size on paper."),
            QString());
    }
    rows.emplace_back(QStringLiteral("Whole picture"), sizePair(size.picture.w, size.picture.h));
    return rows;
}

EditInfoTab::EditInfoTab(AppModel& model, qint64 objectId, const ObjectDetails& details, bool isMetric,
                         const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), id_(objectId), details_(details), isMetric_(isMetric), env_(env) {
    setObjectName(QStringLiteral("infoTab"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(6);
    auto block = [this] {
        auto* box = new QWidget(this);
        auto* inner = new QVBoxLayout(box);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(6);
        column_->addWidget(box);
        return box;
    };
    checklist_ = block();
    archive_ = block();
    printable_ = block();
    const Theme& theme = env_.colors();
    column_->addWidget(PanelParts::section(QStringLiteral("Sharpness"), theme));
    column_->addWidget(new FocusSection(model_, id_, env_));
    column_->addWidget(PanelParts::section(QStringLiteral("Assessment"), theme));
    column_->addWidget(new ValidationRows(model_, id_, std::nullopt, env_));
    connect(&model.part<ArchiveModel>(), &ArchiveModel::changed, this, [this](ArchiveModel::Field field) {
        if (field == ArchiveModel::Field::archiveStates || field == ArchiveModel::Field::archiveSyncing ||
            field == ArchiveModel::Field::archivePinnedPublic)
            archiveSoon_.request();
    });
    // Writes to other objects leave the tab as it is.
    auto* written = new OncePerTurn(this, [this] {
        ++writes_;
        refresh();
    });
    scheduleOnObject(
        written, model.part<CatalogChanges>(), [this] { return std::optional(id_); },
        Change::record | Change::measure | Change::pictures);
    connect(&model.part<MeasureModel>(), &MeasureModel::changed, this, [this](MeasureModel::Field field) {
        if (field == MeasureModel::Field::measureSilhouette)
            refreshSoon_.request();
    });
    refresh();
}

EditInfoTab::SpokenKey EditInfoTab::currentKey() const {
    const MeasureStepState& measure = model_.part<MeasureModel>().measure();
    return {id_, writes_, measure.measureSilhouette};
}

void EditInfoTab::describe() {
    const SpokenKey key = currentKey();
    if (env_.isSnapshot) {
        // A still picture cannot wait for the background.
        spokenKey_ = key;
        spoken_ = infoDescription(model_.library(), id_);
        return;
    }
    if (spokenKey_ == key)
        return;
    std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    const qint64 id = id_;
    // A newer key overtakes a description still being worked out, whose result is then dropped.
    runInBackground(
        this, describing_, [library, id] { return infoDescription(*library, id); },
        [this, key](std::optional<ObjectDescription> words) {
            spokenKey_ = key;
            spoken_ = std::move(words);
            refresh();
        });
}

// Each block is made again only on what it shows; the words, the sharpness and the assessment keep
// their widgets, so speech, opened explanations and pressed buttons survive whatever publishes.
void EditInfoTab::refresh() {
    describe();
    showWords();
    rebuild(checklist_, [this](QVBoxLayout* into) { addChecklist(into); });
    refreshArchive();
    rebuild(printable_, [this](QVBoxLayout* into) { addPrintable(into); });
}

void EditInfoTab::refreshArchive() {
    rebuild(archive_, [this](QVBoxLayout* into) { addArchive(into); });
}

void EditInfoTab::rebuild(QWidget* block, const std::function<void(QVBoxLayout*)>& fill) {
    auto* into = static_cast<QVBoxLayout*>(block->layout());
    while (QLayoutItem* item = into->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    fill(into);
}

void EditInfoTab::addChecklist(QVBoxLayout* into) {
    const Theme& theme = env_.colors();
    const Catalog& catalog = model_.library().catalog();
    std::optional<double> scale;
    try {
        scale = pxPerMm(catalog, id_);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "Reading the scale failed:" << error.what();
    }
    into->addWidget(PanelParts::section(QStringLiteral("Checklist"), theme));
    into->addWidget(new InfoCheckRow(scale ? Theme::ok : Theme::danger,
                                     QStringLiteral("Metric calibration set"), std::nullopt, theme));
    into->addWidget(new InfoCheckRow(details_.croppedSide ? Theme::ok : Theme::danger,
                                     QStringLiteral("Cropped 1:1"), std::nullopt, theme));
    bool standardWhite = false;
    std::optional<WhiteCheck> white;
    try {
        standardWhite = presentation(catalog, id_).standardWhite;
        white = whiteCheck(catalog, id_);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "Reading the white ground failed:" << error.what();
    }
    QColor whiteDot = Theme::danger;
    std::optional<QString> whiteNote;
    if (standardWhite && !white) {
        whiteDot = theme.stone;
        whiteNote = QStringLiteral("not checked yet");
    } else if (standardWhite) {
        whiteDot = white->clean ? Theme::ok : Theme::warn;
        if (!white->clean)
            whiteNote = QStringLiteral("review edges");
    }
    into->addWidget(new InfoCheckRow(whiteDot, QStringLiteral("Background 100 % white"), whiteNote, theme));
    if (!ImportFormats::isRaw(details_.filename)) {
        static const QRegularExpression adobe(QStringLiteral("adobe\\s*rgb"),
                                              QRegularExpression::CaseInsensitiveOption);
        if (!details_.profile || !adobe.match(*details_.profile).hasMatch()) {
            QLabel* notice = PanelParts::text(QStringLiteral("Colour profile: ") +
                                                  details_.profile.value_or(QStringLiteral("unknown")) +
                                                  QStringLiteral(" — a master is asked to be Adobe RGB."),
                                              theme.muted);
            notice->setContentsMargins(16, 0, 0, 0);
            into->addWidget(notice);
        }
        if (details_.depth != QStringLiteral("ushort")) {
            QLabel* notice = PanelParts::text(QStringLiteral("Source: ") +
                                                  (details_.depth == QStringLiteral("uchar")
                                                       ? QStringLiteral("8-bit")
                                                       : QStringLiteral("bit depth unknown")) +
                                                  QStringLiteral(" — a master is asked to be 16-bit."),
                                              theme.muted);
            notice->setContentsMargins(16, 0, 0, 0);
            into->addWidget(notice);
        }
    }
    if (!isMetric_)
        into->addWidget(PanelParts::text(
            QStringLiteral(
                "This object is not calibrated. Length and area are withheld until you set a scale "
                "reference. Angles are available without calibration."),
            theme.muted));
    if (details_.note) {
        QLabel* note = PanelParts::text(QStringLiteral("<span style=\"color:%1\">✎ Private note: </span>%2")
                                            .arg(Theme::fragment.name(), details_.note->toHtmlEscaped()),
                                        theme.ink);
        note->setTextFormat(Qt::RichText);
        into->addWidget(note);
    }
    into->addWidget(PanelParts::section(QStringLiteral("Capture principles"), theme));
    for (const CaptureCheck& check : CaptureStandard::evaluate(captureInput(details_, scale.has_value()))) {
        if (check.status == CheckStatus::manual)
            continue;
        const QColor dot = check.status == CheckStatus::pass   ? Theme::ok
                           : check.status == CheckStatus::warn ? theme.stone
                                                               : Theme::danger;
        into->addWidget(new InfoCheckRow(dot, check.label, check.detail, theme));
    }
}

void EditInfoTab::showWords() {
    // The words last worked out for this object stay while newer ones are on their way; newer words
    // are set in the panel, so a voice reading them goes on.
    const bool shown = spokenKey_ && spokenKey_->id == id_ && spoken_ && !spoken_->sentences.isEmpty();
    if (words_ && shown) {
        if (!(words_->description() == *spoken_))
            words_->setDescription(*spoken_);
        return;
    }
    delete words_;
    words_ = nullptr;
    if (!shown)
        return;
    words_ = new InWordsPanel(*spoken_, env_, [this] {
        model_.part<NoticeModel>().setFailure(
            QStringLiteral("The text could not be read aloud: no voice or sound output was found."));
    });
    words_->setObjectName(QStringLiteral("inWords"));
    column_->insertWidget(0, words_);
}

void EditInfoTab::addArchive(QVBoxLayout* into) {
    const Theme& theme = env_.colors();
    into->addWidget(PanelParts::section(QStringLiteral("Archive"), theme));
    const ArchiveModel& archive = model_.part<ArchiveModel>();
    const auto found = archive.archiveStates().find(id_);
    if (found == archive.archiveStates().end()) {
        auto* box = new QWidget;
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(new ArchiveCloud(std::nullopt, 18, theme), 0, Qt::AlignVCenter);
        QLabel* words = PanelParts::text(QStringLiteral("Not in the archive. Push it from Export › TESSARIN "
                                                        "archive; after that, Sync keeps it in step."),
                                         theme.muted);
        words->setObjectName(QStringLiteral("archiveWords"));
        row->addWidget(words, 1);
        into->addWidget(box);
        return;
    }
    const ArchiveSyncState& state = found->second;
    auto* standing = new QWidget;
    auto* row = new QHBoxLayout(standing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new ArchiveCloud(state, 18, theme), 0, Qt::AlignVCenter);
    QString said = state.changed.empty() ? QStringLiteral("In step with the archive") : state.words();
    if (!said.isEmpty())
        said[0] = said[0].toUpper();
    QLabel* words = PanelParts::text(said, theme.ink, 12);
    words->setObjectName(QStringLiteral("archiveWords"));
    row->addWidget(words, 1);
    if (state.syncedAt) {
        QLabel* sent = PanelParts::text(QStringLiteral("sent ") + state.syncedAt->left(16), theme.muted);
        sent->setWordWrap(false);
        row->addWidget(sent, 0, Qt::AlignVCenter);
    }
    into->addWidget(standing);

    auto* actions = new QWidget;
    auto* buttons = new QHBoxLayout(actions);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(6);
    const bool syncing = archive.archiveSyncing().has_value();
    auto* sync =
        new SheetButton(syncing ? QStringLiteral("Syncing…") : QStringLiteral("Sync"), !state.changed.empty(),
                        theme, [this] { model_.part<ArchiveModel>().syncWithArchive({id_}); });
    sync->setObjectName(QStringLiteral("archiveSync"));
    sync->setEnabled(!state.changed.empty() && !syncing);
    buttons->addWidget(sync);
    auto* pinsPublic = new CheckBox(QStringLiteral("Pinned notes public"), theme);
    pinsPublic->setObjectName(QStringLiteral("pinsPublic"));
    bool isPublic = false;
    try {
        isPublic = archivePinsPublic(model_.library(), id_);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "Reading whether the pinned notes are public failed:" << error.what();
    }
    pinsPublic->setChecked(isPublic);
    Tooltip::attach(
        pinsPublic,
        QStringLiteral("On, everyone sees this object’s pinned notes in the archive; off, only your "
                       "organisation. Takes effect at the next Sync."),
        env_.isSnapshot);
    connect(pinsPublic, &QAbstractButton::toggled, this, [this](bool on) {
        model_.part<ArchiveModel>().setArchivePinsPublic(id_, on);
        archiveSoon_.request();
    });
    buttons->addWidget(pinsPublic);
    buttons->addStretch(1);
    into->addWidget(actions);
}

void EditInfoTab::addPrintable(QVBoxLayout* into) {
    const Theme& theme = env_.colors();
    into->addWidget(PanelParts::section(QStringLiteral("Printable size at"), theme));
    const QVariant stored = model_.defaults().value(printDpiKey);
    const int dpi = stored.isValid() ? stored.toInt() : 300;
    Segmented::Options options;
    for (int each : printResolutions)
        options.emplace_back(each, QString::number(each) + QStringLiteral(" dpi"));
    auto* choices = new Segmented(std::move(options), {}, theme);
    choices->setObjectName(QStringLiteral("printDpi"));
    choices->setSelection(dpi);
    choices->chosen = [this](int each) {
        model_.defaults().setValue(printDpiKey, each);
        // Built again after this click has been delivered.
        QMetaObject::invokeMethod(
            this, [this] { rebuild(printable_, [this](QVBoxLayout* into) { addPrintable(into); }); },
            Qt::QueuedConnection);
    };
    into->addWidget(choices, 0, Qt::AlignLeft);
    const std::optional<PrintSize> size = printSize(model_.library().catalog(), id_, dpi);
    if (!size)
        return;
    for (const auto& [label, value] : printRows(*size)) {
        if (value.isEmpty())
            into->addWidget(PanelParts::text(label, theme.muted));
        else
            into->addWidget(infoRow(label, value, theme));
    }
}

QStringList EditInfoTab::checkTexts() const {
    QStringList texts;
    for (const QWidget* row : findChildren<QWidget*>(QStringLiteral("check")))
        if (const auto* check = dynamic_cast<const InfoCheckRow*>(row))
            texts << check->text();
    return texts;
}

} // namespace tessarin
