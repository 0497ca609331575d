/*
 * Edits a collection's own metadata and the preset bound to it, working on copies until Save.
 * Typing in the boxes writes to meta_ and draft_, and Save hands both to saveCollectionMeta(),
 * closing the view only on success. An empty draft_ means that no preset is chosen, which hides
 * the draft's boxes. Choosing a preset goes through setDraft(), which brings the picker and the
 * boxes back in line with draft_. Applying the preset to the objects, importing one and exporting
 * one run at once, without waiting for Save.
 */
#include "TessarinUI/Collections/CollectionMetaView.h"

#include "TessarinUI/Kit/ColoredLabel.h"
#include "TessarinUI/Kit/ThemeRestyle.h"

#include "TessarinCatalog/Collections/PresetFiles.h"
#include "TessarinCore/Metadata/Metadata.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Hairline.h"
#include "TessarinUI/Kit/MenuMnemonics.h"
#include "TessarinUI/Kit/MenuText.h"
#include "TessarinUI/Kit/PanelField.h"
#include "TessarinUI/Kit/SavePanel.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tessarin {

namespace {

// Wrapping keeps long explanations within the fixed width of the view, whose horizontal scroll bar
// is turned off.
QLabel* metaText(const QString& words, const QFont& font, const Theme& theme, QColor Theme::*color,
                 QWidget* parent) {
    QLabel* label = coloredLabel(words, font, theme, color, parent);
    label->setWordWrap(true);
    return label;
}

QLabel* fieldLabel(const QString& words, const Theme& theme, QWidget* parent) {
    auto* label = metaText(words, Fonts::system(11, QFont::Medium), theme, &Theme::muted, parent);
    label->setContentsMargins(0, 2, 0, 0);
    return label;
}

// The themed text box of forms: one line with the panel-field look, or a multi-line editor at least
// 54 high in a thin rounded outline.
QWidget* fieldBox(const QString& text, bool multiline, std::function<void(const QString&)> written,
                  const Theme& theme, QWidget* parent) {
    // The result is a QPlainTextEdit in this branch and a QLineEdit otherwise; buildDraft() casts
    // on the strength of that.
    if (multiline) {
        auto* box = new QPlainTextEdit(text, parent);
        // The style is set inside the callback, which reads the colours when it runs. It holds
        // theme by reference, so the theme must outlive the box. HexArgb keeps the outline's
        // transparency, which a plain name() would drop.
        restyle(box, [box, &theme] {
            box->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid %1; border-radius: 3px; "
                                              "background: transparent; color: %2; }")
                                   .arg(theme.line.name(QColor::HexArgb), theme.ink.name()));
        });
        box->setFont(Fonts::system(12));
        box->setMinimumHeight(54);
        box->setMaximumHeight(80);
        // Unlike textEdited below, textChanged also fires when code sets the text.
        QObject::connect(box, &QPlainTextEdit::textChanged, box,
                         [box, written] { written(box->toPlainText()); });
        return box;
    }
    auto* box = new QLineEdit(text, parent);
    panelField(box, theme);
    box->setFont(Fonts::system(12));
    // Fires for the user's typing only. showDraft() can thus fill the boxes with setText() without
    // each of them writing back into the draft.
    QObject::connect(box, &QLineEdit::textEdited, box, [written](const QString& typed) { written(typed); });
    return box;
}

// A missing key reads as empty text, and the map gains no entry as it would with operator[].
QString valueIn(const FieldMap& map, const QString& key) {
    const auto found = map.find(key);
    return found == map.end() ? QString() : found->second;
}

} // namespace

CollectionMetaView::CollectionMetaView(AppModel& model, const FolderRef& folder, const ViewEnv& env,
                                       LightboxClose close, QWidget* parent)
    : QWidget(parent), model_(model), folder_(folder), env_(env), close_(std::move(close)) {
    setObjectName(QStringLiteral("collectionMeta"));
    setFixedSize(520, 640);
    // Both path choosers are members that saveToFile() and readFromFile() call, so another chooser
    // can be put in their place. An empty path means that nothing was chosen.
    chooseSavePath = [this](const QString& proposed) {
        return askSavePath(this, QStringLiteral("Save the template"), proposed,
                           QStringLiteral("JSON files (*.json)"), QStringLiteral("json"));
    };
    chooseOpenPath = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Open a template"), QString(),
                                            QStringLiteral("JSON files (*.json)"));
    };
    // Loaded before the form is built, since the boxes below take their first text from meta_.
    // When no preset is bound to the collection, draft_ stays empty.
    meta_ = collectionMeta(model, folder.id);
    presets_ = storedPresets(model);
    if (const auto bound = presetFor(model, folder.id))
        draft_ = PresetDraft{bound->id, bound->name, bound->fields};

    const Theme& theme = env.colors();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* form = new QWidget(scroll);
    auto* stack = new QVBoxLayout(form);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(10);
    stack->addWidget(metaText(QString::fromUtf8("Collection metadata — ") + folder.name,
                              Fonts::system(15, QFont::DemiBold), theme, &Theme::ink, form));
    stack->addWidget(
        metaText(QStringLiteral("Describes the collection itself. The objects keep their own metadata."),
                 Fonts::system(11), theme, &Theme::stone, form));
    for (const CollectionMeta::Field& field : CollectionMeta::fields()) {
        stack->addWidget(fieldLabel(field.label, theme, form));
        // The callback outlives this loop, so it captures its own copy of the key.
        const QString key = field.key;
        stack->addWidget(fieldBox(
            valueIn(meta_, key), field.multiline, [this, key](const QString& text) { setMeta(key, text); },
            theme, form));
    }
    auto* presetTitle = metaText(QStringLiteral("Metadata preset"), Fonts::system(13, QFont::DemiBold), theme,
                                 &Theme::ink, form);
    presetTitle->setContentsMargins(0, 8, 0, 0);
    stack->addWidget(presetTitle);
    stack->addWidget(metaText(
        QString::fromUtf8(
            "Everything imported into this collection — dropped in, or sent from a phone — takes these "
            "values the moment it arrives. Blanks only: whatever the file or the phone already said "
            "about an object is left exactly as it is."),
        Fonts::system(11), theme, &Theme::stone, form));
    picker_ = new QPushButton(form);
    picker_->setFont(Fonts::system(12));
    picker_->setMaximumWidth(300);
    picker_->setStyleSheet(QStringLiteral("text-align: left; padding: 4px 8px;"));
    // The menu is made once here; refillPicker() clears and refills the same one.
    picker_->setMenu(new QMenu(picker_));
    stack->addWidget(picker_, 0, Qt::AlignLeft);
    draftBox_ = new QWidget(form);
    buildDraft();
    stack->addWidget(draftBox_);
    stack->addStretch(1);
    scroll->setWidget(form);
    column->addWidget(scroll, 1);
    column->addWidget(new Hairline(false, theme, this));
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(14, 14, 14, 14);
    footer->addStretch(1);
    auto* cancelButton = new SheetButton(QStringLiteral("Cancel"), false, theme, this);
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    footer->addWidget(cancelButton);
    auto* saveButton = new SheetButton(QStringLiteral("Save"), true, theme, this);
    saveButton->setDefault(true);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    footer->addWidget(saveButton);
    column->addLayout(footer);
    // Comes last because both calls need the picker, its menu and the draft's boxes to exist.
    refillPicker();
    showDraft();
}

// Clearing a box stores an empty text under its key; the key itself is not removed.
void CollectionMetaView::setMeta(const QString& key, const QString& text) {
    meta_[key] = text;
}

// Every change of preset passes through here. The draft is replaced first, as the caption and the
// boxes are both derived from it, and edits to the former draft are dropped.
void CollectionMetaView::setDraft(std::optional<PresetDraft> draft) {
    draft_ = std::move(draft);
    refillPicker();
    showDraft();
}

// Only the caption can change: the menu lists the stored presets in presets_, not the draft. For a
// draft without an id the caption stays "New preset" whatever is typed.
void CollectionMetaView::setDraftName(const QString& name) {
    if (!draft_)
        return;
    draft_->name = name;
    picker_->setText(pickerCaption());
}

void CollectionMetaView::setDraftField(const QString& key, const QString& text) {
    if (draft_)
        draft_->fields[key] = text;
}

QString CollectionMetaView::pickerCaption() const {
    if (!draft_)
        return QString::fromUtf8("None — nothing is stamped");
    return draft_->id ? draft_->name : QStringLiteral("New preset");
}

// The count is added from two collections up, as there a change to the preset concerns more than
// one: a preset "Coins" with 3 folders reads "Coins (3 collections)", with 1 just "Coins".
QStringList CollectionMetaView::pickerEntries() const {
    QStringList entries{QString::fromUtf8("None — nothing is stamped")};
    for (const MetadataPreset& preset : presets_)
        entries << (preset.folders >= 2
                        ? preset.name + " (" + QString::number(preset.folders) + " collections)"
                        : preset.name);
    entries << QString::fromUtf8("New Preset…") << QString::fromUtf8("Read One from a File…");
    return entries;
}

// Must run after each change to presets_ or to the choice of draft, or the menu would offer
// outdated presets.
void CollectionMetaView::refillPicker() {
    picker_->setText(pickerCaption());
    QMenu* menu = picker_->menu();
    menu->clear();
    const QStringList entries = pickerEntries();
    menu->addAction(menuText(entries.front()), this, [this] { setDraft(std::nullopt); });
    // Entry 0 is the "None" line, so preset i has its caption at i + 1. With two presets the
    // captions are entries 1 and 2, and entries 3 and 4 are the closing commands added below.
    for (size_t i = 0; i < presets_.size(); ++i) {
        // Copied into the action, because presets_ is replaced after an import or an apply and a
        // reference into it would dangle.
        const MetadataPreset preset = presets_[i];
        menu->addAction(menuText(entries[qsizetype(i) + 1]), this, [this, preset] {
            setDraft(PresetDraft{preset.id, preset.name, preset.fields});
        });
    }
    menu->addSeparator();
    menu->addAction(QString::fromUtf8("New Preset…"), this, [this] { newPreset(); });
    menu->addAction(QString::fromUtf8("Read One from a File…"), this, [this] { readFromFile(); });
    giveMnemonics(menu);
}

// The draft's boxes are made once; choosing another preset sets their texts in place.
void CollectionMetaView::buildDraft() {
    const Theme& theme = env_.colors();
    auto* draftLayout = new QVBoxLayout(draftBox_);
    draftLayout->setContentsMargins(0, 0, 0, 0);
    draftLayout->setSpacing(10);
    draftLayout->addWidget(fieldLabel(QStringLiteral("Preset name"), theme, draftBox_));
    // The cast holds because fieldBox() is called with multiline false, here and for the fields
    // below.
    draftName_ = static_cast<QLineEdit*>(fieldBox(
        QString(), false, [this](const QString& text) { setDraftName(text); }, theme, draftBox_));
    draftLayout->addWidget(draftName_);
    for (const MetadataField& field : Metadata::schema()) {
        draftLayout->addWidget(fieldLabel(field.label, theme, draftBox_));
        const QString key = field.key;
        auto* box = static_cast<QLineEdit*>(fieldBox(
            QString(), false, [this, key](const QString& text) { setDraftField(key, text); }, theme,
            draftBox_));
        // The pairs let showDraft() find the key for each box when it sets the texts.
        draftFields_.emplace_back(key, box);
        draftLayout->addWidget(box);
    }
    draftLayout->addWidget(metaText(
        QString::fromUtf8(
            "Editing a preset does not reach back into what has already been imported — those values "
            "belong to the objects now, and somebody may have corrected them by hand. Putting it right "
            "is the button below, and it is deliberately a decision."),
        Fonts::system(11), theme, &Theme::stone, draftBox_));
    auto* row = new QHBoxLayout;
    auto* apply =
        new SheetButton(QStringLiteral("Apply to the objects already here"), false, theme, draftBox_);
    connect(apply, &QPushButton::clicked, this, [this] { applyToObjects(); });
    row->addWidget(apply);
    auto* file = new SheetButton(QString::fromUtf8("Save to a File…"), false, theme, draftBox_);
    connect(file, &QPushButton::clicked, this, [this] { saveToFile(); });
    row->addWidget(file);
    row->addStretch(1);
    draftLayout->addLayout(row);
}

// Goes through every box, not just the draft's own fields, so that a field the draft lacks is
// blanked instead of keeping the text of the preset shown before.
void CollectionMetaView::showDraft() {
    draftBox_->setVisible(draft_.has_value());
    if (!draft_)
        return;
    draftName_->setText(draft_->name);
    for (const auto& [key, box] : draftFields_)
        box->setText(valueIn(draft_->fields, key));
}

// Starts without an id and takes the collection's name as a first suggestion; until Save or Apply
// it exists only in draft_.
void CollectionMetaView::newPreset() {
    setDraft(PresetDraft{std::nullopt, folder_.name, {}});
}

void CollectionMetaView::readFromFile() {
    const QString path = chooseOpenPath();
    if (path.isEmpty())
        return;
    // Without a result the present draft and the list stay as they were.
    const auto read = importPreset(model_, path);
    if (!read)
        return;
    // Read again before setDraft(), which refills the menu from presets_.
    presets_ = storedPresets(model_);
    setDraft(PresetDraft{read->id, read->name, read->fields});
}

// Works with the draft as typed so far, even if Save has not been pressed.
void CollectionMetaView::applyToObjects() {
    if (!draft_)
        return;
    const auto id = applyPresetToCollection(model_, *draft_, folder_);
    if (!id)
        return;
    // Keeping the id means that a later Save or Apply passes on this same preset rather than a
    // draft with no id. The boxes already show the draft, so only the picker is refilled.
    draft_->id = id;
    presets_ = storedPresets(model_);
    refillPicker();
}

void CollectionMetaView::saveToFile() {
    if (!draft_)
        return;
    // Exports the draft as it stands in the boxes, whether or not it has an id yet.
    const QString path = chooseSavePath(presetFileName(draft_->name));
    if (!path.isEmpty())
        exportPreset(model_, *draft_, path);
}

// On failure the view stays open with everything typed still in it.
void CollectionMetaView::save() {
    if (saveCollectionMeta(model_, folder_, meta_, draft_))
        cancel();
}

// Also the closing path after a successful save. It writes nothing to the catalogue: it clears the
// window's metadata folder and then closes. close_() comes last, and save() touches no member
// after it either.
void CollectionMetaView::cancel() {
    model_.part<WindowState>().setMetaFolder(std::nullopt);
    close_();
}

} // namespace tessarin
