#pragma once

#include "TessarinCatalog/ObjectFacts/ObjectDetails.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>

class QVBoxLayout;

namespace tessarin {

class AppModel;
struct PrintSize;

// The Info tab of the edit panel: what a master photograph should be and how this one stands, the
// capture principles, its size on paper at a chosen resolution, its sharpness and its assessment.
class EditInfoTab : public QWidget {
public:
    EditInfoTab(AppModel& model, qint64 objectId, const ObjectDetails& details, bool isMetric,
                const ViewEnv& env, QWidget* parent = nullptr);
    void refresh();
    // The checklist and capture-principle rows as "label" texts, in order.
    QStringList checkTexts() const;
    // "210.0 × 148.5 mm".
    static QString sizePair(double first, double second);
    // The lines of the printable section for a print size: label and value.
    static std::vector<std::pair<QString, QString>> printRows(const PrintSize& size);

private:
    void addChecklist();
    void addPrintable();
    AppModel& model_;
    qint64 id_;
    ObjectDetails details_;
    bool isMetric_;
    ViewEnv env_;
    QVBoxLayout* column_;
};

} // namespace tessarin
