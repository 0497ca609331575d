/*
 * Builds the list of an object's angles, fragments and attachments, with a tick on each that keeps
 * it in the export or leaves it out. The constructor runs makeRows once to create the widgets,
 * then showChoices to copy the export model's state into them, and showChoices runs again when the
 * chosen parts or the target change. A tick travels the other way, through its row's callback into
 * the model. The plate wraps the list, paints its frame and reports to ExportHover whether the
 * pointer is on it.
 */
#include "TessarinUI/Export/ExportPartsList.h"

#include "TessarinCore/Angles/ViewSides.h"
#include "TessarinUI/Export/ExportHover.h"
#include "TessarinUI/Export/ExportWindowState.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/ColoredLabel.h"
#include "TessarinUI/Kit/Controls.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/Record/StoredPictures.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Shared/LazyPicture.h"

#include <QAbstractButton>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <algorithm>

namespace tessarin {

namespace {

// One companion: its tick, a small picture (or the kind's symbol) and its name with a detail line.
class ExportPartsRow : public QAbstractButton {
public:
    ExportPartsRow(const std::optional<PictureRef>& picture, const QString& symbol, const QString& title,
                   const QString& detail, const ViewEnv& env, std::function<void(bool)> flip, QWidget* parent)
        : QAbstractButton(parent), symbol_(symbol), detail_(detail), env_(env), flip_(std::move(flip)) {
        setText(title);
        setCheckable(true);
        picture_.setPicture(picture);
        // clicked comes from a press of the button and not from setChecked, so filling in the
        // ticks from the model does not call flip_.
        connect(this, &QAbstractButton::clicked, this, [this](bool checked) { flip_(checked); });
    }
    // The 28 taken off are the body's left and right margins of 14 each; a height of 30 leaves 2
    // above and below the 26-pixel picture square.
    QSize sizeHint() const override { return {ExportPartsList::width - 28, 30}; }

protected:
    void paintEvent(QPaintEvent*) override {
        const Theme& theme = env_.colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isEnabled() ? 1.0 : 0.5);
        // The parts follow each other from the left: the tick covers 0 to 13, the picture square
        // 20 to 46, and the text starts at 52 and gets the rest of the width.
        const QRectF box(0, (height() - 13) / 2.0, 13, 13);
        paintCheckMark(painter, box, isChecked() ? CheckMark::on : CheckMark::off,
                       isChecked() ? theme.ink : theme.stone);
        const QRectF square(box.right() + 7, (height() - 26) / 2.0, 26, 26);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.ground);
        painter.drawRoundedRect(square, 3, 3);
        const qreal scale = devicePixelRatioF();
        // A picture that is not ready is requested and the row repaints when it arrives; until
        // then the symbol is drawn. A snapshot requests nothing and draws the symbol in that case.
        QImage image = picture_.current(26, scale, env_.isSnapshot);
        if (image.isNull() && picture_.picture() && !env_.isSnapshot)
            picture_.request(26, scale, [this] { update(); });
        if (!image.isNull()) {
            // Fits the whole picture into the square without distortion and centres it: one of 200
            // by 100 becomes 26 by 13, with 6.5 free above and below.
            QSizeF size = image.size();
            size.scale(square.size(), Qt::KeepAspectRatio);
            const QRectF target(square.center() - QPointF(size.width() / 2, size.height() / 2), size);
            painter.drawImage(target, image);
        } else {
            const QPixmap mark = Symbols::pixmap(symbol_, 11, theme.stone, scale);
            painter.drawPixmap(square.center() - QPointF(5.5, 5.5), mark);
        }
        const qreal left = square.right() + 6;
        const QRectF textArea(left, 0, width() - left, height());
        const QFont titleFont = Fonts::system(11);
        const QFont detailFont = Fonts::system(10);
        const QFontMetrics titleMetrics(titleFont), detailMetrics(detailFont);
        // Title and detail are centred as one block, so a row without a detail has its title alone
        // in the middle.
        const qreal lines = titleMetrics.height() + (detail_.isEmpty() ? 0 : detailMetrics.height());
        qreal y = (height() - lines) / 2;
        painter.setFont(titleFont);
        painter.setPen(theme.ink);
        // Titles are often filenames, so they are shortened in the middle, which keeps the
        // beginning and the extension readable.
        painter.drawText(QRectF(left, y, textArea.width(), titleMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         titleMetrics.elidedText(text(), Qt::ElideMiddle, int(textArea.width())));
        if (!detail_.isEmpty()) {
            y += titleMetrics.height();
            painter.setFont(detailFont);
            painter.setPen(theme.stone);
            painter.drawText(QRectF(left, y, textArea.width(), detailMetrics.height()),
                             Qt::AlignLeft | Qt::AlignVCenter,
                             detailMetrics.elidedText(detail_, Qt::ElideRight, int(textArea.width())));
        }
    }

private:
    mutable LazyPicture picture_;
    QString symbol_;
    QString detail_;
    ViewEnv env_;
    std::function<void(bool)> flip_;
};

// A kind's heading, with the note under it that says why its ticks are dimmed; the note is set as
// the choices change.
QLabel* partsSection(const QString& title, const Theme& theme, QWidget* parent, QVBoxLayout* into) {
    auto* section = new QWidget(parent);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(1);
    QFont font = Fonts::system(10, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
    column->addWidget(coloredLabel(title.toUpper(), font, theme, &Theme::stone, section));
    // Created empty and returned to the caller, which keeps the pointer so that showChoices can
    // set the text later.
    QLabel* note = coloredLabel(QString(), Fonts::system(10), theme, &Theme::stone, section);
    column->addWidget(note);
    into->addWidget(section);
    return note;
}

void setNote(QLabel* note, const QString& text) {
    note->setText(text);
    // A hidden label takes no room in the layout, so a section without a note closes up under its
    // heading.
    note->setVisible(!text.isEmpty());
}

} // namespace

ExportPartsList::ExportPartsList(AppModel& model, ObjectExportParts parts, const QString& filename,
                                 bool pulledIn, std::function<void()> close, const ViewEnv& env,
                                 QWidget* parent)
    : QWidget(parent), model_(model), parts_(std::move(parts)), filename_(filename), pulledIn_(pulledIn),
      close_(std::move(close)), env_(env) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    setFixedWidth(width);
    // The rows and note labels must exist before showChoices runs, since it works through the
    // pointers stored here.
    makeRows();
    auto* again = new OncePerTurn(this, [this] { showChoices(); });
    scheduleOnFields(again, model_.part<ExportModel>(),
                     {ExportModel::Field::exportParts, ExportModel::Field::exportTarget});
    showChoices();
}

QList<QAbstractButton*> ExportPartsList::rows() const {
    QList<QAbstractButton*> found;
    // ExportPartsRow has no Q_OBJECT, so findChildren cannot tell it from other buttons; the cast
    // drops the close button.
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
        if (dynamic_cast<ExportPartsRow*>(button))
            found.append(button);
    // Sorts by vertical position in the window, from top to bottom, so the order is only
    // meaningful once the layout has placed the rows.
    std::sort(found.begin(), found.end(), [](QAbstractButton* a, QAbstractButton* b) {
        return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
    });
    return found;
}

void ExportPartsList::makeRows() {
    auto* body = new QWidget(this);
    column_->addWidget(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(6);
    const Theme& theme = env_.colors();

    auto* heading = new QHBoxLayout;
    heading->setSpacing(6);
    auto* name = coloredLabel(QString(), Fonts::system(12, QFont::DemiBold), theme, &Theme::ink, body);
    // The name gets the inner width less 24, which covers the close button's 16 and the gap of 6
    // before it.
    name->setText(QFontMetrics(name->font()).elidedText(filename_, Qt::ElideMiddle, width - 28 - 24));
    heading->addWidget(name);
    heading->addStretch(1);
    if (close_) {
        auto* button = new SymbolButton(QStringLiteral("xmark"), 10, QSize(16, 16), theme, body);
        button->setColor(&Theme::stone);
        button->setObjectName("close");
        Tooltip::attach(button, QStringLiteral("Close"), env_.isSnapshot);
        connect(button, &QAbstractButton::clicked, this, [this] { close_(); });
        heading->addWidget(button);
    }
    column->addLayout(heading);
    if (pulledIn_)
        column->addWidget(coloredLabel(QStringLiteral("Not chosen — comes with its fragment group."),
                                       Fonts::system(11), theme, &Theme::stone, body));

    // Each row goes both into the layout and into rows_, where showChoices finds its kind and id;
    // a row missing from rows_ would never have its tick updated.
    const auto add = [&](Kind kind, qint64 id, ExportPartsRow* row) {
        column->addWidget(row);
        rows_.push_back({kind, id, row});
    };
    // Angles and fragments are both objects and share this callback, whereas attachments have ids
    // of their own and a separate setter. The id is captured by value because the callback
    // outlives the loop that makes it.
    const auto objectFlip = [this](qint64 id) {
        return [this, id](bool on) {
            if (!settingChoices_)
                model_.part<ExportModel>().setObjectIncluded(id, on);
        };
    };
    if (!parts_.angles.empty()) {
        anglesNote_ = partsSection(QStringLiteral("Angles"), theme, body, column);
        for (const AngleView& view : parts_.angles) {
            // A view angle that is absent or empty leaves the filename as the title with no
            // detail; otherwise the side's name is the title and the filename moves below it.
            const bool named = view.viewAngle && !view.viewAngle->isEmpty();
            add(Kind::angle, view.id,
                new ExportPartsRow(picture(model_, view.thumbPath), QStringLiteral("rotate.3d"),
                                   named ? ViewSides::name(*view.viewAngle) : view.filename,
                                   named ? view.filename : QString(), env_, objectFlip(view.id), body));
        }
    }
    if (parts_.group) {
        fragmentsNote_ = partsSection("Fragments — " + parts_.group->title(), theme, body, column);
        // The group's members include the object the list belongs to, which is marked so it can be
        // told from its companions and can be unticked like them.
        for (const FragmentMember& member : parts_.group->members)
            add(Kind::fragment, member.id,
                new ExportPartsRow(picture(model_, member.thumbPath), QStringLiteral("puzzlepiece.fill"),
                                   member.filename +
                                       (member.id == parts_.id ? QStringLiteral(" (this one)") : QString()),
                                   QString(), env_, objectFlip(member.id), body));
    }
    if (!parts_.attachments.empty()) {
        attachmentsNote_ = partsSection(QStringLiteral("Attachments"), theme, body, column);
        for (const AttachmentRow& row : parts_.attachments) {
            // Sizes use steps of 1000 and one decimal whatever the user's locale, so 1500000 bytes
            // reads "1.5 MB"; an unknown size gives no detail line.
            const QString size =
                row.bytes ? QLocale::c().formattedDataSize(*row.bytes, 1, QLocale::DataSizeSIFormat)
                          : QString();
            add(Kind::attachment, row.id,
                new ExportPartsRow(
                    std::nullopt,
                    row.kind == AttachmentKind::image ? QStringLiteral("photo") : QStringLiteral("doc"),
                    row.filename, size, env_,
                    [this, id = row.id](bool on) {
                        if (!settingChoices_)
                            model_.part<ExportModel>().setAttachmentIncluded(id, on);
                    },
                    body));
        }
    }
}

void ExportPartsList::showChoices() {
    // While this is set the row callbacks write nothing to the model, so showing the state cannot
    // come back as a new choice. The scope guard clears it however the function ends.
    settingChoices_ = true;
    const auto settled = qScopeGuard([this] { settingChoices_ = false; });
    const ExportStepState& state = model_.part<ExportModel>().exportStep();
    const ExportParts& chosen = state.exportParts;
    const bool archive = state.exportTarget == ExportTarget::archive;
    // A note pointer is null when the object has no parts of that kind. For angles, being left out
    // is reported before the archive's limit, so when both apply only the first note shows.
    if (anglesNote_)
        setNote(anglesNote_, !chosen.angles ? QStringLiteral("Angles are left out in step 3")
                             : archive      ? QStringLiteral("The archive does not take angles yet")
                                            : QString());
    if (fragmentsNote_)
        setNote(fragmentsNote_,
                chosen.fragments ? QString() : QStringLiteral("Fragments are left out in step 3"));
    if (attachmentsNote_)
        setNote(attachmentsNote_,
                chosen.attachments ? QString() : QStringLiteral("Attachments are left out in step 3"));
    for (const Row& row : rows_) {
        const bool attachment = row.kind == Kind::attachment;
        // The model stores what is left out, so an id in neither set is ticked. Ticks ignore
        // whether the whole kind is switched off: such a row is dimmed but keeps showing its own
        // choice.
        row.widget->setChecked(
            !(attachment ? chosen.leftOutAttachments : chosen.leftOutObjects).count(row.id));
        const bool enabled = row.kind == Kind::angle      ? chosen.angles && !archive
                             : row.kind == Kind::fragment ? chosen.fragments
                                                          : chosen.attachments;
        row.widget->setEnabled(enabled);
        row.widget->setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    // Notes that appear or vanish change the height, so the list is resized first and then the
    // parent that encloses it.
    adjustSize();
    if (parentWidget())
        parentWidget()->adjustSize();
}

void ExportPartsList::keyPressEvent(QKeyEvent* event) {
    // Only a plain Escape closes, and only when a close callback was given; other keys go to the
    // base class, which lets them travel on to the parent.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && close_)
        close_();
    else
        QWidget::keyPressEvent(event);
}

QPoint ExportPartsListPlate::placement(const QRect& thumb, int plateHeight, int columnWidth) {
    // Works from the thumbnail's horizontal middle and puts the plate's lower edge 4 above its
    // top: a thumbnail at top 200 with a plate 120 high gives y = 76.
    const qreal middle = thumb.left() + thumb.width() / 2.0;
    return {qRound(exportWindow::partsListLeft(columnWidth, middle)), thumb.top() - 4 - plateHeight};
}

ExportPartsListPlate::ExportPartsListPlate(ExportPartsList* list, ExportHover& hover, const Theme& theme,
                                           QWidget* parent)
    : QFrame(parent), list_(list), hover_(hover), theme_(theme) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The plate becomes the list's parent and so its owner, and it is also the widget that
    // showChoices resizes after the list.
    list->setParent(this);
    layout->addWidget(list);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 46));
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 4);
    setGraphicsEffect(shadow);
    setAttribute(Qt::WA_Hover);
}

void ExportPartsListPlate::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme_.line, 0.5));
    painter.setBrush(theme_.plate);
    // The inset of 0.25 is half the pen's width, which keeps the whole outline inside the widget
    // instead of clipping its outer half.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 8, 8);
}

void ExportPartsListPlate::enterEvent(QEnterEvent*) {
    // Moving onto a row or the close button does not count as leaving the plate, so the list stays
    // marked as hovered there. Arriving before a pending close fires makes that close do nothing.
    hover_.setOnList(true);
}

void ExportPartsListPlate::leaveEvent(QEvent*) {
    // Clears the mark and starts the closing delay, which gives the pointer time to return to the
    // thumbnail or the list.
    hover_.setOnList(false);
}

} // namespace tessarin
