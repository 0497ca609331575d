/*
 * Opens the dialog that puts a collection's objects on a contact sheet or into a correlation tree,
 * previews the result and saves it as a PDF. The two present functions fetch the object ids and
 * hand a factory for the view to the window's lightbox once there is something to show. Inside the
 * dialog the stored settings are the shared state: a control writes its setting and calls
 * refresh(), which reads it back through options() or treeOptions() and updates the widgets. A
 * changed choice restarts a short timer whose timeout draws the preview in the background. Saving
 * also runs in the background and reports to the model, so it can end after the dialog.
 */
#include "TessarinUI/Sidebar/ContactSheetView.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/ContactSheet/ContactSheet.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/StorePlaces/Places.h"
#include "TessarinCatalog/Themes/RecordTheme.h"
#include "TessarinCore/Picture/StopFlag.h"
#include "TessarinCore/Scale/ImageScaleMetadata.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/CapsuleBar.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Controls.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SavePanel.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Record/RecordThemes.h"
#include "TessarinUI/Model/StoredPreferences.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/PlaceTreeChoices.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

namespace tessarin {

namespace {

// The preview page's frame, in points; pictures are drawn at twice its width (the tree at four
// times) so that they stay sharp on a dense screen.
constexpr int frameWidth = 267;
constexpr int frameHeight = 378;
constexpr int sheetPreviewPixels = 534;
constexpr int treePreviewPixels = 1068;
constexpr int previewPauseMs = 90;
// The column margins of 20 on both sides leave 600 of this width. The choices (300), the gap of
// the body row (22) and the preview frame (267) take 589 of it, so widening one of them by more
// than 11 needs a wider panel.
constexpr int panelWidth = 640;
constexpr int choicesWidth = 300;
constexpr int choicesHeight = 404;

// Takes the colour as a member of Theme and not as a finished colour, so that the label's colour
// stays tied to the theme and not to the value it had when the label was made.
QLabel* sheetLine(const QString& text, int size, QFont::Weight weight, const Theme& theme,
                  QColor Theme::*color, QWidget* parent) {
    auto* line = new QLabel(text, parent);
    line->setFont(Fonts::system(size, weight));
    restyleTextColor(line, theme, color);
    return line;
}

// Puts the dialog's prefix before a setting's name: key("paper") gives "contactSheet.paper".
// Reading and writing both go through here, so a changed prefix would leave the choices stored so
// far unread.
QString key(const char* choice) {
    return QStringLiteral("contactSheet.") + QString::fromLatin1(choice);
}

// A group of the choices column: its heading over its boxes.
QVBoxLayout* choiceGroup(const QString& heading, const Theme& theme, QWidget* parent) {
    // The layout is made without a parent; the caller has to add it to another layout, which then
    // owns it.
    auto* group = new QVBoxLayout();
    group->setSpacing(8);
    group->addWidget(sheetLine(heading, 11, QFont::DemiBold, theme, &Theme::ink, parent));
    return group;
}

// The boxes get a layout of their own so that they stand 7 apart while the heading keeps the
// group's distance of 8.
QVBoxLayout* boxStack(QVBoxLayout* group) {
    auto* boxes = new QVBoxLayout();
    boxes->setSpacing(7);
    group->addLayout(boxes);
    return boxes;
}

// The two kinds side by side as one segmented control.
QWidget* sheetKindSwitch(const Theme& theme, QPushButton*& sheet, QPushButton*& tree, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setFixedWidth(320);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // A button group is exclusive by default: checking one segment unchecks the other, and a click
    // on the checked one leaves it checked.
    auto* group = new QButtonGroup(box);
    // %3 stands twice in the text and is filled with the side both times: "left" gives
    // border-top-left-radius and border-bottom-left-radius, so the outer corners are round and the
    // edge between the segments is straight.
    const QString style = QStringLiteral(
        "QPushButton { border: 1px solid %1; padding: 4px 10px; color: %2; background: transparent; "
        "border-top-%3-radius: 5px; border-bottom-%3-radius: 5px; }"
        "QPushButton:checked { background: %4; color: %5; }");
    const auto segment = [&](const QString& title, const QString& side, const QString& name) {
        auto* button = new QPushButton(title, box);
        button->setObjectName(name);
        button->setCheckable(true);
        button->setFont(Fonts::system(12, QFont::Medium));
        // The style and the side are copied into the callback because both are locals that end
        // before a later restyling could run. The theme is held by reference so that its present
        // colours are read, and it has to outlive the button.
        restyle(button, [button, &theme, style, side] {
            button->setStyleSheet(style.arg(theme.line.name(), theme.ink.name(), side, theme.selected.name(),
                                            theme.onSelected.name()));
        });
        group->addButton(button);
        row->addWidget(button, 1);
        return button;
    };
    sheet = segment(QStringLiteral("Contact sheet"), QStringLiteral("left"), QStringLiteral("kindSheet"));
    tree = segment(QStringLiteral("Correlation tree"), QStringLiteral("right"), QStringLiteral("kindTree"));
    return box;
}

// Moves the ids into the factory. Its call operator is const, so a view it builds gets a copy and
// the factory keeps its own list. The model is held by reference and has to outlive the factory.
void present(AppModel& model, const QString& name, std::vector<qint64> ids) {
    model.part<WindowState>().presentLightbox(
        [&model, name, ids = std::move(ids)](const ViewEnv& env, const LightboxClose& close) {
            return new ContactSheetView(model, name, ids, env, close);
        });
}

} // namespace

// Ends in one of three ways: a failure message when the catalog cannot be read, a notice when the
// folder is empty, or the dialog. The ids keep the order in which objectsInFolder gives them;
// unlike for a place, nothing is sorted here.
void presentContactSheetForFolder(AppModel& model, qint64 folderId, const QString& name) {
    std::vector<qint64> ids;
    try {
        ids = objectsInFolder(model.library().catalog(), folderId, true);
    } catch (const std::exception& error) {
        // An unread collection is not an empty one.
        model.part<NoticeModel>().setFailure("No contact sheet: " + QString::fromUtf8(error.what()));
        return;
    }
    if (ids.empty()) {
        model.part<NoticeModel>().setNotice("There is nothing in “" + name + "” to put on a sheet.");
        return;
    }
    present(model, name, std::move(ids));
}

// Reading the objects and sorting them are two separate steps because their failures weigh
// differently: without the objects there is no sheet, while a failed sort costs just the order.
void presentContactSheetForPlace(AppModel& model, qint64 placeId, const QString& name) {
    const Catalog& catalog = model.library().catalog();
    std::vector<qint64> ids;
    try {
        ids = objects(catalog, placeId, true);
    } catch (const std::exception& error) {
        model.part<NoticeModel>().setFailure("No contact sheet: " + QString::fromUtf8(error.what()));
        return;
    }
    try {
        // ids is assigned after the sort has returned, so a sort that throws leaves the unsorted
        // list in place for the steps below.
        ids = sortedByFilename(catalog, ids);
    } catch (const std::exception& error) {
        // The objects are known; without their file names they go on the sheet in the place's order.
        qCWarning(uiLog) << "The file names were not read for a contact sheet:" << error.what();
    }
    if (ids.empty()) {
        model.part<NoticeModel>().setNotice("Nothing is kept in “" + name +
                                            "”, so there is nothing to put on a sheet.");
        return;
    }
    present(model, name, std::move(ids));
}

// The theme of the first object decides for the whole list, so in a mixed collection the fields of
// the other objects' themes are not offered. With no objects the library's own theme is used. The
// order of the theme's fields is kept, and options() keeps it too.
std::vector<ContactSheetField> contactSheetFields(AppModel& model, const std::vector<qint64>& ids) {
    const RecordThemes& themes = model.part<RecordThemes>();
    const RecordTheme theme = ids.empty() ? themes.libraryTheme() : themes.theme(ids.front());
    std::vector<ContactSheetField> offered;
    for (const SchemaFile::Field& field : theme.file.fields)
        if (!field.isRetired())
            offered.push_back({field.storageKey(), field.label});
    return offered;
}

// With 12 of 12 drawn the text is "12 objects on the sheet → name.pdf". With 11 of 12 it is "11 of
// 12 drawn; 1 has no picture built yet.", and the file name is left out.
QString contactSheetNotice(int drawn, int count, const QString& fileName) {
    if (drawn >= count)
        return QStringLiteral("%1 %2 on the sheet → %3")
            .arg(count)
            .arg(count == 1 ? "object" : "objects", fileName);
    const int missing = count - drawn;
    return QStringLiteral("%1 of %2 drawn; %3 %4 no picture built yet.")
        .arg(drawn)
        .arg(count)
        .arg(missing)
        .arg(missing == 1 ? "has" : "have");
}

// Looks at the error alone and not at the stopped mark: a stopped outcome passed in here would be
// announced as a saved sheet. The caller has to sort it out first, as saveTo() does.
void contactSheetSaved(AppModel& model, const ContactSheetOutcome& outcome, int count, const QString& path) {
    if (outcome.error)
        model.part<NoticeModel>().setFailure("The contact sheet was not saved: " + *outcome.error);
    else
        model.part<NoticeModel>().setNotice(
            contactSheetNotice(outcome.drawn, count, QFileInfo(path).fileName()));
}

// Builds the widgets from top to bottom. Controls get their stored value before their signal is
// connected, so that filling them in neither writes a setting nor calls refresh() on a half-built
// dialog. refresh() reaches into nearly every part made here, the preview and the footer included,
// and therefore has to be called last.
ContactSheetView::ContactSheetView(AppModel& model, QString name, std::vector<qint64> ids, const ViewEnv& env,
                                   LightboxClose close, QWidget* parent)
    : QWidget(parent), model_(model), name_(std::move(name)), ids_(std::move(ids)), env_(env),
      close_(std::move(close)) {
    const Theme& theme = env_.colors();
    setFixedWidth(panelWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(3);
    title_ = sheetLine(QString(), 15, QFont::DemiBold, theme, &Theme::ink, this);
    subtitle_ = sheetLine(QString(), 11, QFont::Normal, theme, &Theme::muted, this);
    titles->addWidget(title_);
    titles->addWidget(subtitle_);
    column->addLayout(titles);
    column->addWidget(sheetKindSwitch(theme, sheetKind_, treeKind_, this), 0, Qt::AlignLeft);
    // Listens to clicked and not to toggled: refresh() sets these buttons with setChecked(), which
    // emits toggled but not clicked, so it does not come back into setKind().
    connect(sheetKind_, &QPushButton::clicked, this, [this] { setKind(false); });
    connect(treeKind_, &QPushButton::clicked, this, [this] { setKind(true); });

    auto* body = new QHBoxLayout();
    body->setSpacing(22);
    sheetChoices_ = new QWidget(this);
    // At least the column's height, and taller rather than squeezed when its items need more.
    auto* columnRows = new QHBoxLayout(sheetChoices_);
    columnRows->setContentsMargins(0, 0, 0, 0);
    columnRows->addStrut(choicesHeight);
    auto* choices = new QVBoxLayout();
    columnRows->addLayout(choices);
    choices->setSpacing(13);
    paper_ = new QComboBox(this);
    for (ContactSheetOptions::Paper paper : ContactSheetOptions::allPapers)
        paper_->addItem(ContactSheetOptions::title(paper), ContactSheetOptions::rawValue(paper));
    const auto storedPaper =
        ContactSheetOptions::paperNamed(model_.defaults().text(key("paper")).value_or(QString()));
    // The enumerator's number serves as the index in the list, so allPapers has to name the papers
    // in the order of their enumerators, starting with the one numbered 0. A paper that is not
    // stored or not known becomes A4 portrait, as in options().
    paper_->setCurrentIndex(int(storedPaper.value_or(ContactSheetOptions::Paper::a4Portrait)));
    choices->addWidget(paper_);
    // The label with its value on the right, the slider under them.
    const auto slider = [&](const QString& title, int low, int high, QLabel*& value) {
        auto* labels = new QHBoxLayout();
        labels->addWidget(sheetLine(title, 11, QFont::DemiBold, theme, &Theme::ink, this));
        labels->addStretch(1);
        value = sheetLine(QString(), 11, QFont::Normal, theme, &Theme::muted, this);
        labels->addWidget(value);
        auto* stack = new QVBoxLayout();
        stack->setSpacing(2);
        stack->addLayout(labels);
        auto* bar = new QSlider(Qt::Horizontal, this);
        bar->setRange(low, high);
        bar->setSingleStep(1);
        // The default page step is 10, more than the whole range of Across; with 1 a click beside
        // the handle moves it by one.
        bar->setPageStep(1);
        stack->addWidget(bar);
        choices->addLayout(stack);
        return bar;
    };
    across_ = slider(QStringLiteral("Across"), 3, 8, acrossValue_);
    down_ = slider(QStringLiteral("Down"), 1, 12, downValue_);
    across_->setValue(options().columns);
    // The number of rows is not kept in the settings, unlike the paper and the columns: a new
    // dialog starts with what the layout fits on the page for these choices.
    rows_ = ContactSheetLayout(options(), int(ids_.size())).fittedRows;
    down_->setValue(rows_);
    connect(paper_, &QComboBox::currentIndexChanged, this, [this] {
        // Stored first, because options() reads the paper back from the settings; fitting the rows
        // before this would fit them to the old paper.
        model_.defaults().setValue(key("paper"), paper_->currentData().toString());
        // A new paper holds another number of rows: fit them again.
        rows_ = ContactSheetLayout(options(), int(ids_.size())).fittedRows;
        refresh();
    });
    connect(across_, &QSlider::valueChanged, this, [this](int value) {
        // The rows stay as they are here, unlike after a change of paper. When they no longer fit
        // at the new width, the layout says so and refresh() shows the note about smaller
        // pictures.
        model_.defaults().setValue(key("columns"), value);
        refresh();
    });
    connect(down_, &QSlider::valueChanged, this, [this](int value) {
        rows_ = value;
        refresh();
    });
    QVBoxLayout* under = choiceGroup(QStringLiteral("Under each picture"), theme, this);
    QVBoxLayout* underBoxes = boxStack(under);
    // The fallback given with a key has to be the one options() uses for the same key. If they
    // differed, a box that was never touched would show one state while the sheet followed the
    // other.
    underBoxes->addWidget(storedBox(QStringLiteral("The filename"), key("filename"), true));
    underBoxes->addWidget(
        storedBox(QStringLiteral("The measured size in millimetres"), key("measurements"), true));
    underBoxes->addWidget(storedBox(QStringLiteral("Where the object is kept"), key("place"), false));
    underBoxes->addWidget(storedBox(QStringLiteral("Rating, flag and colour label"), key("marks"), false));
    choices->addLayout(under);
    // The chosen fields live in the dialog and are not stored, since the offer depends on the
    // objects; so these boxes start clear and go through setFieldChosen() and not storedBox().
    offered_ = contactSheetFields(model_, ids_);
    if (!offered_.empty()) {
        QVBoxLayout* fields = choiceGroup(
            QStringLiteral("Fields from the record (%1)").arg(qint64(offered_.size())), theme, this);
        // Made without a parent because the scroll area takes ownership of it in setWidget().
        auto* list = new QWidget;
        auto* boxes = new QVBoxLayout(list);
        boxes->setContentsMargins(0, 1, 0, 1);
        boxes->setSpacing(7);
        for (const ContactSheetField& field : offered_) {
            auto* box = new CheckBox(field.label, theme, list);
            box->setObjectName(QStringLiteral("field-") + field.key);
            const QString fieldKey = field.key;
            connect(box, &QAbstractButton::toggled, this,
                    [this, fieldKey](bool on) { setFieldChosen(fieldKey, on); });
            boxes->addWidget(box);
        }
        auto* scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("recordFields"));
        scroll->setWidget(list);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setFixedHeight(92);
        scroll->viewport()->setAutoFillBackground(false);
        // Has to come after setWidget(), which switches the automatic background of its widget on;
        // set earlier it would be undone and the list would paint its own ground over the panel.
        list->setAutoFillBackground(false);
        fields->addWidget(scroll);
        choices->addLayout(fields);
    }
    QVBoxLayout* onPage = choiceGroup(QStringLiteral("On the page"), theme, this);
    QVBoxLayout* onPageBoxes = boxStack(onPage);
    heading_ =
        storedBox(QStringLiteral("The collection’s name at the top of every page"), key("heading"), true);
    onPageBoxes->addWidget(heading_);
    onPageBoxes->addWidget(storedBox(QStringLiteral("Page numbers"), key("pageNumbers"), true));
    choices->addLayout(onPage);
    tightNote_ =
        sheetLine(QStringLiteral("More rows than the page holds at this width, so the pictures are smaller "
                                 "than the column."),
                  10, QFont::Normal, theme, &Theme::muted, this);
    tightNote_->setWordWrap(true);
    tightNote_->setFixedWidth(280);
    choices->addWidget(tightNote_);
    choices->addStretch(1);
    // The tree's choices report a change through this callback, and refresh() then reads them from
    // the settings by way of treeOptions().
    treeChoices_ = new PlaceTreeChoices(
        model_.defaults(), ids_.size(), theme, [this] { refresh(); }, this);
    treeChoices_->setMinimumHeight(choicesHeight);
    // Side by side with only one shown, so the dialog is as tall as the choices it shows.
    for (QWidget* kindChoices : {sheetChoices_, static_cast<QWidget*>(treeChoices_)}) {
        kindChoices->setFixedWidth(choicesWidth);
        body->addWidget(kindChoices, 0, Qt::AlignTop);
    }

    auto* pages = new QVBoxLayout();
    pages->setSpacing(10);
    frame_ = new QWidget(this);
    frame_->setObjectName(QStringLiteral("previewFrame"));
    frame_->setFixedSize(frameWidth, frameHeight);
    // Lies in the frame without a layout: refresh() sets its geometry to the page's shape, and a
    // layout would overrule that.
    preview_ = new QLabel(frame_);
    preview_->setAlignment(Qt::AlignCenter);
    restyle(preview_, [preview = preview_, &theme] {
        preview->setStyleSheet(
            QStringLiteral("background: white; border: 1px solid %1").arg(theme.line.name()));
    });
    // Cast by the frame, whose only opaque part is the page, so that the shadow falls outside the frame
    // that a page filling it would clip it to.
    // Only a drawn page casts it; the white page shown until the first drawing has its edge alone.
    pageShadow_ = new QGraphicsDropShadowEffect(frame_);
    pageShadow_->setColor(QColor(0, 0, 0, 31)); // 12 % black
    pageShadow_->setBlurRadius(10);
    pageShadow_->setOffset(0, 4);
    pageShadow_->setEnabled(false);
    frame_->setGraphicsEffect(pageShadow_);
    drawing_ = new QProgressBar(frame_);
    drawing_->setObjectName(QStringLiteral("previewDrawing"));
    // A range from 0 to 0 makes the bar a busy sign without a percentage; a preview tells nothing
    // about how far it is.
    static_cast<QProgressBar*>(drawing_)->setRange(0, 0);
    static_cast<QProgressBar*>(drawing_)->setTextVisible(false);
    drawing_->setFixedSize(18, 4);
    // Placed by hand in the top right corner of the frame: 267 - 6 - 18 puts its left edge at 243,
    // 6 from both edges.
    drawing_->move(frameWidth - 6 - drawing_->width(), 6);
    drawing_->hide();
    pages->addWidget(frame_, 0, Qt::AlignHCenter);
    previewDelay_.setSingleShot(true);
    // Each start of a running timer begins the pause anew: changes at 0, 40 and 80 ms lead to one
    // drawing at about 170 ms.
    previewDelay_.setInterval(previewPauseMs);
    connect(&previewDelay_, &QTimer::timeout, this, [this] { drawPreview(); });
    paging_ = new QWidget(this);
    auto* paging = new QHBoxLayout(paging_);
    paging->setContentsMargins(0, 0, 0, 0);
    paging->setSpacing(10);
    paging->addStretch(1);
    previous_ = new SymbolButton(QStringLiteral("chevron.left"), 11, {20, 18}, theme, this);
    next_ = new SymbolButton(QStringLiteral("chevron.right"), 11, {20, 18}, theme, this);
    pageLine_ = sheetLine(QString(), 11, QFont::Normal, theme, &Theme::muted, this);
    connect(previous_, &QAbstractButton::clicked, this, [this] { turnPage(-1); });
    connect(next_, &QAbstractButton::clicked, this, [this] { turnPage(1); });
    // Adding the arrows and the page line to this layout makes paging_ their parent, so that
    // refresh() hides the three with one call when the tree is shown.
    paging->addWidget(previous_);
    paging->addWidget(pageLine_);
    paging->addWidget(next_);
    paging->addStretch(1);
    pages->addWidget(paging_);
    summary_ = sheetLine(QString(), 10, QFont::Normal, theme, &Theme::muted, this);
    pages->addWidget(summary_, 0, Qt::AlignHCenter);
    onePage_ = sheetLine(QString(), 10, QFont::Normal, theme, &Theme::muted, this);
    pages->addWidget(onePage_, 0, Qt::AlignHCenter);
    pages->addStretch(1);
    body->addLayout(pages);
    column->addLayout(body);

    auto* footer = new QHBoxLayout();
    progress_ = sheetLine(QString(), 11, QFont::Normal, theme, &Theme::muted, this);
    footer->addWidget(progress_);
    progressBar_ = new CapsuleBar(theme.line, theme.selected, {160, 6}, this);
    restyle(progressBar_, [bar = progressBar_, &theme] { bar->setColors(theme.line, theme.selected); });
    footer->addWidget(progressBar_);
    footer->addStretch(1);
    footer->addWidget(new SheetButton(
        QStringLiteral("Cancel"), false, theme, [this] { cancel(); }, this));
    saveButton_ = new SheetButton(
        QStringLiteral("Save PDF…"), true, theme, [this] { save(); }, this);
    saveButton_->setDefault(true);
    footer->addWidget(saveButton_);
    column->addLayout(footer);
    refresh();
}

// A sheet being written when the dialog goes (its backdrop clicked) is finished and reported all
// the same: only Cancel stops it.
ContactSheetView::~ContactSheetView() = default;

bool ContactSheetView::stored(const QString& storedKey, bool fallback) const {
    return storedBool(model_.defaults(), storedKey, fallback);
}

// The box is set before it is connected, so that showing the stored state does not write it back;
// otherwise a mere fallback would become a stored choice. In the handler the setting is written
// before refresh(), which reads it.
CheckBox* ContactSheetView::storedBox(const QString& title, const QString& storedKey, bool fallback) {
    auto* box = new CheckBox(title, env_.colors(), this);
    box->setChecked(stored(storedKey, fallback));
    connect(box, &QAbstractButton::toggled, this, [this, storedKey](bool on) {
        model_.defaults().setValue(storedKey, on);
        refresh();
    });
    return box;
}

// Builds the options anew from the settings at each call, so there is no copy to keep in step. The
// rows, the name and the record fields come from the dialog itself. With the title switched off
// the heading is left as a new ContactSheetOptions has it.
ContactSheetOptions ContactSheetView::options() const {
    ContactSheetOptions options;
    options.paper = ContactSheetOptions::paperNamed(model_.defaults().text(key("paper")).value_or(QString()))
                        .value_or(ContactSheetOptions::Paper::a4Portrait);
    const QVariant columns = model_.defaults().value(key("columns"));
    options.columns = columns.isValid() ? columns.toInt() : 4;
    options.rows = rows_;
    if (stored(key("heading"), true))
        options.heading = name_;
    options.filename = stored(key("filename"), true);
    options.measurements = stored(key("measurements"), true);
    options.place = stored(key("place"), false);
    options.marks = stored(key("marks"), false);
    options.pageNumbers = stored(key("pageNumbers"), true);
    // Goes through the offered fields and not the chosen ones, so the fields come out in the
    // theme's order: ticking the third and then the first gives the first, then the third.
    for (const ContactSheetField& field : offered_)
        if (chosenFields_.count(field.key))
            options.fields.push_back(field);
    return options;
}

void ContactSheetView::setFieldChosen(const QString& fieldKey, bool on) {
    if (on)
        chosenFields_.insert(fieldKey);
    else
        chosenFields_.erase(fieldKey);
    refresh();
}

// Takes its figures from the computed layout and not from the options, so that it tells what the
// page really holds.
QString ContactSheetView::summary() const {
    const ContactSheetLayout layout(options(), int(ids_.size()));
    return QStringLiteral("%1 across · %2 down · %3 a page · %4 mm frames")
        .arg(layout.columns)
        .arg(layout.rows)
        .arg(layout.perPage)
        .arg(ImageScaleMetadata::number(layout.frame, 0));
}

// page_ counts from 0. With four pages a step forward from 3 stays at 3, and a step back from 0
// stays at 0. The layout has to report at least one page, because clamp needs an upper bound not
// below the lower one.
void ContactSheetView::turnPage(int by) {
    const ContactSheetLayout layout(options(), int(ids_.size()));
    page_ = std::clamp(page_ + by, 0, layout.pages - 1);
    refresh();
}

// Anything but "tree", a missing setting included, means the contact sheet.
bool ContactSheetView::isTree() const {
    return model_.defaults().text(key("kind")) == QStringLiteral("tree");
}

void ContactSheetView::setKind(bool tree) {
    model_.defaults().setValue(key("kind"), tree ? QStringLiteral("tree") : QStringLiteral("sheet"));
    refresh();
}

PlaceTreeOptions ContactSheetView::treeOptions() const {
    return PlaceTreeChoices::treeOptions(model_.defaults(), name_);
}

// Brings the widgets in line with the settings, the rows, the page and the state of a saving, and
// asks for a new preview if needed. Handlers call it after they have stored their change. Input
// controls set here either have their signals blocked or emit one that nobody listens to; a new
// one has to follow this, or refresh() would call itself through its handler.
void ContactSheetView::refresh() {
    const bool tree = isTree();
    title_->setText(tree ? QStringLiteral("Correlation tree") : QStringLiteral("Contact sheet"));
    // The noun and the name are filled in by a single arg call, so a collection whose name
    // contains something like "%1" is shown as it is.
    subtitle_->setText(QStringLiteral("%1 %2 in “%3”, ")
                           .arg(qint64(ids_.size()))
                           .arg(ids_.size() == 1 ? "object" : "objects", name_) +
                       (tree ? QStringLiteral("and every place they are kept in, as one tree.")
                             : QStringLiteral("in the order the inventory has them.")));
    sheetKind_->setChecked(!tree);
    // In an exclusive group the checked button cannot be unchecked directly. When the kind changes
    // to the tree, the line above has no effect, and it is checking this button that releases the
    // other.
    treeKind_->setChecked(tree);
    sheetChoices_->setVisible(!tree);
    treeChoices_->setVisible(tree);
    paging_->setVisible(!tree);
    summary_->setVisible(!tree);
    onePage_->setVisible(tree);
    // Both kinds keep their title in one stored switch: each box shows what the other set.
    const bool heading = stored(key("heading"), true);
    for (CheckBox* box : {heading_, treeChoices_->titleBox()}) {
        const QSignalBlocker quiet(box);
        box->setChecked(heading);
    }
    // A sheet being written is known by its stop flag, a tree by a plain bool; the two share the
    // progress line and keep the save button off.
    const bool writing = saving_ || treeSaving_;
    progress_->setVisible(writing);
    progressBar_->setVisible(writing);
    if (savingPages_) {
        progress_->setText(progressText());
        progressBar_->setProgress(savingPages_->first, savingPages_->second);
    }
    saveButton_->setEnabled(!writing && !ids_.empty());
    saveButton_->setText(writing ? QStringLiteral("Saving…") : QStringLiteral("Save PDF…"));
    const ContactSheetOptions chosen = options();
    const ContactSheetLayout layout(chosen, int(ids_.size()));
    // Other choices can leave fewer pages than before: with page_ at 5 and three pages left it
    // becomes 2, and the line below the preview reads "Page 3 of 3".
    page_ = std::min(page_, layout.pages - 1);
    tightNote_->setVisible(!tree && layout.tight);
    {
        // Blocked because the slider's handler would call refresh() again from within this one.
        const QSignalBlocker quiet(down_);
        down_->setValue(rows_);
    }
    acrossValue_->setText(QString::number(across_->value()));
    downValue_->setText(QString::number(down_->value()));
    pageLine_->setText(QStringLiteral("Page %1 of %2").arg(page_ + 1).arg(layout.pages));
    previous_->setEnabled(page_ > 0);
    next_->setEnabled(page_ < layout.pages - 1);
    summary_->setText(summary());
    onePage_->setText(QStringLiteral("One page · ") + ContactSheetOptions::title(treeOptions().paper));
    const auto [paperW, paperH] =
        tree ? ContactSheetOptions::sizeMm(treeOptions().paper) : std::pair{layout.paperW, layout.paperH};
    // The page fitted into its frame and centred in it.
    const double fit = std::min(frameWidth / paperW, frameHeight / paperH);
    // A page of 210 by 297 mm gets the factor 267 / 210 = 1.271, the smaller of the two, and
    // becomes 267 by 378, the whole frame. On its side it gets 267 / 297 = 0.899 and becomes 267
    // by 189, placed 94 below the frame's top.
    const QSize page(int(std::lround(paperW * fit)), int(std::lround(paperH * fit)));
    preview_->setGeometry(
        QRect(QPoint((frameWidth - page.width()) / 2, (frameHeight - page.height()) / 2), page));
    // Only a change of what the preview shows draws it again; a drawing for earlier choices that is
    // still running is dropped, so that it never replaces a newer one.
    PreviewKey key{options(), tree ? std::optional(treeOptions()) : std::nullopt, page_};
    // The tree's options are in the key only while the tree is shown, so switching the kind alone
    // makes a different key. An equal key leaves a drawing that is waiting or running undisturbed.
    // The local variable hides the function key() from its declaration to the end of this method.
    if (previewKey_ == key)
        return;
    previewKey_ = std::move(key);
    if (previewJob_)
        previewJob_->dropped = true;
    drawing_->show();
    drawing_->raise();
    // Changes in quick succession, a slider drag, draw one preview after the last.
    previewDelay_.start();
}

// Runs when the pause is over and reads the choices at that moment. The job gets copies of the ids
// and the options, so the background work touches neither the widgets nor the settings.
void ContactSheetView::drawPreview() {
    drawing_->show();
    drawing_->raise();
    const auto shown = [this](QImage image) {
        drawing_->hide();
        // Without an image the shadow goes as well, and the label is left as an empty white page.
        pageShadow_->setEnabled(!image.isNull());
        if (image.isNull()) {
            preview_->clear();
            return;
        }
        QPixmap picture = QPixmap::fromImage(std::move(image));
        // The ratio makes the picture as wide as the page inside its border of 1 on each side: for
        // a page 267 wide, a picture of 534 pixels gets 534 / 265 = 2.015 and covers 265. The
        // lower bound of 1 keeps the division from meeting zero.
        picture.setDevicePixelRatio(picture.width() / double(std::max(1, preview_->width() - 2)));
        preview_->setPixmap(picture);
    };
    // The job holds the library: it may finish after the dialog and the model are gone.
    if (isTree()) {
        runInBackground(
            this, previewJob_,
            [library = model_.sharedLibrary(), ids = ids_, chosen = treeOptions()] {
                return PlaceTree::preview(*library, ids, chosen, treePreviewPixels);
            },
            shown);
        return;
    }
    runInBackground(
        this, previewJob_,
        [library = model_.sharedLibrary(), ids = ids_, chosen = options(), page = page_] {
            return contactSheetPreview(*library, ids, chosen, page, sheetPreviewPixels);
        },
        shown);
}

// Asks for a file and hands it to the writer of the shown kind. It does nothing in a snapshot or
// while a saving runs, and an empty path from the panel starts nothing.
void ContactSheetView::save() {
    if (env_.isSnapshot || saving_ || treeSaving_)
        return;
    if (isTree()) {
        // A slash in the name would be read as a folder in the path, so "Maps/North" is suggested
        // as "Maps-North – places.pdf"; the ending keeps it apart from the sheet of the same
        // collection.
        const QString suggested =
            QString(name_).replace(QLatin1Char('/'), QLatin1Char('-')) + QStringLiteral(" – places.pdf");
        const QString path =
            askSavePath(window(), QStringLiteral("Save correlation tree"), QDir::home().filePath(suggested),
                        QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
        if (!path.isEmpty())
            saveTreeTo(path);
        return;
    }
    const QString suggested =
        QString(name_).replace(QLatin1Char('/'), QLatin1Char('-')) + QStringLiteral(".pdf");
    const QString path =
        askSavePath(window(), QStringLiteral("Save contact sheet"), QDir::home().filePath(suggested),
                    QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
    if (!path.isEmpty())
        saveTo(path);
}

// Marks the saving as begun before refresh(), which then shows the progress and disables the
// button. The options are copied into the job, so choices changed during the writing do not reach
// this file.
void ContactSheetView::saveTo(const QString& path) {
    // Shared between the dialog, whose cancel() sets it, and the job, which asks it after a page;
    // shared ownership keeps it alive for the job when the dialog is gone.
    auto flag = std::make_shared<StopFlag>();
    saving_ = flag;
    savingPages_ = std::pair{0, ContactSheetLayout(options(), int(ids_.size())).pages};
    refresh();
    QPointer<ContactSheetView> self(this);
    // The model, not the dialog, receives the outcome, so that it is told when the dialog is gone.
    runInBackground(
        &model_, saveJob_,
        [library = model_.sharedLibrary(), ids = ids_, chosen = options(), path, flag, self,
         model = QPointer<QObject>(&model_), closed = model_.closed()] {
            ContactSheetOutcome outcome;
            try {
                // Called by the writing job, so it leaves the widgets alone: it merely passes self
                // on, and the callback handed back tests it before use.
                const auto pageDone = [flag, self, model, closed](int done, int all) {
                    // The dialog may be gone while the writing goes on.
                    handBack(model, nullptr, [self, done, all] {
                        if (self)
                            self->showSaving(done, all);
                    });
                    // Cancel stops the writing, and so does the model's close.
                    return !flag->isStopped() && !closed();
                };
                outcome.drawn = exportContactSheet(*library, ids, chosen, path, pageDone);
            } catch (const CancellationError&) {
                // Has its own handler so that a stop is kept apart from an error and no failure is
                // announced for it.
                outcome.stopped = true;
            } catch (const std::exception& error) {
                outcome.error = QString::fromUtf8(error.what());
            }
            return outcome;
        },
        [self, model = &model_, count = int(ids_.size()), path](ContactSheetOutcome outcome) {
            // The state is cleared before the outcome is looked at, so that a stopped dialog can
            // save again. From then on showSaving() ignores page reports that arrive late.
            if (self) {
                self->saving_.reset();
                self->savingPages_.reset();
                self->refresh();
            }
            // Stopped by the user: the dialog stays with its choices and the export removed the file.
            if (outcome.stopped)
                return;
            // The outcome is reported whether or not the dialog is still there, which is why the
            // count and the path were copied. After a failure the dialog closes too; closing comes
            // last, as nothing of the dialog is needed after it.
            contactSheetSaved(*model, outcome, count, path);
            if (self)
                self->close_();
        });
}

// Works like saveTo() but without a stop flag or page reports, hence the plain bool. The job's
// result is the text of an error; no value means that there is none to report.
void ContactSheetView::saveTreeTo(const QString& path) {
    treeSaving_ = true;
    // The tree is one page and tells nothing until it is written.
    savingPages_ = std::pair{0, 1};
    refresh();
    QPointer<ContactSheetView> self(this);
    runInBackground(
        &model_, saveJob_,
        [library = model_.sharedLibrary(), ids = ids_, chosen = treeOptions(), path,
         closed = model_.closed()]() -> std::optional<QString> {
            // The tree is one page: once the model has closed it is not begun, and nobody is told.
            if (closed())
                return std::nullopt;
            try {
                PlaceTree::exportPDF(*library, ids, chosen, path);
                return std::nullopt;
            } catch (const std::exception& error) {
                return QString::fromUtf8(error.what());
            }
        },
        [self, model = &model_, path](std::optional<QString> error) {
            // The notice comes before the check of self, so that it appears even when the dialog
            // has been closed meanwhile.
            if (error)
                model->part<NoticeModel>().setFailure("The correlation tree was not saved: " + *error);
            else
                model->part<NoticeModel>().setNotice("The correlation tree → " + QFileInfo(path).fileName());
            if (!self)
                return;
            self->treeSaving_ = false;
            self->savingPages_.reset();
            self->close_();
        });
}

// Updates the text and the bar directly; a full refresh() for a finished page would compute the
// layout and compare the preview's key for nothing.
void ContactSheetView::showSaving(int done, int total) {
    // A page reported after the writing ended changes nothing.
    if (!savingPages_)
        return;
    savingPages_ = std::pair{done, total};
    progress_->setText(progressText());
    progressBar_->setProgress(done, total);
}

QString ContactSheetView::progressText() const {
    if (!savingPages_)
        return {};
    return QStringLiteral("Page %1 of %2").arg(savingPages_->first).arg(savingPages_->second);
}

// Serves the Cancel button and the Escape key. While a sheet is being written it just asks the job
// to stop: the dialog stays open and saving_ stays set until the outcome arrives, and a further
// cancel after that closes it. In a snapshot it closes nothing.
void ContactSheetView::cancel() {
    // The tree is one page and cannot be stopped half-way.
    if (treeSaving_)
        return;
    if (saving_) {
        saving_->stop();
        return;
    }
    if (!env_.isSnapshot)
        close_();
}

void ContactSheetView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        cancel();
    else
        QWidget::keyPressEvent(event);
}

} // namespace tessarin
