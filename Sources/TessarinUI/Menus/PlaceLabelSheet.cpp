/*
 * Shows the label dialog: choices of stock and content, an enlarged preview of the first label,
 * and saving or printing. The choices live in the user defaults, not in members, so the controls
 * write there and refresh() and options() read them back. Both outputs go through makeSheets(),
 * which builds the PDF in the background while making_ holds its stop flag, then hands over the
 * bytes or nothing. Drawing on either side takes the shared drawing lock, which the preview merely
 * tries for so that the window never waits on it. A successful save closes the dialog, and
 * printing closes it before the print panel appears.
 */
#include "TessarinUI/Menus/PlaceLabelSheet.h"

#include "TessarinCore/Picture/StopFlag.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SavePanel.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/StoredPreferences.h"
#include "TessarinUI/Shared/ToolbarControls.h"

#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QSpinBox>
#include <QVBoxLayout>
#include <mutex>

namespace tessarin {

namespace {

// There are 72 points to an inch of 25.4 mm, so a millimetre is about 2.83 points.
constexpr double pointsPerMm = 72 / 25.4;
constexpr int previewRetryMs = 60;

QLabel* sheetText(const QString& text, int size, QFont::Weight weight, const Theme& theme,
                  QColor Theme::*color, QWidget* parent) {
    auto* line = new QLabel(text, parent);
    // The colour is passed as a member of Theme rather than a value, so the restyling gets the
    // theme and knows which field to take.
    line->setFont(Fonts::system(size, weight));
    restyleTextColor(line, theme, color);
    return line;
}

// The preview's enlargement, so that every stock shows about as wide.
double previewFactor(PlaceLabels::Size size) {
    // The factors level out the widths: 38 × 2.4 is about 91, 64 × 1.45 about 93, and 99 × 1.0 is
    // 99.
    switch (size) {
    case PlaceLabels::Size::medium:
        return 1.45;
    case PlaceLabels::Size::large:
        return 1.0;
    case PlaceLabels::Size::small:
        break;
    }
    return 2.4;
}

// The dialog's own whole millimetres for each stock.
QString shownSize(PlaceLabels::Size size) {
    // These figures are for reading only. The drawing takes its exact geometry from
    // PlaceLabels::frame().
    switch (size) {
    case PlaceLabels::Size::medium:
        return QStringLiteral("64 × 38");
    case PlaceLabels::Size::large:
        return QStringLiteral("99 × 38");
    case PlaceLabels::Size::small:
        break;
    }
    return QStringLiteral("38 × 21");
}

} // namespace

PlaceLabelSheet::PlaceLabelSheet(AppModel& model, std::vector<PlaceLabels::Label> labels, QString title,
                                 Kind kind, const ViewEnv& env, LightboxClose close, QWidget* parent)
    : QWidget(parent), model_(model), labels_(std::move(labels)), kind_(kind), env_(env),
      close_(std::move(close)) {
    const Theme& theme = env_.colors();
    setFixedWidth(420);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    column->addWidget(sheetText(title, 15, QFont::DemiBold, theme, &Theme::ink, this));

    Segmented::Options sizes;
    // The enum's number identifies the segment, and the chosen callback casts it back to a size.
    for (PlaceLabels::Size each : PlaceLabels::allSizes)
        sizes.emplace_back(int(each), PlaceLabels::facts(each).title);
    size_ = new Segmented(sizes, {}, theme, this);
    size_->setSelection(int(size()));
    size_->chosen = [this](int value) {
        // The stored value is the stock's raw name, which size() looks up again. The refresh must
        // follow the store, since it reads the size from the defaults.
        store(QStringLiteral("size"), PlaceLabels::facts(PlaceLabels::Size(value)).rawValue);
        refresh();
    };
    Tooltip::attach(
        size_,
        QStringLiteral("Small 38 × 21 mm for a find box, medium 64 × 38 mm for a box or drawer, large "
                       "99 × 38 mm for a shelf or rack."),
        env_.isSnapshot);
    column->addWidget(size_, 0, Qt::AlignLeft);

    preview_ = new QLabel(this);
    preview_->setAlignment(Qt::AlignCenter);
    restyle(preview_, [this, &theme] {
        preview_->setStyleSheet(QStringLiteral("background: white; border: 1px solid %1; border-radius: 4px")
                                    .arg(theme.line.name()));
    });
    column->addWidget(preview_, 0, Qt::AlignLeft);

    auto* contents = new QVBoxLayout();
    contents->setSpacing(8);
    auto* heading =
        sheetText(QStringLiteral("ON THE LABEL"), 10, QFont::DemiBold, theme, &Theme::stone, this);
    QFont headingFont = heading->font();
    headingFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    heading->setFont(headingFont);
    contents->addWidget(heading);
    // The choice is the last part of the settings key and the name by which options() reads the
    // box's state. Renaming one here without changing options() would cut the box off from the
    // label.
    struct Box {
        const char* title;
        const char* choice;
        const char* tooltip;
    };
    const std::vector<Box> boxes =
        kind_ == Kind::place
            ? std::vector<
                  Box>{{"The place's name", "name", ""},
                       {"Its path", "path",
                        "Room › Shelf › Box. The QR code and the number are always there; a label without "
                        "a name tells a visitor nothing about the box."}}
            : std::vector<Box>{
                  {"What it is", "name",
                   "The object type and material, from its record — its name when the record has none."},
                  {"Where it was found", "path",
                   "The find place, parish and context from its record. The QR code and the inventory number "
                   "are always there."},
                  {"Coordinates", "coordinates",
                   "The find's latitude and longitude from its record. They are internal — never published — "
                   "and a label with them on travels with the box."}};
    for (const Box& box : boxes) {
        auto* check = new CheckBox(QString::fromUtf8(box.title), theme, this);
        const QString choice = QString::fromLatin1(box.choice);
        // The stored state is set before the signal is connected, so opening the dialog does not
        // write the value back.
        check->setChecked(stored(choice));
        if (*box.tooltip)
            Tooltip::attach(check, QString::fromUtf8(box.tooltip), env_.isSnapshot);
        connect(check, &QAbstractButton::toggled, this, [this, choice](bool on) {
            store(choice, on);
            refresh();
        });
        contents->addWidget(check);
        contents_.push_back(check);
    }
    column->addLayout(contents);

    auto* startRow = new QHBoxLayout();
    startRow->setSpacing(8);
    startRow->addWidget(
        sheetText(QStringLiteral("Start at label"), 12, QFont::Normal, theme, &Theme::ink, this));
    // The start position is not stored: a new dialog begins at 1, as it depends on the sheet in
    // the printer and not on a lasting preference.
    startAt_ = new QSpinBox(this);
    startAt_->setRange(1, PlaceLabels::facts(size()).perSheet());
    startAt_->setValue(1);
    startAt_->setFont(Fonts::system(12, QFont::Medium));
    startAt_->setAlignment(Qt::AlignCenter);
    startAt_->setFixedWidth(64);
    // The text depends on the stock, so refresh() finds this tooltip again and fills it in.
    Tooltip::attach(startAt_, QString(), env_.isSnapshot);
    startRow->addWidget(startAt_);
    startRow->addStretch(1);
    cropMarks_ = new CheckBox(QStringLiteral("Crop marks"), theme, this);
    cropMarks_->setChecked(stored(QStringLiteral("cropMarks")));
    Tooltip::attach(
        cropMarks_,
        QStringLiteral("Marks in the margins at every label's edge, for cutting labels printed on plain "
                       "paper. A pre-cut label sheet needs none."),
        env_.isSnapshot);
    // No refresh is needed, because the preview is drawn without crop marks whatever this box
    // says.
    connect(cropMarks_, &QAbstractButton::toggled, this,
            [this](bool on) { store(QStringLiteral("cropMarks"), on); });
    startRow->addWidget(cropMarks_);
    column->addLayout(startRow);

    facts_ = sheetText(QString(), 11, QFont::Normal, theme, &Theme::stone, this);
    facts_->setWordWrap(true);
    column->addWidget(facts_);

    auto* footer = new QHBoxLayout();
    makingLine_ = sheetText(QStringLiteral("Making %1 labels…").arg(qint64(labels_.size())), 11,
                            QFont::Normal, theme, &Theme::muted, this);
    footer->addWidget(makingLine_);
    footer->addStretch(1);
    footer->addWidget(new SheetButton(
        QStringLiteral("Cancel"), false, theme, [this] { cancel(); }, this));
    saveButton_ = new SheetButton(
        QStringLiteral("Save PDF…"), false, theme, [this] { save(); }, this);
    footer->addWidget(saveButton_);
    printButton_ = new SheetButton(
        QStringLiteral("Print…"), true, theme, [this] { print(); }, this);
    footer->addWidget(printButton_);
    column->addLayout(footer);

    // A single shot is enough, since showPreview() starts the timer again if the lock is still
    // taken.
    previewRetry_.setSingleShot(true);
    previewRetry_.setInterval(previewRetryMs);
    connect(&previewRetry_, &QTimer::timeout, this, [this] { showPreview(); });
    connect(startAt_, &QSpinBox::valueChanged, this, [this] { refresh(); });
    // This comes last because refresh() touches the preview, the spin box, the facts line and the
    // buttons, which must all exist by then.
    refresh();
}

PlaceLabelSheet::~PlaceLabelSheet() {
    // A sheet that goes away stops its job. The job shares ownership of the flag, so it can go on
    // reading it after the sheet is gone.
    if (making_)
        making_->stop();
}

QString PlaceLabelSheet::key(Kind kind, const QString& choice) {
    // The kind is part of the key, so "name" becomes "labels.place.name" or "labels.object.name",
    // and the two dialogs remember their choices separately.
    return (kind == Kind::place ? QStringLiteral("labels.place.") : QStringLiteral("labels.object.")) +
           choice;
}

bool PlaceLabelSheet::stored(const QString& choice) const {
    return storedBool(model_.defaults(), key(kind_, choice), false);
}

void PlaceLabelSheet::store(const QString& choice, const QVariant& value) {
    model_.defaults().setValue(key(kind_, choice), value);
}

PlaceLabels::Size PlaceLabelSheet::size() const {
    const auto text = model_.defaults().text(key(kind_, QStringLiteral("size")));
    // A stored name that is not recognised ends as the small stock instead of an error.
    return PlaceLabels::sizeNamed(text.value_or(QString())).value_or(PlaceLabels::Size::small);
}

PlaceLabels::Options PlaceLabelSheet::options() const {
    PlaceLabels::Options options;
    options.name = stored(QStringLiteral("name"));
    options.path = stored(QStringLiteral("path"));
    options.size = size();
    // The spin box may still hold a position from a stock with more labels to the sheet: 20 on a
    // stock of 14 becomes 14.
    options.startAt = std::min(startAt_->value(), PlaceLabels::facts(options.size).perSheet());
    options.cropMarks = stored(QStringLiteral("cropMarks"));
    options.cutPathAtStart = kind_ == Kind::place;
    // Coordinates are tied to the kind as well as to the setting, so a place label never asks for
    // them.
    options.coordinates = kind_ == Kind::object && stored(QStringLiteral("coordinates"));
    return options;
}

QString PlaceLabelSheet::facts() const {
    const PlaceLabels::SizeFacts& stock = PlaceLabels::facts(size());
    // Each arg() call fills the lowest markers still left, so the order of the calls has to follow
    // the numbering: count, noun, size and stock number, then labels per sheet.
    return QStringLiteral("%1 %2 · %3 mm · Avery %4 or equivalent, %5 to an A4 sheet · print at 100 %")
        .arg(qint64(labels_.size()))
        .arg(labels_.size() == 1 ? QStringLiteral("label") : QStringLiteral("labels"))
        .arg(shownSize(size()), stock.avery)
        .arg(stock.perSheet());
}

QImage PlaceLabelSheet::preview(double pixelsPerMm) const {
    // drawnPreview() does not lock and relies on its caller to hold the drawing lock. This entry
    // takes it and waits if need be, while showPreview() brings the lock it has already won.
    const std::lock_guard drawing(PlaceLabels::drawingLock());
    return drawnPreview(pixelsPerMm);
}

QImage PlaceLabelSheet::drawnPreview(double pixelsPerMm) const {
    if (labels_.empty())
        return {};
    PlaceLabels::Options first = options();
    // The label is drawn in the first frame whatever start position is chosen, and without marks,
    // so that the preview shows the label itself.
    first.startAt = 1;
    first.cropMarks = false;
    const QRectF frame = PlaceLabels::frame(0, first.size);
    // Rounding up keeps the last partly covered row and column of pixels inside the image.
    QImage image(
        QSize(int(std::ceil(frame.width() * pixelsPerMm)), int(std::ceil(frame.height() * pixelsPerMm))),
        QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // From here on the painter works in millimetres. The translation comes after the scaling, so
    // it too is in millimetres and brings the frame's corner to the image's origin.
    painter.scale(pixelsPerMm, pixelsPerMm);
    painter.translate(-frame.topLeft());
    PlaceLabels::draw(painter, labels_.front(), frame, first);
    return image;
}

void PlaceLabelSheet::showPreview() {
    // The sheets drawn in the background hold the font engine; the preview waits for them rather
    // than the window.
    std::unique_lock drawing(PlaceLabels::drawingLock(), std::try_to_lock);
    if (!drawing.owns_lock()) {
        // The old picture stays up until the lock is free. Starting a running timer merely begins
        // its wait again, so repeated refreshes leave a single retry pending.
        previewRetry_.start();
        return;
    }
    const PlaceLabels::Size current = size();
    const QRectF frame = PlaceLabels::frame(0, current);
    // For the medium stock this is 2.83 × 1.45, about 4.1 units per millimetre, so a label 64 mm
    // wide appears about 263 wide.
    const double pointsPerLabelMm = pointsPerMm * previewFactor(current);
    const double ratio = std::max(1.0, devicePixelRatioF());
    // The label is drawn at one and a half times the screen's pixels and then scaled down
    // smoothly, which softens fine text and the edges of the code.
    QImage image = drawnPreview(pointsPerLabelMm * ratio * 1.5);
    // The scaling below needs no fonts, so the lock is given back before it and background drawing
    // can go on.
    drawing.unlock();
    const QSize shown(int(std::round(frame.width() * pointsPerLabelMm)),
                      int(std::round(frame.height() * pointsPerLabelMm)));
    // Two units are taken off each dimension for the 1 px border on either side. At a ratio of 2,
    // a shown width of 263 gives a picture 522 pixels wide, and the ratio set below brings it back
    // to 261 units.
    QPixmap picture = QPixmap::fromImage(
        image.scaled(shown * ratio - QSize(2, 2) * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    picture.setDevicePixelRatio(ratio);
    preview_->setPixmap(picture);
    preview_->setFixedSize(shown);
    adjustSize();
}

// Brings the controls into line with the stored choices and with making_. Whatever changes either
// has to call this afterwards, or the preview, the facts and the buttons go stale.
void PlaceLabelSheet::refresh() {
    const PlaceLabels::Size current = size();
    const PlaceLabels::SizeFacts& stock = PlaceLabels::facts(current);
    size_->setSelection(int(current));
    showPreview();
    // Lowering the maximum below the present value makes QSpinBox reduce it and emit valueChanged,
    // which calls refresh() once more from inside. That ends there, as the value then fits.
    startAt_->setMaximum(stock.perSheet());
    if (Tooltip* tip = Tooltip::of(startAt_))
        tip->setText(
            QStringLiteral(
                "On a sheet already begun: the first free label, counted across and then down (1–%1).")
                .arg(stock.perSheet()));
    facts_->setText(facts());
    makingLine_->setVisible(making_ != nullptr);
    saveButton_->setEnabled(making_ == nullptr);
    printButton_->setEnabled(making_ == nullptr);
    adjustSize();
}

void PlaceLabelSheet::makeSheets(std::function<void(std::optional<QByteArray>)> then) {
    auto flag = std::make_shared<StopFlag>();
    // The member marks the sheet as busy and lets Cancel reach the job; the closures keep their
    // own share of the flag, as the member is reset before the outcome is judged. The refresh then
    // shows the progress line and disables both output buttons.
    making_ = flag;
    refresh();
    // The labels and options are copied here, before the job starts, so the drawing reads neither
    // the widgets nor the settings while it runs.
    runInBackground(
        this, job_,
        [labels = labels_, options = options(), flag] {
            return PlaceLabels::pdf(labels, options, [flag] { return flag->isStopped(); });
        },
        [this, flag, then = std::move(then)](QByteArray data) {
            // The busy state ends before the callback runs, so the buttons work again if the
            // callback leaves the dialog open.
            making_.reset();
            refresh();
            // The stop flag is looked at before the data, so a job the user cancelled is not
            // reported as a failure, whatever it returned.
            if (flag->isStopped()) {
                then(std::nullopt);
            } else if (data.isEmpty()) {
                model_.part<NoticeModel>().setFailure(QStringLiteral("The labels could not be made."));
                then(std::nullopt);
            } else {
                then(std::move(data));
            }
        });
}

void PlaceLabelSheet::save() {
    if (env_.isSnapshot)
        return;
    // The path is asked for before the sheets are made, so backing out of the panel costs no
    // drawing.
    const QString path = askSavePath(window(), QStringLiteral("Save Labels"),
                                     QDir::home().filePath(QStringLiteral("TESSARIN labels.pdf")),
                                     QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
    if (!path.isEmpty())
        saveTo(path);
}

void PlaceLabelSheet::saveTo(const QString& path) {
    makeSheets([this, path](std::optional<QByteArray> pdf) {
        if (!pdf)
            return;
        QSaveFile file(path);
        // The new file takes its place only at commit(). On a failure the dialog stays open with
        // its choices, so the user can try another path.
        if (!file.open(QIODevice::WriteOnly) || file.write(*pdf) != pdf->size() || !file.commit()) {
            model_.part<NoticeModel>().setFailure("The labels were not saved: " + file.errorString());
            return;
        }
        close_();
    });
}

void PlaceLabelSheet::print() {
    // Return and Enter arrive here from keyPressEvent() whatever the state of the button, so a
    // running job has to be ruled out here too.
    if (env_.isSnapshot || making_)
        return;
    // What is printed is fixed now; the sheets are made first, so that Cancel can stop them.
    makeSheets([this, labels = labels_, chosen = options()](std::optional<QByteArray> pdf) {
        // The bytes only show that the job ran to its end. The pages are drawn afresh for the
        // printer from the copies captured above, which match what the job was given.
        if (pdf)
            printSheets(labels, chosen);
    });
}

void PlaceLabelSheet::printSheets(const std::vector<PlaceLabels::Label>& labels,
                                  const PlaceLabels::Options& chosen) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(QStringLiteral("TESSARIN labels"));
    // Full page and zero margins put the origin at the corner of the paper, which the centring in
    // printAccepted() counts on.
    printer->setFullPage(true);
    printer->setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    // Nothing to print on: nothing happens and the dialog stays.
    if (!printer->isValid())
        return;
    // The dialog closes before the print panel comes up, which the user may then cancel.
    const QPointer<QWidget> window = this->window();
    const LightboxClose close = close_;
    close();
    QPrintDialog dialog(printer.get(), window);
    if (dialog.exec() == QDialog::Accepted)
        printAccepted(model_, *printer, labels, chosen);
}

void PlaceLabelSheet::printAccepted(AppModel& model, QPrinter& printer,
                                    const std::vector<PlaceLabels::Label>& labels,
                                    const PlaceLabels::Options& options) {
    // The printer's pages are drawn with the same fonts as the background sheets, so this waits
    // for the drawing lock and holds it until the last page is done.
    const std::lock_guard drawing(PlaceLabels::drawingLock());
    QPainter painter;
    if (!painter.begin(&printer)) {
        model.part<NoticeModel>().setFailure(QStringLiteral(
            "The labels could not be printed: the printer could not be reached. Nothing was sent to it."));
        return;
    }
    // 1:1 on A4, centred when the printer's paper is another size.
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    // At 600 dots per inch this is about 23.6 dots per millimetre, so A4 measures about 4961 ×
    // 7016. On Letter paper of 5100 × 6600 the page moves about 70 dots right and 208 up, so what
    // is lost is shared evenly between top and bottom.
    const double perMm = printer.resolution() / 25.4;
    painter.translate((paper.width() - PlaceLabels::pageWidthMm * perMm) / 2,
                      (paper.height() - PlaceLabels::pageHeightMm * perMm) / 2);
    // The offset above is in printer dots, so it has to be set before the scale turns the units
    // into millimetres.
    painter.scale(perMm, perMm);
    PlaceLabels::drawSheets(painter, [&printer] { return printer.newPage(); }, labels, options, {});
    painter.end();
}

void PlaceLabelSheet::cancel() {
    // During a job Cancel stops just the job; the completion handler then brings the buttons back
    // and the dialog stays. A further Cancel closes it.
    if (making_) {
        making_->stop();
        return;
    }
    if (!env_.isSnapshot)
        close_();
}

void PlaceLabelSheet::keyPressEvent(QKeyEvent* event) {
    // Escape does the same as the Cancel button, so during a job it stops the work and does not
    // close the dialog.
    if (event->key() == Qt::Key_Escape)
        cancel();
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        print();
    else
        QWidget::keyPressEvent(event);
}

} // namespace tessarin
