#pragma once

#include "TessarinUI/Kit/CentreCardLayer.h"

namespace tessarin {

class AppModel;
class TrashOriginalsAsk;

// The originals question as the window's centre card: over the whole window, under the sheets.
// A click beside the card and Escape keep the files.
class TrashAskOverlay : public CentreCardLayer {
public:
    TrashAskOverlay(AppModel& model, int objects, int files, const ViewEnv& env, QWidget* window);

    TrashOriginalsAsk* question() const { return question_; }
    // Gives the keys to the question, where Escape keeps the files.
    void takeKeys();

protected:
    void backdropClicked() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    TrashOriginalsAsk* question_;
};

} // namespace tessarin
