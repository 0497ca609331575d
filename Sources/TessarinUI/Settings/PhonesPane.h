#pragma once

#include <QWidget>

class QVBoxLayout;

namespace tessarin {

class AppModel;
struct Theme;

// The phones paired with this computer for capture, each forgotten on its own or all at once; a
// forgotten phone has to be paired again with a code. The list and the forgetting are the model's.
class PhonesSection : public QWidget {
public:
    PhonesSection(AppModel& model, const Theme& theme, QWidget* parent = nullptr);

    // Forgets every phone once the user agrees.
    void confirmForgetAll();

private:
    void rebuild();

    AppModel& model_;
    const Theme& theme_;
    QVBoxLayout* column_;
    QWidget* content_ = nullptr;
};

} // namespace tessarin
