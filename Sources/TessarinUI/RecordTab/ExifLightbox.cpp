/*
 * Builds the sheet that lists an original's embedded metadata. The constructor reads everything
 * once into entries_, and the count in the header and the rows below are both made from that map.
 * A read that throws is logged and the sheet still opens with what it has. The Done button and the
 * Return key end in the same close function, which the lightbox hands in.
 */
#include "TessarinUI/RecordTab/ExifLightbox.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectFacts/ObjectDetails.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/RecordPanel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tessarin {

// The sheet is built inside the callback because its colours and its close function come from the
// lightbox. The model is captured by reference and has to be alive when the callback runs.
void showFileMetadata(AppModel& model, qint64 id) {
    model.part<WindowState>().presentLightbox([&model, id](const ViewEnv& env, const LightboxClose& close) {
        return new ExifLightbox(model, id, env, close);
    });
}

ExifLightbox::ExifLightbox(AppModel& model, qint64 id, const ViewEnv& env, LightboxClose close,
                           QWidget* parent)
    : QWidget(parent), close_(close) {
    setObjectName(QStringLiteral("exifLightbox"));
    setFixedWidth(560);
    const Theme& theme = env.colors();
    const Catalog& catalog = model.library().catalog();
    // A std::map of QString keys orders by code point: capitals before small letters, whatever the locale.
    try {
        // Should a key come twice, the later value replaces the earlier one, so countText() counts
        // distinct keys.
        for (const auto& [key, value] : originalExif(catalog, id))
            entries_[key] = value;
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The file metadata could not be read:" << error.what();
    }
    // Stays empty when the object has no details or they could not be read; the second title line
    // is then blank.
    QString filename;
    try {
        if (const auto details = objectDetails(catalog, id))
            filename = details->filename;
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The object's name could not be read:" << error.what();
    }
    auto text = [this, &theme](const QString& content, const QFont& font, QColor Theme::*color) {
        auto* label = new QLabel(content, this);
        label->setFont(font);
        restyleTextColor(label, theme, color);
        return label;
    };
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(12);
    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(
        text(QStringLiteral("EXIF & file metadata"), Fonts::system(15, QFont::DemiBold), &Theme::ink));
    titles->addWidget(text(filename, Fonts::system(11), &Theme::muted));
    header->addLayout(titles);
    header->addStretch(1);
    // Must come after entries_ is filled, as countText() takes its number from there.
    count_ = text(countText(), Fonts::system(11), &Theme::stone);
    header->addWidget(count_, 0, Qt::AlignTop);
    stack->addLayout(header);

    if (entries_.empty()) {
        stack->addWidget(new Hint(QStringLiteral("No embedded metadata found."), env, std::nullopt, this));
    } else {
        auto* scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        auto* rows = new QWidget;
        auto* list = new QVBoxLayout(rows);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(0);
        int index = 0;
        for (const auto& [key, value] : entries_) {
            auto* row = new QWidget(rows);
            // Rows 0, 2, 4 and so on fill their background, which gives the stripes. The odd rows
            // get the same palette colour below but do not paint it.
            row->setAutoFillBackground(index % 2 == 0);
            // The callback holds the theme by reference and is kept for later theme switches, so
            // the theme has to outlive the row.
            restyle(row, [row, &theme] {
                QColor shade = theme.sunken;
                shade.setAlphaF(0.6);
                setPaletteColor(row, QPalette::Window, shade);
            });
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(8, 5, 8, 5);
            line->setSpacing(12);
            auto* keyLabel = new QLabel(key, row);
            // Without this QLabel guesses the format, and a key containing tags could be rendered
            // as rich text.
            keyLabel->setTextFormat(Qt::PlainText);
            keyLabel->setFont(Fonts::system(12));
            restyleTextColor(keyLabel, theme, &Theme::muted);
            keyLabel->setFixedWidth(190);
            keyLabel->setWordWrap(true);
            line->addWidget(keyLabel, 0, Qt::AlignTop);
            auto* valueLabel = new QLabel(value, row);
            // Exactly as stored: a value that looks like markup is still just text.
            valueLabel->setTextFormat(Qt::PlainText);
            valueLabel->setFont(Fonts::system(12, QFont::Medium));
            restyleTextColor(valueLabel, theme, &Theme::ink);
            valueLabel->setWordWrap(true);
            valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
            line->addWidget(valueLabel, 1, Qt::AlignTop);
            list->addWidget(row);
            ++index;
        }
        // The rows were made without a parent; the scroll area takes ownership here. Their layout
        // has to be in place before this call, or they would not show.
        scroll->setWidget(rows);
        scroll->setMaximumHeight(520);
        // A short list gets just the height it needs and a long one stops at 520 and scrolls: rows
        // 200 high give a minimum of 200, rows 900 high give 520.
        scroll->setMinimumHeight(std::min(520, rows->sizeHint().height()));
        stack->addWidget(scroll);
    }

    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    auto* done = new QPushButton(QStringLiteral("Done"), this);
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, [close] { close(); });
    footer->addWidget(done);
    stack->addLayout(footer);
}

// Takes Return and the keypad's Enter. Closing may take this sheet down, so nothing of it is
// touched after close_(). Other keys go to QWidget, which ignores them and so lets them travel on
// to the parent.
void ExifLightbox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        close_();
        return;
    }
    QWidget::keyPressEvent(event);
}

// One entry reads "1 field"; none reads "0 fields".
QString ExifLightbox::countText() const {
    const int n = int(entries_.size());
    return QString::number(n) + (n == 1 ? QStringLiteral(" field") : QStringLiteral(" fields"));
}

} // namespace tessarin
