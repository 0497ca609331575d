/*
 * Lays an object's sentences out as bulleted rows with two buttons below, one for the voice and
 * one for the clipboard. The rows show the separate sentences, while speaking and copying use the
 * description's single text. speaking_ is the panel's own record of the voice, set by toggleSpeech
 * and cleared by a second click or by a timer that polls Speech. setSpeaking changes that record,
 * the button's label and the timer together, so they stay in step.
 */
#include "TessarinUI/Panels/InWordsPanel.h"

#include "TessarinUI/Kit/ColoredLabel.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Hairline.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Speech.h"
#include "TessarinUI/Kit/Tooltip.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tessarin {

InWordsPanel::InWordsPanel(ObjectDescription spoken, const ViewEnv& env, std::function<void()> noVoice,
                           QWidget* parent)
    : QWidget(parent), spoken_(std::move(spoken)), env_(env), noVoice_(std::move(noVoice)) {
    setObjectName(QStringLiteral("inWords"));
    const Theme& theme = env.colors();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(new Hairline(false, theme));
    QLabel* heading =
        styledLabel(QStringLiteral("IN WORDS"), Fonts::system(10, QFont::DemiBold), theme, &Theme::stone);
    QFont headingFont = heading->font();
    headingFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    heading->setFont(headingFont);
    column->addWidget(heading);

    auto* rows = new QWidget;
    rows->setAccessibleName(QStringLiteral("Description of this object"));
    list_ = new QVBoxLayout(rows);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(4);
    // Needs list_ from just above, since the rows are added to that layout.
    showSentences();
    column->addWidget(rows);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    speak_ = new SheetButton(QStringLiteral("Speak"), false, theme);
    speak_->setObjectName(QStringLiteral("inWordsSpeak"));
    connect(speak_, &QPushButton::clicked, this, [this] { toggleSpeech(); });
    buttons->addWidget(speak_);
    copy_ = new SheetButton(QStringLiteral("Copy"), false, theme);
    connect(copy_, &QPushButton::clicked, this, [this] { copy(); });
    Tooltip::attach(
        copy_,
        QStringLiteral("Copy it as one paragraph — for a catalogue record, or as the alt text of a "
                       "published image"),
        env.isSnapshot);
    buttons->addWidget(copy_);
    buttons->addStretch(1);
    column->addLayout(buttons);
    Tooltip::attach(heading, explanation, env.isSnapshot);
    Tooltip::attach(this, explanation, env.isSnapshot);

    // The voice says nothing when it ends, so the button looks while it speaks.
    watch_ = new QTimer(this);
    watch_->setInterval(200);
    // The first look that finds the voice silent also stops the timer through setSpeaking, so the
    // button goes back to "Speak" within about 200 ms of the end.
    connect(watch_, &QTimer::timeout, this, [this] {
        if (!Speech::isSpeaking())
            setSpeaking(false);
    });
}

void InWordsPanel::setDescription(ObjectDescription spoken) {
    spoken_ = std::move(spoken);
    showSentences();
}

// Matches the number of rows to the sentences, then sets every text by position. Going from five
// sentences to three deletes the last two rows and relabels the others, which keep their widgets.
void InWordsPanel::showSentences() {
    const Theme& theme = env_.colors();
    const size_t wanted = size_t(spoken_.sentences.size());
    while (rows_.size() > wanted) {
        // Deleting the row takes its label and layout with it, as they are its children, so the
        // pair holding the label's pointer has to go at the same time.
        delete rows_.back().first;
        rows_.pop_back();
    }
    while (rows_.size() < wanted) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        line->addWidget(styledLabel(QStringLiteral("•"), Fonts::system(12), theme, &Theme::stone), 0,
                        Qt::AlignTop);
        QLabel* text = styledLabel(QString(), Fonts::system(12), theme, &Theme::ink);
        text->setObjectName(QStringLiteral("inWordsSentence"));
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        line->addWidget(text, 1);
        list_->addWidget(row);
        rows_.emplace_back(row, text);
    }
    for (size_t i = 0; i < rows_.size(); ++i)
        rows_[i].second->setText(spoken_.sentences[qsizetype(i)]);
}

InWordsPanel::~InWordsPanel() {
    // Without the check, closing this panel would also cut off a voice it had not started.
    if (speaking_)
        Speech::stop();
}

void InWordsPanel::toggleSpeech() {
    if (speaking_) {
        Speech::stop();
        setSpeaking(false);
        return;
    }
    if (!Speech::speak(spoken_.text)) {
        // noVoice_ may be left empty, and calling an empty std::function throws. The button keeps
        // saying "Speak", as nothing was started.
        if (noVoice_)
            noVoice_();
        return;
    }
    setSpeaking(true);
}

void InWordsPanel::copy() const {
    QGuiApplication::clipboard()->setText(spoken_.text);
}

void InWordsPanel::setSpeaking(bool speaking) {
    speaking_ = speaking;
    speak_->setText(speaking ? QStringLiteral("Stop") : QStringLiteral("Speak"));
    if (speaking)
        watch_->start();
    else
        watch_->stop();
}

} // namespace tessarin
