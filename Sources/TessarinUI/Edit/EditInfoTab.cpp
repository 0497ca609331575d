/*
 * Fills the info tab of one object: its description in words, a checklist, its standing in the
 * archive, its size in print, its sharpness and its assessment. The constructor builds every block
 * once; refresh() then starts two separate reads, one for the description and one for the facts,
 * and the show functions set the results into the existing widgets. The facts arrive as one value
 * that the checklist, the archive block and the print block share. Model changes come in through
 * triggers that run once per turn and redo only the part they concern. In a snapshot both reads
 * run directly instead of in the background.
 */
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
#include "TessarinUI/Kit/ThemeRestyle.h"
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
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Panels/InWordsPanel.h"
#include "TessarinUI/Shared/ArchiveCloud.h"
#include "TessarinUI/Shared/KeyedRows.h"
#include "TessarinUI/Shared/ToolbarControls.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tessarin {

namespace {

// The chosen resolution is kept in the application's defaults, not with the object, so it carries
// over from one object to the next.
const QString printDpiKey = QStringLiteral("printDpi");

// How a check stands: the dot's colour.
enum class InfoDot { ok, warn, danger, stone };

// A coloured dot before a line of text, with a short note at the right; the dot and the note are set in
// place.
class InfoCheckRow : public QWidget {
public:
    struct Values {
        InfoDot dot = InfoDot::danger;
        QString text;
        std::optional<QString> note;
        bool operator==(const Values&) const = default;
    };

    InfoCheckRow(const Values& values, const Theme& theme) : theme_(theme) {
        setObjectName(QStringLiteral("check"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 0, 0, 0);
        row->setSpacing(8);
        label_ = new QLabel(this);
        label_->setFont(Fonts::system(12));
        label_->setWordWrap(true);
        row->addWidget(label_, 1);
        aside_ = PanelParts::text(QString(), theme, &Theme::muted);
        aside_->setAlignment(Qt::AlignRight | Qt::AlignTop);
        aside_->setMaximumWidth(160);
        row->addWidget(aside_);
        set(values);
    }
    QString text() const { return label_->text(); }
    const Values& shown() const { return values_; }
    void set(const Values& values) {
        // Stored before the repaint requested below, because paintEvent takes the dot's colour
        // from values_.
        values_ = values;
        label_->setText(values.text);
        // A row without a note hides the label and leaves its old text in it, which shows nowhere
        // until a new note replaces it.
        aside_->setVisible(values.note.has_value());
        if (values.note) {
            aside_->setText(*values.note);
            // A short value stays on one line; a longer one wraps within 160 pixels.
            aside_->setMinimumWidth(
                std::min(160, QFontMetrics(aside_->font()).horizontalAdvance(*values.note) + 1));
        }
        // The dot is painted by the row itself, so changed label texts alone would not redraw it.
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colorOf(values_.dot));
        // The dot is 8 pixels wide and starts at 2, which fits in the 16 pixels the layout leaves
        // free at the left. It is centred on the row's height: in a row 30 high it runs from 11 to
        // 19.
        painter.drawEllipse(QRectF(2, height() / 2.0 - 4, 8, 8));
    }

private:
    // Only stone is taken from the theme in use; the other three are fixed colours of Theme.
    // Danger leaves the switch for the last return, so a value outside the enum gets a colour too.
    QColor colorOf(InfoDot dot) const {
        switch (dot) {
        case InfoDot::ok:
            return Theme::ok;
        case InfoDot::warn:
            return Theme::warn;
        case InfoDot::stone:
            return theme_.stone;
        case InfoDot::danger:
            break;
        }
        return Theme::danger;
    }

    // Held by reference, so the theme must outlive the row. Its colour is looked up at each
    // repaint.
    const Theme& theme_;
    Values values_;
    QLabel* label_;
    QLabel* aside_;
};

// The label of the object's size on paper.
QString objectLabel() {
    // Used both for the label printRows writes and for the key PrintRow gives the lone sentence.
    // The two must stay equal, or the sentence and the size would no longer share a row.
    return QStringLiteral("Object");
}

// A line of the printable size: a label and its value at the right, or a muted sentence alone.
class PrintRow : public QWidget {
public:
    using Values = std::pair<QString, QString>;

    // Both shapes stand in the row, one shown: a sentence alone, or a label with its value on the
    // right, which is muted without a label.
    PrintRow(const Values& values, const Theme& theme) : theme_(theme) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        sentence_ = PanelParts::text(QString(), theme, &Theme::muted);
        row->addWidget(sentence_, 1);
        label_ = new QLabel(this);
        label_->setFont(Fonts::system(12));
        row->addWidget(label_, 1);
        value_ = PanelParts::text(QString(), theme.ink, 12);
        value_->setWordWrap(false);
        value_->setFont(Fonts::system(12, QFont::Medium));
        row->addWidget(value_);
        set(values);
        // The value's colour depends on the row's values and on the theme, so colorValue runs from
        // set() and is also given to restyle.
        restyle(value_, [this] { colorValue(); });
    }
    const Values& shown() const { return values_; }
    void set(const Values& values) {
        values_ = values;
        // An empty second string is the sign for a sentence alone; a pair with a value must not
        // leave it empty.
        const bool alone = values.second.isEmpty();
        sentence_->setVisible(alone);
        label_->setVisible(!alone);
        value_->setVisible(!alone);
        (alone ? sentence_ : label_)->setText(values.first);
        value_->setText(values.second);
        colorValue();
    }
    // The sentence said without a scale stands where the object's size does with one: one row.
    static QString key(const Values& values) {
        // The life-size line has an empty label and therefore an empty key. That works as long as
        // no more than one row goes without a label.
        return values.second.isEmpty() ? objectLabel() : values.first;
    }

private:
    void colorValue() {
        setPaletteColor(value_, QPalette::WindowText, values_.first.isEmpty() ? theme_.muted : theme_.ink);
    }

    const Theme& theme_;
    Values values_;
    QLabel* sentence_;
    QLabel* label_;
    QLabel* value_;
};

// The description of an object, or none when it cannot be described; safe off the main thread.
std::optional<ObjectDescription> infoDescription(const TessarinLibrary& library, qint64 id) {
    // An object that cannot be described and a read that threw both come back as none; only the
    // second leaves a line in the log.
    try {
        if (const std::optional<DescribableObject> object = describable(library, id))
            return Describe::describeObject(*object);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "Describing the object failed:" << error.what();
    }
    return std::nullopt;
}

// What the tab reads of the object, in one call; safe off the main thread. A failed read leaves its
// part unset.
EditInfoTab::Facts readInfoFacts(const TessarinLibrary& library, qint64 id) {
    // Each read has its own try block, so a failure in one does not cost the tab the others.
    EditInfoTab::Facts facts;
    const Catalog& catalog = library.catalog();
    try {
        facts.scale = pxPerMm(catalog, id);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "Reading the scale failed:" << error.what();
    }
    try {
        // Stored before the check is read: if whiteCheck throws, standardWhite is known and white
        // is not, which the checklist shows as not checked yet.
        facts.standardWhite = presentation(catalog, id).standardWhite;
        facts.white = whiteCheck(catalog, id);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "Reading the white ground failed:" << error.what();
    }
    try {
        facts.details = objectDetails(catalog, id);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "Reading the object's details failed:" << error.what();
    }
    try {
        facts.pinsPublic = archivePinsPublic(library, id);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "Reading whether the pinned notes are public failed:" << error.what();
    }
    try {
        // All resolutions are read at once, so a change of resolution in the tab needs no new
        // read. After a throw the sizes read so far remain.
        for (const int dpi : printResolutions)
            facts.prints[dpi] = printSize(catalog, id, dpi);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "Reading the printable size failed:" << error.what();
    }
    return facts;
}

CaptureStandardInput captureInput(const ObjectDetails& details, bool hasScale) {
    CaptureStandardInput input;
    // A missing side leaves the input's own default in place.
    if (details.width)
        input.width = *details.width;
    if (details.height)
        input.height = *details.height;
    input.hasCalibration = hasScale;
    return input;
}

} // namespace

QString EditInfoTab::sizePair(double first, double second) {
    // One decimal each, rounded: 12.34 and 5 give "12.3 × 5.0 mm".
    return QString::asprintf("%.1f × %.1f mm", first, second);
}

std::vector<std::pair<QString, QString>> EditInfoTab::printRows(const PrintSize& size) {
    std::vector<std::pair<QString, QString>> rows;
    // Both the object's size and its ratio to life size are needed; with either one missing the
    // sentence takes their place.
    if (size.object && size.lifeSize) {
        rows.emplace_back(objectLabel(), sizePair(size.object->length, size.object->breadth));
        // A ratio less than 0.005 from 1 counts as life size: 1.004 reads "life size", while 0.5
        // reads "0.5 × life size". The empty label makes PrintRow show the text muted.
        rows.emplace_back(QString(), std::abs(*size.lifeSize - 1) < 0.005
                                         ? QStringLiteral("life size")
                                         : QString::asprintf("%.1f × life size", *size.lifeSize));
    } else {
        rows.emplace_back(
            QStringLiteral("The object has no scale yet: set one under Measure to see its size on paper."),
            QString());
    }
    // The whole picture's size does not depend on the object's scale here, so this row closes the
    // list in both cases.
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
    // Starts with an empty description and hidden; showWords() fills and shows it once there are
    // sentences.
    words_ = new InWordsPanel(ObjectDescription{}, env_, [this] {
        model_.part<NoticeModel>().setFailure(
            QStringLiteral("The text could not be read aloud: no voice or sound output was found."));
    });
    words_->setObjectName(QStringLiteral("inWords"));
    words_->hide();
    column_->addWidget(words_);
    // Gives each block a widget of its own and returns the layout inside it. The make functions
    // get back to that widget through parentWidget(), which lets a whole block be hidden at once.
    auto block = [this] {
        auto* box = new QWidget(this);
        auto* inner = new QVBoxLayout(box);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(6);
        column_->addWidget(box);
        return inner;
    };
    makeChecklist(block());
    makeArchive(block());
    makePrintable(block());
    const Theme& theme = env_.colors();
    column_->addWidget(PanelParts::section(QStringLiteral("Sharpness"), theme));
    column_->addWidget(new FocusSection(model_, id_, env_));
    column_->addWidget(PanelParts::section(QStringLiteral("Assessment"), theme));
    column_->addWidget(new ValidationRows(model_, id_, std::nullopt, env_));
    // A change in the archive's state redraws this block from the models and from the facts
    // already held, without reading the catalog again.
    auto* archive = new OncePerTurn(this, [this] { showArchive(); });
    scheduleOnFields(archive, model.part<ArchiveModel>(),
                     {ArchiveModel::Field::archiveStates, ArchiveModel::Field::archiveSyncing,
                      ArchiveModel::Field::archivePinnedPublic});
    // Writes to other objects leave the tab as it is.
    auto* written = new OncePerTurn(this, [this] {
        // The count is part of the description's key. Without the step, describe() would find the
        // key unchanged after a write and keep the old words.
        ++writes_;
        refresh();
    });
    scheduleOnObject(
        written, model.part<CatalogChanges>(), [this] { return std::optional(id_); },
        Change::record | Change::name | Change::measure | Change::pictures);
    // A scale set or undone reaches the object's card a moment after the write.
    auto* metric = new OncePerTurn(this, [this] {
        const std::vector<ObjectCard>& cards = model_.part<SortModel>().grid().cards;
        const auto card = std::find_if(cards.begin(), cards.end(),
                                       [this](const ObjectCard& each) { return each.id == id_; });
        // An object with no card in the grid keeps the calibration last known, and a card that
        // says nothing new changes nothing.
        if (card == cards.end() || card->isMetric == isMetric_)
            return;
        isMetric_ = card->isMetric;
        showMasterFile();
    });
    scheduleOnFields(metric, model.part<SortModel>(), {SortModel::Field::cards});
    // The silhouette is part of the description's key as well, so a new outline calls for new
    // words but for no new facts.
    auto* outline = new OncePerTurn(this, [this] { describe(); });
    scheduleOnFields(outline, model.part<MeasureModel>(), {MeasureModel::Field::measureSilhouette});
    // Last, because the show functions it leads to set widgets from each of the blocks made above.
    refresh();
}

EditInfoTab::~EditInfoTab() = default;

// Names all that the description is taken to depend on: the object, the number of writes seen and
// the measured silhouette. Two equal keys mean that the words need not be worked out again.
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
        showWords();
        return;
    }
    // Lets refresh() call this freely: words that already belong to the present key are not worked
    // out again.
    if (spokenKey_ == key)
        return;
    // The background work holds its own share of the library and a copy of the id, so the library
    // stays alive until the work is done and the work does not reach into the tab.
    std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    const qint64 id = id_;
    // A newer key overtakes a description still being worked out, whose result is then dropped.
    runInBackground(
        this, describing_, [library, id] { return infoDescription(*library, id); },
        [this, key](std::optional<ObjectDescription> words) {
            // The key is recorded together with its result, not when the work starts. Until then
            // spokenKey_ goes on naming the words that are really held.
            spokenKey_ = key;
            spoken_ = std::move(words);
            showWords();
        });
}

// The words, the facts and the archive's standing are each set in place on what they show; the
// sharpness and the assessment follow their own triggers, so speech, opened explanations, pressed
// buttons and the focus survive whatever publishes.
void EditInfoTab::refresh() {
    describe();
    // Outside a snapshot the work started above has not come back yet, so this shows the words
    // already held, or hides the panel when there are none.
    showWords();
    readFacts();
    showArchive();
}

void EditInfoTab::readFacts() {
    if (env_.isSnapshot) {
        // A still picture cannot wait for the background.
        showFacts(readInfoFacts(model_.library(), id_));
        return;
    }
    std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    // The facts have a marker of their own, apart from the description's, so a new read of one
    // does not drop a running read of the other.
    runInBackground(
        this, factsRead_, [library, id = id_] { return readInfoFacts(*library, id); },
        [this](Facts facts) { showFacts(std::move(facts)); });
}

void EditInfoTab::showFacts(Facts facts) {
    // Replaced as a whole: a part that failed to read this time is unset even if an earlier read
    // had it. For the details, details() then falls back on those given to the constructor.
    facts_ = std::move(facts);
    // Until the first read comes back the blocks wait unshown rather than show dots not yet known.
    checklist_->setVisible(true);
    printable_->setVisible(true);
    showChecklist();
    // The archive block needs the facts too: the switch for the pinned notes takes its position
    // from them.
    showArchive();
    showPrintable();
}

void EditInfoTab::makeChecklist(QVBoxLayout* into) {
    checklist_ = into->parentWidget();
    // Outside a snapshot the block stays hidden until showFacts() shows it.
    checklist_->setVisible(env_.isSnapshot);
    const Theme& theme = env_.colors();
    into->addWidget(PanelParts::section(QStringLiteral("Checklist"), theme));
    // InfoCheckRow is local to this source, so the member keeps the row as a more general widget
    // and the show functions cast it back. The three members filled this way must point to nothing
    // else.
    calibration_ = new InfoCheckRow({InfoDot::danger, QStringLiteral("Metric calibration set"), {}}, theme);
    into->addWidget(calibration_);
    cropped_ = new InfoCheckRow({InfoDot::danger, QStringLiteral("Cropped 1:1"), {}}, theme);
    into->addWidget(cropped_);
    white_ = new InfoCheckRow({InfoDot::danger, QStringLiteral("Background 100 % white"), {}}, theme);
    into->addWidget(white_);
    auto notice = [&] {
        QLabel* label = PanelParts::text(QString(), theme, &Theme::muted);
        // The same left margin as in the check rows, so the notices line up with the checks' texts
        // and not with their dots.
        label->setContentsMargins(16, 0, 0, 0);
        into->addWidget(label);
        return label;
    };
    profileNotice_ = notice();
    depthNotice_ = notice();
    uncalibrated_ = PanelParts::text(
        QStringLiteral("This object is not calibrated. Length and area are withheld until you set a scale "
                       "reference. Angles are available without calibration."),
        theme, &Theme::muted);
    into->addWidget(uncalibrated_);
    note_ = PanelParts::text(QString(), theme, &Theme::ink);
    note_->setTextFormat(Qt::RichText);
    into->addWidget(note_);
    // Called once the labels it sets have been made. No facts have been read yet, so it works from
    // the details given to the constructor.
    showMasterFile();
    into->addWidget(PanelParts::section(QStringLiteral("Capture principles"), theme));
    auto* principles = new QVBoxLayout;
    principles->setSpacing(6);
    into->addLayout(principles);
    principles_ = std::make_unique<KeyedRows>(principles);
}

// The details read last, or those given to the constructor while none have been read or the last
// read of them failed.
const ObjectDetails& EditInfoTab::details() const {
    return facts_ && facts_->details ? *facts_->details : details_;
}

// What the tab shows of the object's file, its crop, its note and its calibration follows the object
// as it is now: a replaced original, an undone crop or scale shows at once.
void EditInfoTab::showMasterFile() {
    const ObjectDetails& details = this->details();
    static_cast<InfoCheckRow*>(cropped_)->set(
        {details.croppedSide ? InfoDot::ok : InfoDot::danger, QStringLiteral("Cropped 1:1"), {}});
    const bool raw = ImportFormats::isRaw(details.filename);
    // Case and the space do not matter: "Adobe RGB (1998)" and "AdobeRGB" both match. The
    // expression is static, so it is built once and not at every refresh.
    static const QRegularExpression adobe(QStringLiteral("adobe\\s*rgb"),
                                          QRegularExpression::CaseInsensitiveOption);
    // Raw files get neither this notice nor the one on bit depth. For others a missing profile
    // counts as not matching, and the text then says "unknown".
    profileNotice_->setVisible(!raw && (!details.profile || !adobe.match(*details.profile).hasMatch()));
    profileNotice_->setText(QStringLiteral("Colour profile: ") +
                            details.profile.value_or(QStringLiteral("unknown")) +
                            QStringLiteral(" — a master is asked to be Adobe RGB."));
    // "ushort" stands for 16 bits and needs no notice, "uchar" is named as 8-bit, and a depth with
    // another name or none is called unknown.
    depthNotice_->setVisible(!raw && details.depth != QStringLiteral("ushort"));
    depthNotice_->setText(QStringLiteral("Source: ") +
                          (details.depth == QStringLiteral("uchar") ? QStringLiteral("8-bit")
                                                                    : QStringLiteral("bit depth unknown")) +
                          QStringLiteral(" — a master is asked to be 16-bit."));
    // Follows the flag taken from the object's card, not the scale in the facts, which decides the
    // calibration row; the two can change at different moments.
    uncalibrated_->setVisible(!isMetric_);
    note_->setVisible(details.note.has_value());
    // The label shows rich text, so the note is escaped to keep a "<" in it from being read as
    // markup. Both strings go into one arg() call, which replaces the markers in a single pass, so
    // a "%1" within the note stays as written.
    if (details.note)
        note_->setText(QStringLiteral("<span style=\"color:%1\">✎ Private note: </span>%2")
                           .arg(Theme::fragment.name(), details.note->toHtmlEscaped()));
}

void EditInfoTab::showChecklist() {
    showMasterFile();
    const std::optional<double> scale = facts_ ? facts_->scale : std::nullopt;
    auto* calibration = static_cast<InfoCheckRow*>(calibration_);
    // The row's fixed title is read back from it, and the empty last value leaves it without a
    // note.
    calibration->set({scale ? InfoDot::ok : InfoDot::danger, calibration->text(), {}});
    auto* whiteRow = static_cast<InfoCheckRow*>(white_);
    // Danger stands when there are no facts or the white ground is not set. When it is set there
    // are three outcomes: stone when no check is stored, ok when the check found it clean, and
    // warn with "review edges" otherwise.
    InfoCheckRow::Values white{InfoDot::danger, whiteRow->text(), {}};
    if (facts_ && facts_->standardWhite && !facts_->white) {
        white.dot = InfoDot::stone;
        white.note = QStringLiteral("not checked yet");
    } else if (facts_ && facts_->standardWhite) {
        // The branch above has taken the case without a check, so white holds a value here.
        white.dot = facts_->white->clean ? InfoDot::ok : InfoDot::warn;
        if (!facts_->white->clean)
            white.note = QStringLiteral("review edges");
    }
    whiteRow->set(white);
    std::vector<InfoCheckRow::Values> checks;
    // Worked out anew from the details as they stand now. Whether a scale was read decides the
    // calibration part.
    for (const CaptureCheck& check : CaptureStandard::evaluate(captureInput(details(), scale.has_value()))) {
        // A manual check has no outcome that a dot could show, so it gets no row.
        if (check.status == CheckStatus::manual)
            continue;
        // A warning gets the quiet stone dot here, not the warn colour that the white row uses. A
        // status other than pass or warn counts as danger.
        const InfoDot dot = check.status == CheckStatus::pass   ? InfoDot::ok
                            : check.status == CheckStatus::warn ? InfoDot::stone
                                                                : InfoDot::danger;
        checks.push_back({dot, check.label, check.detail});
    }
    const Theme& theme = env_.colors();
    // Rows are matched by the check's label, so a changed result is set in the row already there.
    // The labels must differ from one another.
    principles_->showValues<InfoCheckRow>(
        checks, [](const InfoCheckRow::Values& check) { return check.text; },
        [&theme](const InfoCheckRow::Values& check) { return new InfoCheckRow(check, theme); });
}

void EditInfoTab::showWords() {
    // The words last worked out for this object stay while newer ones are on their way; newer words
    // are set in the panel, so a voice reading them goes on.
    const bool shown = spokenKey_ && spokenKey_->id == id_ && spoken_ && !spoken_->sentences.isEmpty();
    if (shown) {
        // An equal description is not set again, so a refresh without news leaves the panel
        // untouched.
        if (!(words_->description() == *spoken_))
            words_->setDescription(*spoken_);
        words_->show();
        return;
    }
    // Words that go take their voice with them.
    if (words_->speaking())
        words_->toggleSpeech();
    words_->hide();
}

void EditInfoTab::makeArchive(QVBoxLayout* into) {
    const Theme& theme = env_.colors();
    into->addWidget(PanelParts::section(QStringLiteral("Archive"), theme));
    auto* standing = new QWidget;
    auto* row = new QHBoxLayout(standing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    cloud_ = new ArchiveCloud(std::nullopt, 18, theme);
    row->addWidget(cloud_, 0, Qt::AlignVCenter);
    archiveWords_ = PanelParts::text(QString(), theme.muted);
    archiveWords_->setObjectName(QStringLiteral("archiveWords"));
    // Muted while the object is not in the archive, in ink once it is.
    restyle(archiveWords_,
            [this] { setPaletteColor(archiveWords_, QPalette::WindowText, env_.colors().*archiveInk_); });
    row->addWidget(archiveWords_, 1);
    sent_ = PanelParts::text(QString(), theme, &Theme::muted);
    sent_->setWordWrap(false);
    row->addWidget(sent_, 0, Qt::AlignVCenter);
    into->addWidget(standing);

    archiveActions_ = new QWidget;
    auto* buttons = new QHBoxLayout(archiveActions_);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(6);
    // Asks for a sync of this one object, although the model takes a list.
    sync_ = new SheetButton(QStringLiteral("Sync"), false, theme,
                            [this] { model_.part<ArchiveModel>().syncWithArchive({id_}); });
    sync_->setObjectName(QStringLiteral("archiveSync"));
    buttons->addWidget(sync_);
    pinsPublic_ = new CheckBox(QStringLiteral("Pinned notes public"), theme);
    pinsPublic_->setObjectName(QStringLiteral("pinsPublic"));
    Tooltip::attach(
        pinsPublic_,
        QStringLiteral("On, everyone sees this object’s pinned notes in the archive; off, only your "
                       "organisation. Takes effect at the next Sync."),
        env_.isSnapshot);
    connect(pinsPublic_, &QAbstractButton::toggled, this, [this](bool on) {
        // toggled is also sent when showArchive() sets the box from the facts. Without this guard
        // a value just read would be written back as if the user had chosen it.
        if (updating_)
            return;
        // The choice goes into the held facts at once, because showArchive() below sets the box
        // from them and would otherwise turn it back.
        if (facts_)
            facts_->pinsPublic = on;
        // Must come before readFacts(), so that the new read starts after the choice has been
        // handed on.
        model_.part<ArchiveModel>().setArchivePinsPublic(id_, on);
        // A read begun before the choice would bring back the old one; this newer read overtakes it.
        readFacts();
        showArchive();
    });
    buttons->addWidget(pinsPublic_);
    buttons->addStretch(1);
    into->addWidget(archiveActions_);
}

void EditInfoTab::showArchive() {
    const ArchiveModel& archive = model_.part<ArchiveModel>();
    const auto found = archive.archiveStates().find(id_);
    const bool inArchive = found != archive.archiveStates().end();
    cloud_->setState(inArchive ? std::optional(found->second) : std::nullopt);
    // Sync and the switch make sense only for an object in the archive. While they are hidden, the
    // branch below leaves them as they were.
    archiveActions_->setVisible(inArchive);
    if (!inArchive) {
        archiveWords_->setText(
            QStringLiteral("Not in the archive. Push it from Export › TESSARIN archive; after "
                           "that, Sync keeps it in step."));
        archiveWords_->setFont(Fonts::system(11));
        // Keeps which theme colour applies, not the colour itself, so the function given to
        // restyle can look it up in the theme in use.
        archiveInk_ = &Theme::muted;
        sent_->hide();
    } else {
        const ArchiveSyncState& state = found->second;
        // An empty list of changes means in step; otherwise the state puts its changes into words.
        QString said = state.changed.empty() ? QStringLiteral("In step with the archive") : state.words();
        // The first letter may be changed only when there is one: an empty string has no position
        // 0 to write to.
        if (!said.isEmpty())
            said[0] = said[0].toUpper();
        archiveWords_->setText(said);
        archiveWords_->setFont(Fonts::system(12));
        archiveInk_ = &Theme::ink;
        sent_->setVisible(state.syncedAt.has_value());
        // The first sixteen characters of an ISO timestamp, as in yyyy-mm-ddThh:mm, end after the
        // minutes.
        if (state.syncedAt)
            sent_->setText(QStringLiteral("sent ") + state.syncedAt->left(16));
        // The value is not compared with this object's id, so the button reads "Syncing…" and is
        // disabled whenever the model holds one.
        const bool syncing = archive.archiveSyncing().has_value();
        sync_->setText(syncing ? QStringLiteral("Syncing…") : QStringLiteral("Sync"));
        sync_->setProminent(!state.changed.empty());
        // Enabled only when there is something to send and no sync is under way, which also keeps
        // a second press from starting another.
        sync_->setEnabled(!state.changed.empty() && !syncing);
        // Until the facts are read the switch stands as it is, also as the user just set it.
        if (facts_) {
            // The old value is put back afterwards instead of a plain false, so a call made while
            // the flag is already set does not clear it early.
            const bool updating = std::exchange(updating_, true);
            pinsPublic_->setChecked(facts_->pinsPublic);
            updating_ = updating;
        }
    }
    // Sets the colour right away for the branch just taken, as the standing can change while the
    // theme stays the same.
    setPaletteColor(archiveWords_, QPalette::WindowText, env_.colors().*archiveInk_);
}

void EditInfoTab::makePrintable(QVBoxLayout* into) {
    printable_ = into->parentWidget();
    printable_->setVisible(env_.isSnapshot);
    const Theme& theme = env_.colors();
    into->addWidget(PanelParts::section(QStringLiteral("Printable size at"), theme));
    Segmented::Options options;
    for (int each : printResolutions)
        options.emplace_back(each, QString::number(each) + QStringLiteral(" dpi"));
    dpi_ = new Segmented(std::move(options), {}, theme);
    dpi_->setObjectName(QStringLiteral("printDpi"));
    dpi_->chosen = [this](int each) {
        // Stored first, because showPrintable() reads the resolution back from the defaults. The
        // sizes come from the facts already held.
        model_.defaults().setValue(printDpiKey, each);
        showPrintable();
    };
    into->addWidget(dpi_, 0, Qt::AlignLeft);
    auto* sizes = new QVBoxLayout;
    sizes->setSpacing(6);
    into->addLayout(sizes);
    printRows_ = std::make_unique<KeyedRows>(sizes);
}

void EditInfoTab::showPrintable() {
    const QVariant stored = model_.defaults().value(printDpiKey);
    // 300 dpi applies until a resolution has been chosen for the first time.
    const int dpi = stored.isValid() ? stored.toInt() : 300;
    dpi_->setSelection(dpi);
    std::vector<PrintRow::Values> rows;
    // Without facts, or without a size for this resolution, the list stays empty and showValues is
    // given no rows.
    if (facts_)
        if (const auto found = facts_->prints.find(dpi); found != facts_->prints.end() && found->second)
            rows = printRows(*found->second);
    const Theme& theme = env_.colors();
    // PrintRow::key gives the "no scale" sentence and the object's size the same key, so setting a
    // scale changes that row in place.
    printRows_->showValues<PrintRow>(
        rows, &PrintRow::key, [&theme](const PrintRow::Values& row) { return new PrintRow(row, theme); });
}

QStringList EditInfoTab::checkTexts() const {
    QStringList texts;
    // Finds the rows by the object name their constructor sets, at any depth, so the capture
    // principles are included. The cast passes over other widgets that carry the same name.
    for (const QWidget* row : findChildren<QWidget*>(QStringLiteral("check")))
        if (const auto* check = dynamic_cast<const InfoCheckRow*>(row); check && !check->isHidden())
            texts << check->text();
    return texts;
}

} // namespace tessarin
