/*
 * Shows the file data, sizes, dates and note of the one object selected in the sort step, and
 * hides itself otherwise. Control runs in three stages: a change in the selection, the window or
 * the catalogue schedules refresh, refresh reads the details in the background, and showDetails
 * writes them into labels that were made once in the constructor. details_ is the state these
 * stages share, so a change of unit can start at the last stage without another read. Folding and
 * the height limit act on the box around the labels and leave the details alone.
 */
#include "TessarinUI/Panels/InspectorView.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/Animation.h"
#include "TessarinUI/Kit/ColoredLabel.h"
#include "TessarinUI/Kit/Controls.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Hairline.h"
#include "TessarinUI/Kit/MiddleElidedLabel.h"
#include "TessarinUI/Kit/ScrollBars.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/ModelTypes.h"
#include "TessarinUI/Model/OncePerTurn.h"
#include "TessarinUI/Model/Settings/MeasureDisplay.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Panels/InspectorReadings.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tessarin {

namespace {

const QString inspectorDash = QStringLiteral("—");

QLabel* inspectorText(const QString& text, int size, QFont::Weight weight, const Theme& theme,
                      QColor Theme::*color) {
    return styledLabel(text, Fonts::system(size, weight), theme, color);
}

// One reading: the label, then the value pushed to the right, on at most two lines; the value label
// is set as the readings change.
QWidget* inspectorRow(const QString& label, QLabel*& value, const Theme& theme, bool oneLine = false) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    QLabel* name = inspectorText(label, 11, QFont::Normal, theme, &Theme::stone);
    name->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    line->addWidget(name, 0, Qt::AlignTop);
    value = inspectorText(inspectorDash, 11, QFont::Medium, theme, &Theme::ink);
    value->setAlignment(Qt::AlignRight | Qt::AlignTop);
    value->setWordWrap(!oneLine);
    // With a line spacing of 14 the limit is 29 points for two lines and 15 for one. Text beyond
    // that is cut off in the row and can be read in full on hover.
    value->setMaximumHeight(value->fontMetrics().lineSpacing() * (oneLine ? 1 : 2) + 1);
    value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    value->setMinimumWidth(40);
    line->addWidget(value, 1, Qt::AlignTop);
    return row;
}

QWidget* inspectorSection(const QString& title, const std::vector<QWidget*>& rows, const Theme& theme) {
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    QLabel* heading = inspectorText(title.toUpper(), 10, QFont::DemiBold, theme, &Theme::stone);
    QFont font = heading->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    heading->setFont(font);
    column->addWidget(heading);
    column->addSpacing(-1); // two points under the title, three between the rows
    for (QWidget* row : rows)
        column->addWidget(row);
    return section;
}

// Sets a reading, its whole text on hover; a dash for none.
void showReading(QLabel* value, const std::optional<QString>& text, bool isSnapshot,
                 const QString& tooltip = {}) {
    value->setText(text.value_or(inspectorDash));
    // A reading without its own tooltip repeats its text on hover. The call is made for missing
    // readings too, because the label is reused and may still carry the text of the object before.
    Tooltip::attach(value, text ? (tooltip.isEmpty() ? *text : tooltip) : QString(), isSnapshot);
}

// The moment is converted to local time first, so one late in the evening UTC may show as the next
// day. The row has the short form, and the hover adds the long date with the time to the second.
void showDate(QLabel* value, const std::optional<QDateTime>& when, bool isSnapshot) {
    if (!when)
        return showReading(value, std::nullopt, isSnapshot);
    const QLocale locale;
    const QDateTime local = when->toLocalTime();
    showReading(value, locale.toString(local.date(), QStringLiteral("d MMM yyyy")), isSnapshot,
                locale.toString(local.date(), QLocale::LongFormat) + QLatin1Char(' ') +
                    locale.toString(local.time(), QStringLiteral("HH:mm:ss")));
}

} // namespace

namespace {
constexpr int sidebarPadding = 12;
constexpr int contentInset = sidebarPadding + 10;
} // namespace

InspectorView::InspectorView(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), env_(env), folded_(model.defaults().value(foldedKey).toBool()) {
    setObjectName(QStringLiteral("inspector"));
    const Theme& theme = env.colors();
    column_ = new QVBoxLayout(this);
    // The sidebar pads the panel 12 points at the sides and below, and the panel sets its content in by
    // 10 more at the sides and 14 below; the rule runs across both, the sidebar's full width.
    column_->setContentsMargins(0, 0, 0, sidebarPadding + 14);
    column_->setSpacing(0);

    column_->addWidget(new Hairline(false, theme));
    column_->addSpacing(12);

    auto* header = new QWidget;
    auto* headerLine = new QHBoxLayout(header);
    headerLine->setContentsMargins(contentInset, 0, contentInset, 0);
    headerLine->setSpacing(6);
    title_ = new MiddleElidedLabel({});
    title_->setFont(Fonts::system(12, QFont::DemiBold));
    restyle(title_, [this, &theme] {
        title_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(theme.ink.name()));
    });
    title_->setObjectName(QStringLiteral("inspectorTitle"));
    headerLine->addWidget(title_, 1);
    headerLine->addSpacing(4);
    foldButton_ = new SymbolButton(QStringLiteral("chevron.down"), 10, {20, 18}, theme);
    connect(foldButton_, &QAbstractButton::clicked, this, [this] { setFolded(!folded_); });
    headerLine->addWidget(foldButton_);
    column_->addWidget(header);
    readingsBox_ = new QWidget;
    readingsLayout_ = new QVBoxLayout(readingsBox_);
    readingsLayout_->setContentsMargins(contentInset, 12, contentInset, 0);
    // The opacity effect stays switched off except during a fold animation, since an enabled
    // effect has the whole box drawn through an off-screen pixmap.
    readingsFade_ = new QGraphicsOpacityEffect(readingsBox_);
    readingsFade_->setEnabled(false);
    readingsBox_->setGraphicsEffect(readingsFade_);
    column_->addWidget(readingsBox_);

    // Must come before any showDetails or fitReadings call, as it creates readings_ and the labels
    // in values_ that they work on.
    makeReadings();
    readingsLayout_->addWidget(readings_);

    // Read again when another object is chosen, or a write touches what the readings show of the
    // one shown; the unit only sets the size again.
    reading_ = new OncePerTurn(this, [this] { refresh(); });
    scheduleOnFields(reading_, model.part<SortModel>(), {SortModel::Field::selection});
    scheduleOnFields(reading_, model.part<WindowState>(),
                     {WindowState::Field::step, WindowState::Field::galleryOpen});
    // The object is passed as a function, so that it can be looked up afresh when a change
    // arrives; an id taken here would go stale with the next selection.
    scheduleOnObject(
        reading_, model.part<CatalogChanges>(), [this] { return shown(); },
        Change::record | Change::name | Change::measure | Change::pictures | Change::availability);
    auto* units = new OncePerTurn(this, [this] { showDetails(); });
    scheduleOnFields(units, model.part<MeasureDisplay>(), {MeasureDisplay::Field::measureSettings});
    // Called with the value the field already has, so nothing is stored and the fold takes its
    // place without animation.
    setFolded(folded_);
    setVisible(false);
    refresh();
}

// An object counts as shown in the sort step, with the gallery closed and exactly one object
// selected: {7} gives 7, while {7, 9} and an empty selection give none. refresh asks this again
// when a read ends, so the answer has to come from the present state and not from a cache.
std::optional<qint64> InspectorView::shown() const {
    const auto& window = model_.part<WindowState>();
    const std::set<qint64>& selection = model_.part<SortModel>().grid().selection;
    if (window.step() != Step::sort || window.galleryOpen() || selection.size() != 1)
        return std::nullopt;
    return *selection.begin();
}

void InspectorView::setFolded(bool folded) {
    // Must be worked out before folded_ is overwritten. It decides whether the choice is stored
    // and whether the move is animated, so a repeated call with the same value just sets the end
    // state at once.
    const bool changed = folded != folded_;
    if (changed)
        model_.defaults().setValue(foldedKey, folded);
    folded_ = folded;
    Animation::tween(this, "chevron", chevronTurn_, folded ? -90.0 : 0.0, changed ? 280 : 0,
                     Animation::Curve::easeInOut, [this](const QVariant& turn) {
                         chevronTurn_ = turn.toReal();
                         foldButton_->setRotation(chevronTurn_);
                     });
    Tooltip::attach(foldButton_,
                    folded ? QStringLiteral("Show the readings") : QStringLiteral("Fold the readings away"),
                    env_.isSnapshot);
    // The readings grow from or shrink to the panel's foot while they fade; the first showing is instant.
    const int duration = changed ? 280 : 0;
    // The effect is on only if there will be a fade; the callback given to reveal switches it off
    // again when the box has finished moving.
    readingsFade_->setEnabled(changed && Animation::enabled());
    Animation::ease(readingsFade_, "opacity", folded ? 0.0 : 1.0, duration);
    Animation::reveal(readingsBox_, !folded, duration, Animation::Curve::easeInOut,
                      [this] { readingsFade_->setEnabled(false); });
}

void InspectorView::setMaxReadingsHeight(int height) {
    if (height == maxReadingsHeight_)
        return;
    maxReadingsHeight_ = height;
    fitReadings();
}

void InspectorView::refresh() {
    const std::optional<qint64> id = shown();
    if (!id) {
        // A read still under way is marked dropped, so that its result is no longer wanted and
        // reading() turns false at once.
        if (read_)
            read_->dropped = true;
        details_.reset();
        setVisible(false);
        return;
    }
    // The job holds its own shared pointer, which keeps the library alive if the model lets go of
    // it during the read. details_ is not reset here, so the earlier readings stay on screen until
    // the new ones are ready.
    const std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    runInBackground(
        this, read_,
        [library, id = *id]() -> std::optional<ObjectDetails> {
            // A failed read comes back as no details, which hides the panel in showDetails, so the
            // readings of another object do not stay up under the new selection.
            try {
                return objectDetails(library->catalog(), id);
            } catch (const std::exception& error) {
                qCWarning(uiLog) << "The inspector could not read object" << id << ":" << error.what();
                return std::nullopt;
            }
        },
        [this, id](std::optional<ObjectDetails> details) {
            // The selection may have moved on while the job ran. Say object 7 was asked for and 9
            // is now selected: shown() gives 9, and the details of 7 are thrown away.
            if (shown() != id)
                return;
            details_ = std::move(details);
            showDetails();
        });
}

bool InspectorView::reading() const {
    return read_ && !read_->finished && !read_->dropped;
}

// Builds the sections once. inspectorRow takes each value label by reference and fills in the
// pointer, which is how values_ gets its labels.
void InspectorView::makeReadings() {
    const Theme& theme = env_.colors();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("inspectorReadings"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(inspectorSection(QStringLiteral("EXIF"),
                                       {inspectorRow(QStringLiteral("Camera"), values_.camera, theme),
                                        inspectorRow(QStringLiteral("Lens"), values_.lens, theme),
                                        inspectorRow(QStringLiteral("Profile"), values_.profile, theme),
                                        inspectorRow(QStringLiteral("Depth"), values_.depth, theme),
                                        inspectorRow(QStringLiteral("Pixels"), values_.pixels, theme),
                                        inspectorRow(QStringLiteral("File size"), values_.fileSize, theme)},
                                       theme));
    column->addWidget(
        inspectorSection(QStringLiteral("Measurements"),
                         {inspectorRow(QStringLiteral("Full size"), values_.fullSize, theme),
                          inspectorRow(QStringLiteral("Cropped size"), values_.croppedSize, theme),
                          inspectorRow(QStringLiteral("Object size"), values_.objectSize, theme)},
                         theme));
    column->addWidget(
        inspectorSection(QStringLiteral("Dates"),
                         {inspectorRow(QStringLiteral("Uploaded"), values_.uploaded, theme, true),
                          inspectorRow(QStringLiteral("Modified"), values_.modified, theme, true)},
                         theme));
    note_ = inspectorText(QString(), 11, QFont::Normal, theme, &Theme::muted);
    note_->setObjectName(QStringLiteral("inspectorNote"));
    note_->setWordWrap(true);
    note_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    noteSection_ = inspectorSection(QStringLiteral("Private note"), {note_}, theme);
    column->addWidget(noteSection_);
    // Height to spare goes below the last section, never between the sections.
    column->addStretch(1);
    // A snapshot gets the content without a scroll area, at its full height; fitReadings then
    // finds no QScrollArea and leaves it alone.
    if (env_.isSnapshot) {
        readings_ = content;
        return;
    }
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    styleScrollBar(scroll->verticalScrollBar(), theme);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget turns background filling on for its widget, so this has to come after
    // it; otherwise the content would paint over what lies behind the readings.
    content->setAutoFillBackground(false);
    readings_ = scroll;
}

// Sets the readings of the object read last; the widgets, and with them the scroll, stay.
void InspectorView::showDetails() {
    setVisible(details_.has_value());
    if (!details_)
        return;
    const ObjectDetails& d = *details_;
    const bool still = env_.isSnapshot;
    namespace R = InspectorReadings;
    title_->setFullText(d.filename);
    Tooltip::attach(title_, d.filename, still);
    showReading(values_.camera, d.camera, still);
    showReading(values_.lens, d.lens, still);
    showReading(values_.profile, d.profile, still);
    showReading(values_.depth, R::depth(d.depth), still);
    showReading(values_.pixels, R::pixels(d.width, d.height), still);
    showReading(values_.fileSize, R::fileSize(d.fileSize), still);
    showReading(values_.fullSize, R::pixels(d.width, d.height, QStringLiteral(" px")), still);
    showReading(values_.croppedSize, R::croppedSize(d.croppedSide), still);
    showReading(values_.objectSize,
                R::box(d.boxWidthMm, d.boxHeightMm, model_.part<MeasureDisplay>().measureSettings()), still);
    showDate(values_.uploaded, d.uploaded, still);
    showDate(values_.modified, d.modified, still);
    note_->setText(d.note.value_or(QString()));
    noteSection_->setVisible(d.note.has_value());
    // Comes last, because the texts and the visibility of the note decide how tall the content is.
    fitReadings();
}

void InspectorView::fitReadings() {
    auto* scroll = qobject_cast<QScrollArea*>(readings_);
    if (!scroll || !scroll->widget())
        return;
    const QWidget* content = scroll->widget();
    // A wrapped note needs the height of the width it gets, not of its own preferred width.
    const QMargins margins = readingsLayout_->contentsMargins();
    // With a panel 280 wide and insets of 22, the content gets 236. If it wants 500 points of
    // height at that width and the limit is 360, the area is fixed at 360 and scrolls; if it wants
    // 200, it gets 200. Before the panel has a usable width, the size hint is taken instead.
    const int width = this->width() - margins.left() - margins.right();
    const int wanted = content->hasHeightForWidth() && width > 0 ? content->heightForWidth(width)
                                                                 : content->sizeHint().height();
    scroll->setFixedHeight(std::min(wanted, maxReadingsHeight_));
}

void InspectorView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Just the width changes how the text wraps. fitReadings changes the height itself, so
    // reacting to height as well would make it answer its own resize.
    if (event->size().width() != event->oldSize().width())
        fitReadings();
}

} // namespace tessarin
