#include "TessarinUI/Export/ExportContentsList.h"

#include "TessarinCore/Angles/ViewSides.h"
#include "TessarinUI/Export/ExportControls.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Theme.h"

#include <QLocale>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace tessarin {

namespace {

constexpr int kContentsScrollHeight = 360;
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

} // namespace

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
        for (const AttachmentRow& attachment : entry.item.attachments)
            lines << attachment.filename + (attachment.bytes
                                                ? QStringLiteral("  · ") + fileSize(*attachment.bytes)
                                                : QString());
    }
    return lines;
}

ExportContentsList::ExportContentsList(const std::vector<ExportItem>& plan,
                                       const std::map<qint64, QString>& names, ExportTarget target,
                                       const Theme& theme, bool isSnapshot, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (plan.empty())
        return;
    column->addWidget(exportText::section(QStringLiteral("What is exported"), theme, this));

    const std::vector<Entry> all = entries(plan);
    auto* box = new ContentsBox(theme, this);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(1, 1, 1, 1);
    auto* rows = new QWidget();
    auto* rowLayout = new QVBoxLayout(rows);
    rowLayout->setContentsMargins(10, 10, 10, 10);
    rowLayout->setSpacing(1);
    for (const Entry& entry : all) {
        bool first = true;
        for (const QString& text : lines(entry, names, target)) {
            const bool heading = text.startsWith(kHeadingMark);
            auto* line = new MiddleCutLine(heading ? text.mid(1) : text, 11, theme.stone, rows);
            line->setContentsMargins(first ? 0 : heading ? 14 : 28, heading ? 2 : 0, 0, 0);
            rowLayout->addWidget(line);
            first = false;
        }
        rowLayout->addSpacing(3);
    }
    if (lineCount(all, target) <= kContentsFullLines || isSnapshot) {
        boxLayout->addWidget(rows);
    } else {
        auto* scroll = new QScrollArea(box);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        scroll->setWidget(rows);
        scroll->viewport()->setAutoFillBackground(false);
        rows->setAutoFillBackground(false);
        scroll->setFixedHeight(kContentsScrollHeight);
        boxLayout->addWidget(scroll);
    }
    column->addWidget(box);
}

} // namespace tessarin
