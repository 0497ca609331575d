/*
 * Turns an export plan into text lines per object and keeps them on screen. showPlan drives it:
 * entries folds the members of a fragment group under one object, lines writes an entry out as
 * texts, and KeyedRows is given one row per entry, keyed by the object's id. Headings travel
 * inside the texts as a leading tab, which setLines strips and turns into an indent. lineCount
 * repeats the section rules of lines without building texts, and its total helps decide whether
 * scrollRows moves the one rows widget into the scroll area or back into the frame.
 */
#include "TessarinUI/Export/ExportContentsList.h"

#include "TessarinCore/Angles/ViewSides.h"
#include "TessarinUI/Export/ExportControls.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"

#include <QLocale>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace tessarin {

namespace {

constexpr int kContentsScrollHeight = 360;
// A list of exactly 20 lines still stands in full; the 21st line makes it scroll, unless the list
// is a snapshot.
constexpr int kContentsFullLines = 20;

// The rows' box: a hairline rounded border drawn inside its edge.
class ContentsBox : public QWidget {
public:
    explicit ContentsBox(const Theme& theme, QWidget* parent) : QWidget(parent), theme_(theme) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme_.line, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }

private:
    const Theme& theme_;
};

QString contentsName(const std::map<qint64, QString>& names, qint64 id) {
    const auto found = names.find(id);
    return found != names.end() ? found->second : "Object " + QString::number(id);
}

// Heading lines start with a tab so the view can indent them apart from the item lines.
const QString kHeadingMark = QStringLiteral("\t");

// One object's lines: its name, then each section's heading and items, indented beneath it.
class ContentsEntry : public QWidget {
public:
    ContentsEntry(const QStringList& texts, const Theme& theme) : theme_(theme) {
        column_ = new QVBoxLayout(this);
        column_->setContentsMargins(0, 0, 0, 4);
        column_->setSpacing(1);
        setLines(texts);
    }

    // Sets the texts on the lines that stand, adding or taking away lines at the end.
    void setLines(const QStringList& texts) {
        if (texts == texts_)
            return;
        texts_ = texts;
        while (lines_.size() > std::size_t(texts.size())) {
            delete lines_.back();
            lines_.pop_back();
        }
        for (qsizetype at = 0; at < texts.size(); ++at) {
            const bool heading = texts[at].startsWith(kHeadingMark);
            const QString text = heading ? texts[at].mid(1) : texts[at];
            // The surplus is gone and the loop runs in order, so at can equal lines_.size() but
            // never pass it; one new line is enough before the index below is used.
            if (std::size_t(at) == lines_.size()) {
                auto* line = new MiddleCutLine(text, 11, theme_.stone, this);
                restyle(line, [line, this] { line->setColor(theme_.stone); });
                column_->addWidget(line);
                lines_.push_back(line);
            }
            MiddleCutLine* line = lines_[std::size_t(at)];
            line->setText(text);
            // Set on every pass, because a standing line can change its role when a section grows
            // or goes: the name sits at 0, headings at 14 and items at 28 pixels.
            line->setContentsMargins(at == 0 ? 0 : heading ? 14 : 28, heading ? 2 : 0, 0, 0);
        }
    }

private:
    const Theme& theme_;
    QVBoxLayout* column_;
    QStringList texts_;
    std::vector<MiddleCutLine*> lines_;
};

} // namespace

// The first group member met in the plan becomes the entry and takes the others as its pieces,
// which are skipped when the loop reaches them. With a plan of 1, 2, 3 where 1 and 3 share a
// group, the result is 1 with piece 3, then 2.
std::vector<ExportContentsList::Entry> ExportContentsList::entries(const std::vector<ExportItem>& plan) {
    std::map<qint64, std::size_t> position;
    for (std::size_t index = 0; index < plan.size(); ++index)
        position.emplace(plan[index].id, index);
    std::set<qint64> listedPieces;
    std::vector<Entry> result;
    for (const ExportItem& item : plan) {
        if (listedPieces.count(item.id))
            continue;
        Entry entry{item, {}};
        if (item.group) {
            std::vector<std::size_t> places;
            for (const FragmentMember& member : item.group->members)
                if (const auto found = position.find(member.id); found != position.end())
                    places.push_back(found->second);
            // Sorting places rather than ids gives the pieces plan order, whatever order the group
            // names its members in. Members the plan lacks never got a place, and unique drops one
            // that is named twice.
            std::sort(places.begin(), places.end());
            places.erase(std::unique(places.begin(), places.end()), places.end());
            for (std::size_t place : places)
                if (plan[place].id != item.id) {
                    entry.pieces.push_back(plan[place]);
                    listedPieces.insert(plan[place].id);
                }
        }
        result.push_back(std::move(entry));
    }
    return result;
}

// Has to follow the same section conditions as lines, or the switch to scrolling would come at the
// wrong length. An object with two angles and one attachment counts 1 + 3 + 2 = 6 lines, but 1 + 2
// = 3 for the archive.
int ExportContentsList::lineCount(const std::vector<Entry>& entries, ExportTarget target) {
    int count = 0;
    for (const Entry& entry : entries) {
        count += 1;
        if (target != ExportTarget::archive && !entry.item.angles.empty())
            count += int(entry.item.angles.size()) + 1;
        if (!entry.pieces.empty())
            count += int(entry.pieces.size()) + 1;
        if (!entry.item.attachments.empty())
            count += int(entry.item.attachments.size()) + 1;
    }
    return count;
}

QString ExportContentsList::fileSize(qint64 bytes) {
    return QLocale(QLocale::English).formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

QStringList ExportContentsList::lines(const Entry& entry, const std::map<qint64, QString>& names,
                                      ExportTarget target) {
    // The name must come first, since setLines gives the line at index 0 no indent.
    QStringList lines{contentsName(names, entry.item.id)};
    if (target != ExportTarget::archive && !entry.item.angles.empty()) {
        lines << kHeadingMark + "Angles";
        for (const AngleView& view : entry.item.angles)
            lines << (view.viewAngle ? ViewSides::name(*view.viewAngle) + " — " + view.filename
                                     : view.filename);
    }
    if (!entry.pieces.empty()) {
        lines << kHeadingMark + "Fragments";
        for (const ExportItem& piece : entry.pieces)
            lines << contentsName(names, piece.id) + (piece.pulledIn ? "  (comes with the group)" : "");
    }
    if (!entry.item.attachments.empty()) {
        lines << kHeadingMark + "Attachments";
        // The size is added when it is present, so a known size of 0 is still shown, while a
        // missing one leaves the bare filename.
        for (const AttachmentRow& attachment : entry.item.attachments)
            lines << attachment.filename + (attachment.bytes
                                                ? QStringLiteral("  · ") + fileSize(*attachment.bytes)
                                                : QString());
    }
    return lines;
}

ExportContentsList::ExportContentsList(const Theme& theme, bool isSnapshot, QWidget* parent)
    : QWidget(parent), theme_(theme), isSnapshot_(isSnapshot) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    heading_ = exportText::section(QStringLiteral("What is exported"), theme, this);
    column->addWidget(heading_);
    box_ = new ContentsBox(theme, this);
    boxLayout_ = new QVBoxLayout(box_);
    boxLayout_->setContentsMargins(1, 1, 1, 1);
    rows_ = new QWidget(box_);
    auto* rowLayout = new QVBoxLayout(rows_);
    rowLayout->setContentsMargins(10, 10, 10, 10);
    rowLayout->setSpacing(1);
    entries_.emplace(rowLayout);
    boxLayout_->addWidget(rows_);
    scroll_ = new QScrollArea(box_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->viewport()->setAutoFillBackground(false);
    rows_->setAutoFillBackground(false);
    scroll_->setFixedHeight(kContentsScrollHeight);
    scroll_->hide();
    boxLayout_->addWidget(scroll_);
    column->addWidget(box_);
    heading_->hide();
    box_->hide();
}

void ExportContentsList::showPlan(const std::vector<ExportItem>& plan, const std::map<qint64, QString>& names,
                                  ExportTarget target) {
    const std::vector<Entry> all = entries(plan);
    std::vector<KeyedRows::Row> rows;
    for (const Entry& entry : all) {
        // Both callbacks below hold their own copy of these texts, as they are called after this
        // pass of the loop has ended.
        const QStringList texts = lines(entry, names, target);
        // The entry itself knows whether its lines differ.
        rows.push_back({QString::number(entry.item.id), true,
                        [this, texts] { return new ContentsEntry(texts, theme_); },
                        [texts](QWidget* row) { static_cast<ContentsEntry*>(row)->setLines(texts); }});
    }
    entries_->show(rows);
    heading_->setVisible(!all.empty());
    box_->setVisible(!all.empty());
    scrollRows(lineCount(all, target) > kContentsFullLines && !isSnapshot_);
}

// The scroll area's current widget is the state, so there is no separate flag to keep in step.
// Returning early when nothing changes also leaves the scroll position alone.
void ExportContentsList::scrollRows(bool scrolls) {
    if (scrolls == (scroll_->widget() == rows_))
        return;
    if (scrolls) {
        boxLayout_->removeWidget(rows_);
        scroll_->setWidget(rows_);
    } else {
        // takeWidget hands rows_ back without deleting it; index 0 puts it ahead of the scroll
        // area, where the constructor had it.
        scroll_->takeWidget();
        boxLayout_->insertWidget(0, rows_);
    }
    // Moving a widget to another parent hides it, so it has to be shown again.
    rows_->show();
    scroll_->setVisible(scrolls);
}

} // namespace tessarin
