#pragma once

#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <functional>

class QLabel;

namespace tessarin {

class ImportProgressBar;
class SheetButton;

// The card over the window while photographs are imported: how far the run has got, the file in
// hand, the counts, and the button that asks the run to stop after the current file.
class ImportProgressCard : public QWidget {
public:
    ImportProgressCard(const ImportProgress& progress, bool stopping, std::function<void()> cancel,
                       const ViewEnv& env, QWidget* parent = nullptr);
    // Sets the card to how far the run has got now.
    void setProgress(const ImportProgress& progress, bool stopping);

    // The percentage shown beside the title, none while scanning or with nothing to do.
    static std::optional<QString> percentText(const ImportProgress& progress);
    // The texts of the counts row, in order, each with its colour.
    static std::vector<std::pair<QString, QColor>> counts(const ImportProgress& progress, const Theme& theme);

    SheetButton* stopButton() const { return stop_; }

private:
    // Shows the progress last set, in the theme's colours of now.
    void showProgress();

    const Theme& theme_;
    ImportProgress progress_;
    bool stopping_ = false;
    QLabel* title_;
    QLabel* percent_;
    ImportProgressBar* bar_;
    QLabel* files_;
    QLabel* current_;
    QWidget* counts_;
    // The counts row's labels, as many as the most counts shown at once.
    std::vector<QLabel*> countLabels_;
    QLabel* hint_;
    SheetButton* stop_ = nullptr;
};

// The 6 px capsule bar of the card: the filled part from the leading edge.
class ImportProgressBar : public QWidget {
public:
    ImportProgressBar(double fraction, const Theme& theme, QWidget* parent = nullptr);
    double fraction() const { return fraction_; }
    void setFraction(double fraction);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double fraction_;
    const Theme& theme_;
};

} // namespace tessarin
