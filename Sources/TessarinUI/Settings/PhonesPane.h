#pragma once

#include "TessarinUI/Shared/KeyedRows.h"

#include <QWidget>

class QLabel;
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
    void update();
    QWidget* phoneRow(const QString& id);

    AppModel& model_;
    const Theme& theme_;
    QWidget* list_;
    QVBoxLayout* rows_;
    KeyedRows phones_;
    QLabel* none_;
};

} // namespace tessarin
