#pragma once

#include "TessarinCatalog/Objects/FragmentGroups.h"

#include <QWidget>
#include <functional>
#include <set>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;

namespace tessarin {

class AppModel;

// A search for another object of the library to link with: the matches of the typed text, without
// the object itself and the ones left out, or "No matches"; choosing one hands it to `pick`.
class LinkSearch : public QWidget {
public:
    LinkSearch(AppModel& model, qint64 id, const QString& placeholder, std::set<qint64> leaveOut,
               std::function<void(const LinkTarget&)> pick, QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    const std::vector<LinkTarget>& matches() const { return matches_; }
    bool showsNoMatches() const;
    void choose(int index);

private:
    void search(const QString& text);

    AppModel& model_;
    qint64 id_;
    std::set<qint64> leaveOut_;
    std::function<void(const LinkTarget&)> pick_;
    QLineEdit* field_;
    QListWidget* list_;
    QLabel* none_;
    std::vector<LinkTarget> matches_;
};

} // namespace tessarin
