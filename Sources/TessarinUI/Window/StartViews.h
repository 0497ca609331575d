#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace tessarin {

struct ViewEnv;

// What the main window shows while a library move queued in an earlier run is carried out.
class MoveProgress : public QWidget {
public:
    MoveProgress(const QString& from, const QString& to, const ViewEnv& env, QWidget* parent = nullptr);
    void setProgress(qint64 done, qint64 total);
    // The counts line under the bar ("1.2 MB of 3.4 MB"); empty until the total is known.
    QString countsText() const;
    bool isIndeterminate() const;

private:
    QProgressBar* bar_;
    QLabel* counts_;
};

// Why no library is open, with a way to choose another library folder.
class Failure : public QWidget {
public:
    Failure(const QString& message, const ViewEnv& env, QWidget* parent = nullptr);
    QString message() const;
    // The sentence the chooser returned, shown under the button; empty when none.
    QString chooserSays() const;

private:
    QLabel* message_;
    QLabel* chooserSays_;
};

// A byte count as files are counted: "0 bytes", "12 KB", "3.4 MB" (decimal units).
QString byteCountText(qint64 bytes);

} // namespace tessarin
