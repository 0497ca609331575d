#include "TessarinUI/Import/ImportSheetView.h"

#include "TessarinUI/Kit/ColoredLabel.h"

#include "TessarinUI/Kit/FileDrop.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Import/ImportModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tessarin {

namespace {

constexpr int importSheetWidth = 440;
constexpr int importSheetPadding = 20;
constexpr int rowSideInset = 12;

QFont rowNameFont(bool main) {
    return Fonts::system(main ? 14 : 13, main ? QFont::DemiBold : QFont::Normal);
}

int rowVerticalPadding(bool main) {
    return main ? 16 : 8;
}

} // namespace

DestinationRow::DestinationRow(const Look& look, const ViewEnv& env, QWidget* parent)
    : QAbstractButton(parent), look_(look), env_(env) {
    setText(look.name);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(look.name);
}

QSize DestinationRow::sizeHint() const {
    int height = QFontMetrics(rowNameFont(look_.main)).height() + 2 * rowVerticalPadding(look_.main);
    if (look_.note)
        height += 3 + QFontMetrics(Fonts::system(11)).height();
    return {importSheetWidth - 2 * importSheetPadding, height};
}

void DestinationRow::paintEvent(QPaintEvent*) {
    const Theme& theme = env_.colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    if (look_.selected) {
        QColor fill = Theme::selection;
        fill.setAlphaF(0.10);
        painter.setBrush(fill);
        painter.setPen(QPen(Theme::selection, 2));
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 4, 4);
    } else if (look_.dropZone) {
        QColor edge = theme.accent;
        edge.setAlphaF(0.5);
        QPen pen(edge, 1);
        pen.setDashPattern({4, 3});
        painter.setBrush(theme.accentSoft);
        painter.setPen(pen);
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    } else {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(theme.line, 1));
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
    if (underMouse() && !look_.selected) {
        QColor hover = theme.ink;
        hover.setAlphaF(0.04);
        painter.setPen(Qt::NoPen);
        painter.setBrush(hover);
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 4, 4);
    }

    const int top = rowVerticalPadding(look_.main);
    const QFont nameFont = rowNameFont(look_.main);
    const QFontMetrics nameMetrics(nameFont);
    const int textWidth = width() - 2 * rowSideInset - (look_.selected ? 24 : 0);
    painter.setFont(nameFont);
    painter.setPen(theme.ink);
    painter.drawText(QRect(rowSideInset, top, textWidth, nameMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(look_.name, Qt::ElideRight, textWidth));
    if (look_.note) {
        const QFont noteFont = Fonts::system(11);
        painter.setFont(noteFont);
        painter.setPen(theme.muted);
        painter.drawText(
            QRect(rowSideInset, top + nameMetrics.height() + 3, textWidth, QFontMetrics(noteFont).height()),
            Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(noteFont).elidedText(*look_.note, Qt::ElideRight, textWidth));
    }
    if (look_.selected) {
        const QPixmap check =
            Symbols::pixmap(QStringLiteral("checkmark"), 12, Theme::selection, devicePixelRatioF());
        painter.drawPixmap(width() - rowSideInset - 12, (height() - 12) / 2, check);
    }
}

QString ImportSheetView::fileLineText(const QStringList& files) {
    if (files.isEmpty())
        return {};
    const QString first = QFileInfo(files.front()).fileName();
    if (files.size() == 1)
        return first;
    return QString::number(files.size()) + QString::fromUtf8(" files — ") + first + " and " +
           QString::number(files.size() - 1) + " more";
}

ImportSheetView::ImportSheetView(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), env_(env) {
    setObjectName(QStringLiteral("importSheet"));
    setFixedWidth(importSheetWidth);
    const Theme& theme = env.colors();
    const auto& imports = model.part<ImportModel>();
    const ImportSheet sheet = imports.importSheet().value_or(ImportSheet{});
    const bool waiting = !sheet.pending.isEmpty();
    const auto& sort = model.part<SortModel>();
    const std::optional<qint64> open = sort.grid().query.folderID;

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(importSheetPadding, importSheetPadding, importSheetPadding, importSheetPadding);
    stack->setSpacing(12);
    stack->addWidget(coloredLabel(QStringLiteral("Where should the photos land?"),
                                  Fonts::system(15, QFont::DemiBold), theme, &Theme::ink, this));
    if (waiting) {
        const QString line = fileLineText(sheet.pending);
        fileLine_ = coloredLabel(line, Fonts::system(12), theme, &Theme::muted, this);
        fileLine_->setText(fileLine_->fontMetrics().elidedText(line, Qt::ElideMiddle,
                                                               importSheetWidth - 2 * importSheetPadding));
        fileLine_->setToolTip(QString());
        stack->addWidget(fileLine_);
    }

    const bool noteForFiles = waiting || sheet.dragging;
    const QString mainName = open ? sort.folderName() : QStringLiteral("All objects");
    QString mainNote;
    if (!noteForFiles)
        mainNote = QStringLiteral("Drop files here, or click to choose them");
    else
        mainNote = open ? QStringLiteral("The collection you have open")
                        : QString::fromUtf8("Straight into Sort — no collection");
    addRow(stack, mainName, mainNote, open, true);

    std::vector<std::pair<QString, std::optional<qint64>>> others;
    if (open)
        others.emplace_back(QStringLiteral("All objects"), std::nullopt);
    for (const FolderSummary& folder : sort.grid().folders)
        if (folder.id != open)
            others.emplace_back(folder.name, folder.id);
    if (!others.empty()) {
        auto* label = coloredLabel(QStringLiteral("OR A COLLECTION"), Fonts::system(10, QFont::DemiBold),
                                   theme, &Theme::stone, this);
        QFont font = label->font();
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
        label->setFont(font);
        label->setContentsMargins(0, 0, 0, 8);
        label->setAccessibleName(QStringLiteral("Or a collection"));
        stack->addWidget(label);
        auto* list = new QVBoxLayout;
        list->setSpacing(4);
        for (const auto& [name, folder] : others)
            addRow(list, name, std::nullopt, folder, false);
        stack->addLayout(list);
    }

    auto* footer = new QHBoxLayout;
    footer->setSpacing(8);
    const QString hint = waiting ? QStringLiteral("Click where they should go, then Import.")
                                 : QStringLiteral("Folders are opened and their images imported.");
    // The hint wraps beside the buttons rather than being cut where the card is narrow.
    QLabel* hintLabel = coloredLabel(hint, Fonts::system(11), theme, &Theme::stone, this);
    hintLabel->setObjectName(QStringLiteral("importHint"));
    hintLabel->setWordWrap(true);
    footer->addWidget(hintLabel, 1, Qt::AlignVCenter);
    AppModel* app = &model_;
    if (waiting) {
        auto* cancel = new SheetButton(QStringLiteral("Cancel"), false, theme, this);
        connect(cancel, &QPushButton::clicked, this,
                [app] { app->part<ImportModel>().setImportSheet(std::nullopt); });
        footer->addWidget(cancel);
        buttons_.append(cancel);
        auto* import = new SheetButton(QStringLiteral("Import"), true, theme, this);
        connect(import, &QPushButton::clicked, this, [this] { importNow(); });
        footer->addWidget(import);
        buttons_.append(import);
    } else if (!sheet.dragging) {
        auto* watch = new SheetButton(QString::fromUtf8("Watch a Folder…"), false, theme, this);
        connect(watch, &QPushButton::clicked, this, [app] {
            app->part<ImportModel>().setImportSheet(std::nullopt);
            app->part<WindowState>().setWatchSettingsOpen(true);
        });
        footer->addWidget(watch);
        buttons_.append(watch);
        auto* close = new SheetButton(QStringLiteral("Close"), false, theme, this);
        connect(close, &QPushButton::clicked, this,
                [app] { app->part<ImportModel>().setImportSheet(std::nullopt); });
        footer->addWidget(close);
        buttons_.append(close);
    }
    stack->addLayout(footer);
}

void ImportSheetView::addRow(QLayout* layout, const QString& name, const std::optional<QString>& note,
                             std::optional<qint64> folder, bool main) {
    const auto& sheet = model_.part<ImportModel>().importSheet();
    const bool waiting = sheet && !sheet->pending.isEmpty();
    DestinationRow::Look look;
    look.name = name;
    look.note = note && !note->isEmpty() ? note : std::nullopt;
    look.main = main;
    look.selected = waiting && sheet->destination == folder;
    look.dropZone = main && !waiting && !look.selected;
    auto* row = new DestinationRow(look, env_, this);
    AppModel* app = &model_;
    connect(row, &QAbstractButton::clicked, this, [app, folder] {
        auto& imports = app->part<ImportModel>();
        const auto& now = imports.importSheet();
        if (now && !now->pending.isEmpty())
            imports.setDestination(folder);
        else
            imports.pickAndImport(folder);
    });
    new FileDrop(
        row, [app](bool entered) { app->part<ImportModel>().dragTargeted(entered); },
        [app, folder](const QList<QUrl>& urls) { app->part<ImportModel>().drop(urls, folder); });
    layout->addWidget(row);
    rows_.append(row);
}

SheetButton* ImportSheetView::button(const QString& title) const {
    for (SheetButton* each : buttons_)
        if (each->text() == title)
            return each;
    return nullptr;
}

bool ImportSheetView::importNow() {
    auto& imports = model_.part<ImportModel>();
    const auto& sheet = imports.importSheet();
    if (!sheet || sheet->pending.isEmpty())
        return false;
    // The import closes the sheet first: what it needs is copied out before.
    const QStringList files = sheet->pending;
    const std::optional<qint64> into = sheet->destination;
    imports.importURLs(files, into);
    return true;
}

} // namespace tessarin
