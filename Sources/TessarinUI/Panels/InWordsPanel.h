#pragma once

#include "TessarinCore/Text/Describe.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace tessarin {

// An object's description in plain sentences, one bulleted row each, copied as one paragraph or
// read aloud by this computer's own voice.
class InWordsPanel : public QWidget {
public:
    static inline const QString explanation = QStringLiteral(
        "Built from what has been measured and recorded — the scale, the cut-out, the colours read "
        "off the object, the fields filled in. Nothing here is a guess about what the object is.");

    // `noVoice` runs when the text cannot be read aloud.
    InWordsPanel(ObjectDescription spoken, const ViewEnv& env, std::function<void()> noVoice = {},
                 QWidget* parent = nullptr);
    // A voice still reading these words stops with the panel that can stop it.
    ~InWordsPanel() override;

    const ObjectDescription& description() const { return spoken_; }
    // Shows newer words in place, row by row. A voice reading the earlier words goes on to their
    // end or until stopped; the next "Speak" reads the new ones.
    void setDescription(ObjectDescription spoken);

    bool speaking() const { return speaking_; }
    // Speaks the description, or stops the voice while it speaks.
    void toggleSpeech();
    // Puts the sentences on the clipboard as one paragraph.
    void copy() const;
    QPushButton* speakButton() const { return speak_; }
    QPushButton* copyButton() const { return copy_; }

private:
    void setSpeaking(bool speaking);

    void showSentences();

    ObjectDescription spoken_;
    ViewEnv env_;
    std::function<void()> noVoice_;
    // One row per sentence, by position: the row's widget and its sentence's label.
    QVBoxLayout* list_;
    std::vector<std::pair<QWidget*, QLabel*>> rows_;
    bool speaking_ = false;
    QPushButton* speak_;
    QPushButton* copy_;
    QTimer* watch_;
};

} // namespace tessarin
