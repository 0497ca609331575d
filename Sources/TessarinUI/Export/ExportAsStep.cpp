/*
 * Builds the second step of the export and keeps its controls in line with the model. The
 * constructor makes the cards, format rows, ticks and notes for all purposes and targets at once;
 * after that showChoices() only sets their texts, states and visibility. A click writes to
 * ExportModel or to the view's window state, a change of the watched model fields leads back to
 * showChoices(), and settingChoices_ keeps the controls set there from writing again. The target
 * itself lives in the model, while the last target of each purpose lives in the window state. The
 * saved-exports menu and the name prompt stand outside this loop and are made up when they open.
 */
#include "TessarinUI/Export/ExportAsStep.h"

#include "TessarinCatalog/Export/EuropeanaExport.h"
#include "TessarinUI/Kit/MenuMnemonics.h"

#include "TessarinUI/Export/ArchiveCard.h"
#include "TessarinUI/Export/ExportView.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/MenuText.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/Export/ExportWrites.h"
#include "TessarinUI/Model/Subscription.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tessarin {

namespace {

// The signed-in account belongs to an organisation with a name, which Europeana takes as the provider.
bool europeanaProviderKnown(AppModel& model) {
    // Four things fail the test alike: no account, an account without an organisation, an
    // organisation without a name, and a name of nothing but spaces, which trimmed() reduces to
    // empty.
    const std::optional<ArchiveAccount>& account = model.part<ArchiveModel>().archiveAccount();
    return account && account->organisation && account->organisation->name &&
           !account->organisation->name->trimmed().isEmpty();
}

// The layout is installed on the widget as its own, so the widget must not have one yet. Margins
// start at zero; makeLidoFiles() sets its own indent afterwards.
QVBoxLayout* exportAsColumn(QWidget* widget, int spacing) {
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

} // namespace

// One purpose of an export: its symbol, title and subtitle in an outlined box; the chosen one is
// tinted and outlined darker.
class ExportPurposeCard : public QAbstractButton {
public:
    ExportPurposeCard(ExportPurpose purpose, const Theme& theme, QWidget* parent)
        : QAbstractButton(parent), purpose_(purpose), theme_(theme) {
        setCursor(Qt::PointingHandCursor);
        // The same 78 as the floor in heightForWidth(); change both together.
        setMinimumHeight(78);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Called although chosen_ is already false, because it also builds the accessible name,
        // which would otherwise stay empty until the first showChoices().
        setChosen(false);
    }
    ExportPurpose purpose() const { return purpose_; }
    void setChosen(bool chosen) {
        chosen_ = chosen;
        // The card paints its words itself and sets no button text, so a screen reader depends on
        // this name. It carries the chosen state too and so has to be rebuilt at each change.
        setAccessibleName(exportPurpose::title(purpose_) + ", " + exportPurpose::subtitle(purpose_) +
                          (chosen ? ", chosen" : ""));
        update();
    }
    QSize sizeHint() const override { return {150, heightForWidth(150)}; }
    bool hasHeightForWidth() const override { return true; }
    // A title or subtitle too long for the card's width wraps and makes the card taller.
    int heightForWidth(int width) const override {
        // Takes off the 12 pixels on either side that paintEvent() leaves: a width of 150 gives
        // 126 for text. The floor of 1 keeps the rectangle valid for a very narrow card.
        const int textWidth = std::max(width - 24, 1);
        // The 1000 is only room to wrap in; boundingRect() returns the height the wrapped words
        // really take.
        const int title =
            QFontMetrics(titleFont())
                .boundingRect(QRect(0, 0, textWidth, 1000), Qt::TextWordWrap, exportPurpose::title(purpose_))
                .height();
        const int subtitle = QFontMetrics(subtitleFont())
                                 .boundingRect(QRect(0, 0, textWidth, 1000), Qt::TextWordWrap,
                                               exportPurpose::subtitle(purpose_))
                                 .height();
        // Adds up what paintEvent() draws: top margin 12, symbol 16, gap 4, title, gap 4,
        // subtitle, bottom margin 8. A title of 16 and a subtitle of 14 come to 74, so the floor
        // of 78 holds; a subtitle wrapped to 28 gives 88. A changed distance here needs the same
        // change in the painting, or words are cut off.
        return std::max(78, 12 + 16 + 4 + title + 4 + subtitle + 8);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Drawn in by half of the widest pen, 1.5, so that the chosen card's outline falls wholly
        // inside the widget and is not clipped at the edges.
        const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        QColor ground = theme_.ink;
        // Chosen wins over hover: a chosen card keeps 0.05 under the mouse, another goes from
        // clear to 0.03.
        ground.setAlphaF(chosen_ ? 0.05 : (underMouse() ? 0.03 : 0));
        QColor border = chosen_ ? theme_.ink : theme_.line;
        if (chosen_)
            border.setAlphaF(0.6);
        painter.setPen(QPen(border, chosen_ ? 1.5 : 1));
        painter.setBrush(ground);
        painter.drawRoundedRect(box, 4, 4);
        // y walks down by the same steps heightForWidth() adds up: the symbol at 12, the title at
        // 12 + 16 + 4 = 32.
        int y = 12;
        painter.drawPixmap(
            12, y, Symbols::pixmap(exportPurpose::symbol(purpose_), 16, theme_.ink, devicePixelRatioF()));
        y += 16 + 4;
        painter.setPen(theme_.ink);
        painter.setFont(titleFont());
        // drawText() fills this with the space the title really took, so the subtitle starts below
        // its last line however often it wrapped.
        QRect titleBox;
        painter.drawText(QRect(12, y, width() - 24, height() - y),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, exportPurpose::title(purpose_),
                         &titleBox);
        y += titleBox.height() + 4;
        painter.setPen(theme_.muted);
        painter.setFont(subtitleFont());
        painter.drawText(QRect(12, y, width() - 24, height() - y - 8),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, exportPurpose::subtitle(purpose_));
    }

private:
    // Measuring and painting both take their fonts from these two functions; a font set in only
    // one of the places would make the height wrong for the words.
    static QFont titleFont() { return Fonts::system(13, QFont::DemiBold); }
    static QFont subtitleFont() { return Fonts::system(11); }

    ExportPurpose purpose_;
    bool chosen_ = false;
    // Held by reference and read at each paint, so the theme must outlive the card.
    const Theme& theme_;
};

// The order of calls here is the order on screen: head and formats, archive card, then image and
// metadata. All controls must exist before showChoices() runs, as it uses their pointers without a
// check.
ExportAsStep::ExportAsStep(ExportView& view, QWidget* parent)
    : ExportCard(view.env().colors(), parent), view_(view) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(8);
    makeHead(column);
    archiveCard_ = new ArchiveCard(view_.model(), view_.env().colors(), this);
    column->addWidget(archiveCard_);
    makeTail(column);
    // One refresh serves both models: whichever of the listed fields changes, all controls are set
    // again from the current state, so no field needs a handler of its own. A new choice that this
    // step shows must have its field added to one of the lists.
    auto* again = new OncePerTurn(this, [this] { showChoices(); });
    scheduleOnFields(again, view_.model().part<ExportModel>(),
                     {ExportModel::Field::exportTarget, ExportModel::Field::exportLido,
                      ExportModel::Field::exportScaleBar, ExportModel::Field::exportEmbed});
    // Signing in or out changes no export choice, yet it decides the Europeana note and the whole
    // seal line, so these fields are watched as well.
    scheduleOnFields(again, view_.model().part<ArchiveModel>(),
                     {ArchiveModel::Field::archiveAccount, ArchiveModel::Field::archiveTokenKept});
    // The controls were made blank and switched off; this gives them their first real state.
    showChoices();
}

ExportTarget ExportAsStep::targetFor(ExportPurpose purpose,
                                     const std::map<ExportPurpose, ExportTarget>& remembered) {
    // Looked up with find() because the map is const and a purpose not used yet has no entry. With
    // nothing remembered the result is the purpose's first target; after a JPEG was chosen under
    // its purpose, that card leads back to the JPEG.
    const auto found = remembered.find(purpose);
    // front() needs a list that isn't empty, so a purpose must have at least one target.
    return found != remembered.end() ? found->second : exportPurpose::targets(purpose).front();
}

// Purpose cards and format rows both end here. The key is worked out from the target, so an entry
// can't land under a purpose the target doesn't belong to.
void ExportAsStep::choose(ExportTarget target) {
    view_.model().part<ExportModel>().setExportTarget(target);
    view_.changeState([target](ExportWindowState& s) { s.lastTarget[exportPurpose::of(target)] = target; });
}

QString ExportAsStep::writesNote(ExportTarget target) {
    switch (target) {
    case ExportTarget::imageTiff:
        return QStringLiteral(
            "Per object: the photograph as it is shown — card, exposure, TESSARIN white, dust, "
            "rotation and crop — at the original's full size and bit depth (16 bits for a camera "
            "raw), in Adobe RGB. The original is untouched.");
    case ExportTarget::imageJpeg:
        return QStringLiteral(
            "Per object: the photograph as it is shown — card, exposure, TESSARIN white, dust, "
            "rotation and crop — at the original's full size, in sRGB. The original is untouched.");
    case ExportTarget::imageSet:
        return QStringLiteral(
            "Per object: the photograph as it is shown — card, exposure, TESSARIN white, dust, "
            "rotation and crop — as a TIFF in Adobe RGB at the original's full size and bit depth, "
            "and as a JPEG in sRGB, with metadata. The original is untouched.");
    case ExportTarget::package:
        return QStringLiteral(
            "Per object: the master image copied byte-for-byte (never re-encoded) + a JPEG access "
            "copy + metadata.");
    // The empty text is a signal to showChoices(), which then hides the label instead of leaving a
    // blank line.
    default:
        return {};
    }
}

// Unlike writesNote() this has words for each target, since its label stays visible: where the
// tick is disabled, the note is what tells the user why.
QString ExportAsStep::scaleBarNote(ExportTarget target) {
    switch (target) {
    case ExportTarget::package:
        return QStringLiteral(
            "Bottom-left, in the JPEG access copy — which then shows the photograph as it is shown. "
            "The master is copied untouched. Only on objects with a scale.");
    case ExportTarget::imageSet:
        return QStringLiteral(
            "Bottom-left, burnt into both the TIFF and the JPEG. Only on objects with a scale.");
    case ExportTarget::imageTiff:
    case ExportTarget::imageJpeg:
    case ExportTarget::lido:
        return QStringLiteral("Bottom-left, burnt into the picture. Only on objects with a scale.");
    case ExportTarget::archive:
        return QStringLiteral("The archive draws its own scale from the measurements.");
    default:
        return QStringLiteral("This target writes no picture.");
    }
}

void ExportAsStep::makeHead(QVBoxLayout* column) {
    const Theme& theme = view_.env().colors();
    auto* titleRow = new QHBoxLayout();
    titleRow->addWidget(new ExportStepTitle(2, QStringLiteral("Export as"), theme, this));
    titleRow->addStretch(1);
    presets_ = new QToolButton(this);
    presets_->setText(QStringLiteral("Saved exports"));
    // The icon is a pixmap with the ink colour already in it, so it has to be drawn anew for
    // another theme; hence a callback instead of one setIcon() call.
    restyle(presets_, [this, &theme] {
        presets_->setIcon(QIcon(Symbols::pixmap("bookmark", 11, theme.ink, devicePixelRatioF())));
    });
    restylePalette(presets_, QPalette::ButtonText, theme, &Theme::ink);
    presets_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    presets_->setFont(Fonts::system(12));
    presets_->setAutoRaise(true);
    // A press opens the menu directly and the button has no action of its own. The style sheet
    // below takes away the arrow Qt would draw beside the text.
    presets_->setPopupMode(QToolButton::InstantPopup);
    presets_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    auto* menu = new QMenu(presets_);
    // Filling on opening means that saved or removed exports need no subscription here: the list
    // is read from the model just before it is seen.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillPresetsMenu(menu); });
    presets_->setMenu(menu);
    titleRow->addWidget(presets_);
    column->addLayout(titleRow);

    auto* cards = new QHBoxLayout();
    cards->setSpacing(10);
    for (ExportPurpose each : exportPurpose::allCases) {
        auto* card = new ExportPurposeCard(each, theme, this);
        // The remembered target is looked up at the click, not when the card is made, so it is the
        // latest one. The guard ignores a click signal raised while showChoices() is setting the
        // cards.
        connect(card, &QAbstractButton::clicked, this, [this, each] {
            if (!settingChoices_)
                choose(targetFor(each, view_.state().lastTarget));
        });
        purposes_.push_back(card);
        // One height for the row: the card whose words wrap most sets it.
        cards->addWidget(card, 1);
    }
    column->addLayout(cards);

    // Every purpose's formats, of which the chosen purpose's show.
    formatTitle_ = exportText::section(QStringLiteral("Format"), theme, this);
    column->addWidget(formatTitle_);
    // Rows are made once for all purposes and later only shown or hidden, so changing purpose
    // neither creates nor deletes widgets.
    for (ExportPurpose purpose : exportPurpose::allCases)
        for (ExportTarget target : exportPurpose::targets(purpose)) {
            auto* row = new RadioRow(
                exportTarget::label(target), false, false, theme,
                [this, target] {
                    if (!settingChoices_)
                        choose(target);
                },
                this);
            column->addWidget(row, 0, Qt::AlignLeft);
            formats_.emplace_back(target, row);
            // Puts the file ticks directly under the LIDO row. It is also the only place that
            // creates lidoFiles_, which showChoices() uses unchecked, so the LIDO target must be
            // listed under exactly one purpose.
            if (target == ExportTarget::lido)
                makeLidoFiles(column);
        }
    // Stays empty until showChoices() puts in the words for the current target.
    writesNote_ = exportText::make(QString(), 11, theme, &Theme::stone, this);
    column->addWidget(writesNote_);
    // Said as the target is chosen rather than only when the run is refused.
    europeanaNote_ =
        exportText::make(EuropeanaExportError::noOrganisation().message(), 11, Theme::danger, this);
    column->addWidget(europeanaNote_);
}

void ExportAsStep::makeLidoFiles(QVBoxLayout* column) {
    const Theme& theme = view_.env().colors();
    ExportModel& exporting = view_.model().part<ExportModel>();
    lidoFiles_ = new QWidget(this);
    // Replaces the zero margins just set: the indent of 20 shows that these ticks belong to the
    // format row above.
    auto* optionColumn = exportAsColumn(lidoFiles_, 5);
    optionColumn->setContentsMargins(20, 0, 0, 0);
    // This helper may capture by reference because it is called only inside this function. The
    // row's own callback lives on as long as the row, so it takes the option by value and refers
    // to nothing local, only to the step and the model part.
    const auto lidoFile = [&](LidoFiles option, const QString& text, int above) {
        auto* row = new CheckRow(
            text, 12, false, false, theme,
            [this, &exporting, option](bool on) {
                if (settingChoices_)
                    return;
                // Starts from the set as it is at the click and changes one member, leaving the
                // others alone. With JPEG set, ticking TIFF gives both; unticking JPEG then leaves
                // TIFF.
                const LidoFiles now = exporting.exportStep().exportLido;
                exporting.setExportLido(on ? now.unioned(option) : now.subtracting(option));
            },
            lidoFiles_);
        if (above > 0)
            optionColumn->addSpacing(above);
        optionColumn->addWidget(row, 0, Qt::AlignLeft);
        // showChoices() goes through these pairs to set the ticks, so an option left out here
        // would never show its stored state.
        lidoRows_.emplace_back(option, row);
    };
    lidoFile(LidoFiles::jpeg, QStringLiteral("JPEG — as shown, sRGB"), 0);
    lidoFile(LidoFiles::tiff, QStringLiteral("TIFF — as shown, Adobe RGB, full depth"), 0);
    lidoFile(LidoFiles::original,
             QStringLiteral("Original — the RAW (or the file as imported), byte for byte"), 0);
    optionColumn->addWidget(exportText::make(
        QStringLiteral("Each is named in the record as a resource; with none, the record goes alone."), 11,
        theme.stone, lidoFiles_));
    // This option and the next share the LidoFiles set with the picture files though they name no
    // picture: one decides how records are grouped, the other what they contain. The small space
    // above sets them apart.
    lidoFile(LidoFiles::oneFile,
             QStringLiteral("All records in one file (tessarin-lido.xml), for an import of many at once"), 2);
    lidoFile(LidoFiles::collectionManagement, QStringLiteral("Include collection management"), 2);
    optionColumn->addWidget(exportText::make(
        QStringLiteral("For moving the collection to another system, such as MuseumPlus: accession number, "
                       "where each object is kept, internal notes, and every entry — intake, acquisition, "
                       "movements, checks, condition, conservation, loans, valuation, damage, use, "
                       "deaccession — as LIDO events. Leave it off for a file that goes to others."),
        11, theme, &Theme::stone, lidoFiles_));
    column->addWidget(lidoFiles_);
}

void ExportAsStep::makeCredentialsLines(QVBoxLayout* column) {
    const Theme& theme = view_.env().colors();
    seal_ = new QWidget(this);
    auto* sealRow = new QHBoxLayout(seal_);
    sealRow->setContentsMargins(0, 2, 0, 0);
    sealRow->setSpacing(6);
    sealSymbol_ = new QLabel(seal_);
    // The callback draws through sealSymbol_, so that member has to be assigned before this line.
    // It also reads sealing_, which is false until showCredentials() has run.
    restyle(sealSymbol_, [this] { showSealSymbol(); });
    sealRow->addWidget(sealSymbol_);
    sealText_ = exportText::make(QString(), 12, theme, &Theme::ink, seal_, QFont::Normal, true);
    sealRow->addWidget(sealText_);
    sealRow->addStretch(1);
    seal_->setObjectName(QStringLiteral("credentialsRow"));
    // Attached without words; showCredentials() supplies them, as they depend on whether the
    // computer is signed in.
    sealTip_ = Tooltip::attach(seal_, QString(), view_.env().isSnapshot);
    column->addWidget(seal_);
    // This note and the next are opposites and don't show together. The TIFF note comes in
    // addition to the sealed one.
    unsealedNote_ = exportText::make(
        QStringLiteral("Nothing in this export will be sealed: the pictures go out without Content "
                       "Credentials, and the result says so."),
        11, theme, &Theme::stone, this);
    column->addWidget(unsealedNote_);
    sealedNote_ = exportText::make(
        QStringLiteral(
            "Signed by the archive as each picture is written. No connection, no seal — the export "
            "still goes out, and says which files went unsealed."),
        11, theme, &Theme::stone, this);
    column->addWidget(sealedNote_);
    tiffNote_ = exportText::make(
        QStringLiteral(
            "A sealed TIFF needs a lenient reader in some tools — libvips and anything built on it "
            "(ImageMagick and this desktop's picture viewers read it as it is). The picture itself "
            "is unchanged; only the "
            "seal is what strict readers stop at. The JPEG has no such trouble."),
        11, theme, &Theme::stone, this);
    column->addWidget(tiffNote_);
}

void ExportAsStep::makeTail(QVBoxLayout* column) {
    const Theme& theme = view_.env().colors();
    ExportModel& exporting = view_.model().part<ExportModel>();
    column->addWidget(exportText::section(QStringLiteral("Image"), theme, this));
    // The row keeps no choice of its own that counts: a click goes to the model, and showChoices()
    // sets the tick from there.
    scaleBar_ = new CheckRow(
        QStringLiteral("Include scale bar in the image"), 12, false, false, theme,
        [this, &exporting](bool on) {
            if (!settingChoices_)
                exporting.setExportScaleBar(on);
        },
        this);
    column->addWidget(scaleBar_, 0, Qt::AlignLeft);
    scaleBarNote_ = exportText::make(QString(), 11, theme, &Theme::stone, this);
    column->addWidget(scaleBarNote_);
    makeCredentialsLines(column);
    archiveSealNote_ = exportText::make(
        QStringLiteral("The archive seals the picture it publishes, so the app does not seal it first."), 11,
        theme, &Theme::stone, this);
    column->addWidget(archiveSealNote_);

    metadataTitle_ = exportText::section(QStringLiteral("Metadata"), theme, this);
    column->addWidget(metadataTitle_);
    // This row and the next are two faces of one stored flag, exportEmbed: false here, true below.
    // They exclude each other because showChoices() sets both from that flag.
    sidecars_ = new RadioRow(
        QStringLiteral("Inside each picture, and as sidecar files (XMP + Dublin Core + JSON-LD)"), false,
        false, theme,
        [this, &exporting] {
            if (!settingChoices_)
                exporting.setExportEmbed(false);
        },
        this);
    column->addWidget(sidecars_, 0, Qt::AlignLeft);
    // Made without a title, because what embedding means differs between a picture set and a
    // package; showChoices() fills it in.
    embedded_ = new RadioRow(
        QString(), false, false, theme,
        [this, &exporting] {
            if (!settingChoices_)
                exporting.setExportEmbed(true);
        },
        this);
    column->addWidget(embedded_, 0, Qt::AlignLeft);
    QLabel* closing = exportText::make(
        QStringLiteral("One-way: your data leaves this machine only here, and nothing is ever read back."),
        11, theme, &Theme::stone, this);
    closing->setContentsMargins(0, 6, 0, 0);
    column->addWidget(closing);
}

// Sets everything from the model on each call and keeps no record of what changed, so it can be
// called at any time once the controls exist.
void ExportAsStep::showChoices() {
    // Must come before the first setOn(): a control that reports being set would otherwise write
    // the half-shown state back to the model. The scope guard clears the flag on whichever way the
    // function is left.
    settingChoices_ = true;
    const auto settled = qScopeGuard([this] { settingChoices_ = false; });
    const ExportStepState& choices = view_.model().part<ExportModel>().exportStep();
    const ExportTarget target = choices.exportTarget;
    const ExportPurpose purpose = exportPurpose::of(target);
    for (ExportPurposeCard* card : purposes_)
        card->setChosen(card->purpose() == purpose);
    // With a single format there is nothing to choose, so the heading and the format rows are all
    // hidden. The target is still the purpose's only one, set by its card.
    const bool severalFormats = exportPurpose::targets(purpose).size() >= 2;
    formatTitle_->setVisible(severalFormats);
    for (const auto& [each, row] : formats_) {
        // Hidden rows are set too, so a row is already right when its purpose comes back into
        // view.
        row->setOn(each == target);
        row->setVisible(severalFormats && exportPurpose::of(each) == purpose);
    }
    // Depends on the target alone, not on severalFormats: the file ticks are wanted even where
    // LIDO's own radio row is hidden.
    lidoFiles_->setVisible(target == ExportTarget::lido);
    for (const auto& [option, row] : lidoRows_)
        row->setOn(choices.exportLido.contains(option));
    const QString note = writesNote(target);
    writesNote_->setText(note);
    writesNote_->setVisible(!note.isEmpty());
    europeanaNote_->setVisible(target == ExportTarget::europeana && !europeanaProviderKnown(view_.model()));
    archiveCard_->setVisible(target == ExportTarget::archive);

    scaleBar_->setOn(choices.exportScaleBar);
    // Disabled and not unticked: the stored choice survives a visit to a target without pictures
    // and applies again on return.
    scaleBar_->setEnabled(exportWritesPicture(target));
    scaleBarNote_->setText(scaleBarNote(target));
    showCredentials(target);
    archiveSealNote_->setVisible(target == ExportTarget::archive);
    // Only these two targets offer a choice of where metadata goes, so heading and rows appear and
    // vanish together.
    const bool metadata = target == ExportTarget::imageSet || target == ExportTarget::package;
    metadataTitle_->setVisible(metadata);
    sidecars_->setVisible(metadata);
    embedded_->setVisible(metadata);
    sidecars_->setOn(!choices.exportEmbed);
    embedded_->setOn(choices.exportEmbed);
    // Only two wordings are needed, since the row is hidden for anything but the picture set and
    // the package.
    embedded_->setTitle(
        target == ExportTarget::imageSet
            ? QStringLiteral("Inside each picture only")
            : QStringLiteral("Inside the JPEG only; the master, untouched, keeps an XMP sidecar"));
}

// The seal in ink when the pictures are sealed, else in stone.
void ExportAsStep::showSealSymbol() {
    // Reads the answer from sealing_ instead of asking the archive again, so that the restyle
    // callback can redraw the symbol with no arguments.
    const Theme& theme = view_.env().colors();
    sealSymbol_->setPixmap(
        Symbols::pixmap("checkmark.seal", 12, sealing_ ? theme.ink : theme.stone, devicePixelRatioF()));
}

void ExportAsStep::showCredentials(ExportTarget target) {
    // The archive signs the seals: a computer not signed in to it gets none, and is told before.
    const ArchiveModel& archive = view_.model().part<ArchiveModel>();
    // Either is enough: a kept token counts as signed in even while no account is at hand.
    const bool sealing = archive.archiveAccount().has_value() || archive.archiveTokenKept();
    const bool pictures = exportWritesPicture(target);
    seal_->setVisible(pictures);
    // Has to be stored before showSealSymbol(), which takes its colour from it.
    sealing_ = sealing;
    showSealSymbol();
    sealText_->setText(sealing ? QStringLiteral("Content Credentials — sealed with TESSARIN's certificate")
                               : QStringLiteral("Content Credentials — not sealed: this computer is not "
                                                "signed in to the TESSARIN archive"));
    sealTip_->setText(sealing
                          ? QStringLiteral("Each picture is sealed as it is written. Without a connection it "
                                           "goes out unsealed, and the result says so.")
                          : QStringLiteral("The archive signs each seal, for a computer signed in to it. "
                                           "Sign in under Export › TESSARIN archive first."));
    // For a target with pictures exactly one of the first two notes shows. Signed in with a JPEG
    // target: the sealed note alone. Signed in with a TIFF target: the sealed note and the TIFF
    // note. Without pictures: none of the three.
    unsealedNote_->setVisible(pictures && !sealing);
    sealedNote_->setVisible(pictures && sealing);
    tiffNote_->setVisible(pictures && sealing && exportWritesTiff(target));
}

void ExportAsStep::fillPresetsMenu(QMenu* menu) {
    // clear() deletes the actions the menu owns and their connections with them, so filling it on
    // each opening doesn't pile up old entries.
    menu->clear();
    ExportModel& exporting = view_.model().part<ExportModel>();
    const std::vector<ExportPreset>& presets = exporting.exportStep().exportPresets;
    // The entry holds its own copy of the preset, because presets refers to the model's list,
    // which may have changed by the time the entry is picked.
    for (const ExportPreset& preset : presets)
        menu->addAction(menuText(preset.name), this,
                        [&exporting, preset] { exporting.applyExportPreset(preset); });
    if (!presets.empty())
        menu->addSeparator();
    menu->addAction(QStringLiteral("Save This Export As…"), this, [this] { askPresetName(); });
    // With nothing saved the menu is just the save entry, without a separator or an empty submenu.
    if (!presets.empty()) {
        QMenu* remove = menu->addMenu(QStringLiteral("Remove"));
        // Removal goes by name alone, which is enough because saving under a used name replaces
        // the old export.
        for (const ExportPreset& preset : presets)
            remove->addAction(menuText(preset.name), this, [this, name = preset.name] {
                AppModel& model = view_.model();
                model.part<ExportModel>().removeExportPreset(name, model.defaults());
            });
    }
    // Comes last so that it sees the finished menu.
    giveMnemonics(menu);
}

void ExportAsStep::askPresetName() {
    // Without the reset, pressing Save before typing would use the name from last time: the field
    // starts out empty, and textChanged is not sent until something is typed.
    view_.changeState([](ExportWindowState& s) {
        s.presetName.clear();
        s.namingPreset = true;
    });
    // A closed prompt is kept, not deleted, so the last one goes here; on the first call the
    // pointer is null and delete does nothing. The final prompt goes with the step, its parent.
    delete prompt_;
    prompt_ = new QDialog(this);
    prompt_->setWindowTitle(QStringLiteral("Save this export"));
    auto* column = new QVBoxLayout(prompt_);
    auto* title = new QLabel(QStringLiteral("Save this export"), prompt_);
    title->setFont(Fonts::system(13, QFont::DemiBold));
    column->addWidget(title);
    auto* message =
        new QLabel(QStringLiteral("Keeps how this export is set up — what it becomes, its format and its "
                                  "choices — not which objects. A name already used is replaced."),
                   prompt_);
    message->setWordWrap(true);
    message->setFont(Fonts::system(11));
    column->addWidget(message);
    auto* name = new QLineEdit(prompt_);
    name->setPlaceholderText(QStringLiteral("Name, e.g. To MuseumPlus"));
    // The name is kept in the window state at each keystroke, and saving reads it there, not from
    // the field.
    connect(name, &QLineEdit::textChanged, this, [this](const QString& text) {
        view_.changeState([text](ExportWindowState& s) { s.presetName = text; });
    });
    column->addWidget(name);
    auto* buttons = new QDialogButtonBox(prompt_);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, prompt_, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, prompt_, &QDialog::reject);
    column->addWidget(buttons);
    connect(prompt_, &QDialog::accepted, this, [this] {
        AppModel& model = view_.model();
        model.part<ExportModel>().saveExportPreset(view_.state().presetName, model.defaults());
    });
    // finished comes after Save and Cancel alike, so the naming flag is cleared either way. It
    // leaves presetName alone, so saving doesn't depend on which of the two signals arrives first.
    connect(prompt_, &QDialog::finished, this,
            [this] { view_.changeState([](ExportWindowState& s) { s.namingPreset = false; }); });
    prompt_->setFixedWidth(380);
    // open() returns at once while the prompt is still on screen, which is why the dialog is made
    // on the heap and the outcome is handled in the connections above.
    prompt_->open();
}

} // namespace tessarin
