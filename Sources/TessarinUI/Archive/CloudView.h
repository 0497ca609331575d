#pragma once

#include "TessarinUI/Kit/Lightbox.h"

#include <QPixmap>
#include <QWidget>
#include <map>

class QLabel;
class QNetworkAccessManager;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace tessarin {

class AppModel;
class FlowLayout;
class OncePerTurn;
class SearchBox;
class SheetButton;
struct Theme;
struct ViewEnv;

// The archive browser: the organisation's archive objects as a grid of cards with a search, further
// pages on request, and on each card the bringing down of the object or the opening of the copy the
// library already holds. All its state but the search text lives in the model.
class CloudView : public QWidget {
    Q_OBJECT
public:
    static constexpr int searchPauseMs = 300;

    CloudView(AppModel& model, const ViewEnv& env, LightboxClose close, QWidget* parent = nullptr);
    SearchBox* searchBox() const { return search_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void rebuildCards();
    QWidget* card(std::size_t index);
    void load();
    void fetchThumb(const QString& address);

    AppModel& model_;
    const Theme& theme_;
    LightboxClose close_;
    OncePerTurn* refreshSoon_ = nullptr;
    QTimer* searchPause_ = nullptr;
    QNetworkAccessManager* network_ = nullptr;
    std::map<QString, QPixmap> thumbs_;
    bool loadedOnce_ = false;

    QLabel* words_ = nullptr;
    SearchBox* search_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* grid_ = nullptr;
    FlowLayout* cards_ = nullptr;
    SheetButton* more_ = nullptr;
    QWidget* empty_ = nullptr;
    QLabel* emptyText_ = nullptr;
    QLabel* footProblem_ = nullptr;
};

} // namespace tessarin
