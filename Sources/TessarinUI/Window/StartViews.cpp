/*
 * Builds two centred pages, one that follows a library move and one that gives a message with a
 * folder button, and turns byte counts into text. Both pages fill themselves with the theme's
 * ground colour and take their labels from the same helper. MoveProgress begins with a busy bar
 * and hidden counts, and setProgress() switches between that state and a measured one in either
 * direction. Neither page keeps its texts in separate fields: the getters read them back from the
 * labels, so what they return is what was last set there.
 */
#include "TessarinUI/Window/StartViews.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Settings/LibraryChooser.h"

#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessarin {

namespace {

// The colour is passed as a pointer to a Theme member, not as a QColor, so restylePalette() is
// told which theme entry to use and not just its present value.
QLabel* label(const QString& text, int size, const Theme& theme, QColor Theme::*color, QWidget* parent,
              QFont::Weight weight = QFont::Normal) {
    auto* item = new QLabel(text, parent);
    item->setFont(Fonts::system(size, weight));
    restylePalette(item, QPalette::WindowText, theme, color);
    item->setWordWrap(true);
    return item;
}

void paintGround(QWidget* view, const Theme& theme) {
    view->setAutoFillBackground(true);
    restylePalette(view, QPalette::Window, theme, &Theme::ground);
}

} // namespace

// Divides by 1000 until the value drops below 1000 or PB is reached, so the largest qint64 still
// gives "9223 PB". KB and values from 100 up get no decimal, the others get one: 12345 gives "12
// KB", 1234567 gives "1.2 MB", 123456789 gives "123 MB". The C locale keeps the point as decimal
// sign on every system.
QString byteCountText(qint64 bytes) {
    if (bytes < 1000)
        return QString::number(bytes) + (bytes == 1 ? " byte" : " bytes");
    const char* units[] = {"KB", "MB", "GB", "TB", "PB"};
    double value = double(bytes);
    // Stays -1 only below 1000, which has already returned, so the index into the units is at
    // least 0 when it is used.
    int unit = -1;
    while (value >= 1000 && unit < 4) {
        value /= 1000;
        ++unit;
    }
    const int decimals = unit == 0 || value >= 100 ? 0 : 1;
    return QLocale::c().toString(value, 'f', decimals) + ' ' + QLatin1String(units[unit]);
}

MoveProgress::MoveProgress(const QString& from, const QString& to, const ViewEnv& env, QWidget* parent)
    : QWidget(parent) {
    const Theme& theme = env.colors();
    paintGround(this, theme);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(40, 40, 40, 40);
    auto* column = new QWidget(this);
    column->setMaximumWidth(460);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    stack->addWidget(
        label(QStringLiteral("Moving the library"), 15, theme, &Theme::ink, column, QFont::DemiBold));
    stack->addWidget(label("From " + from + "\nto " + to, 12, theme, &Theme::muted, column));
    bar_ = new QProgressBar(column);
    // Equal minimum and maximum make QProgressBar show a busy indicator; isIndeterminate()
    // recognises the state by the maximum of 0.
    bar_->setRange(0, 0);
    bar_->setTextVisible(false);
    stack->addWidget(bar_);
    counts_ = label(QString(), 12, theme, &Theme::muted, column);
    counts_->setVisible(false);
    stack->addWidget(counts_);
    stack->addWidget(
        label(QStringLiteral("Keep TESSARIN open until it is done. If it is stopped, the move starts "
                             "again at the next launch and the library stays where it was until then."),
              12, theme, &Theme::muted, column));
    outer->addWidget(column, 0, Qt::AlignCenter);
}

void MoveProgress::setProgress(qint64 done, qint64 total) {
    // A total of zero or less counts as unknown. Returning here also keeps the division below from
    // dividing by zero.
    if (total < 1) {
        bar_->setRange(0, 0);
        counts_->setVisible(false);
        counts_->clear();
        return;
    }
    // The bar counts in thousandths, so that sizes beyond an int still fit.
    bar_->setRange(0, 1000);
    // Capping done at the total keeps the bar from passing its end: 1.5 GB of 3 GB sets 500, and 4
    // GB of 3 GB sets 1000. The counts text below uses the uncapped number.
    bar_->setValue(int(double(std::min(done, total)) / double(total) * 1000));
    counts_->setText(byteCountText(done) + " of " + byteCountText(total));
    counts_->setVisible(true);
}

QString MoveProgress::countsText() const {
    return counts_->text();
}

bool MoveProgress::isIndeterminate() const {
    return bar_->maximum() == 0;
}

Failure::Failure(const QString& message, const ViewEnv& env, QWidget* parent) : QWidget(parent) {
    const Theme& theme = env.colors();
    paintGround(this, theme);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(40, 40, 40, 40);
    auto* column = new QWidget(this);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    message_ = label(message, 13, theme, &Theme::ink, column);
    message_->setAlignment(Qt::AlignCenter);
    stack->addWidget(message_, 0, Qt::AlignHCenter);
    auto* choose = new QPushButton(QStringLiteral("Choose a Library Folder…"), column);
    stack->addWidget(choose, 0, Qt::AlignHCenter);
    chooserSays_ = label(QString(), 12, theme, &Theme::muted, column);
    chooserSays_->setAlignment(Qt::AlignCenter);
    chooserSays_->setVisible(false);
    stack->addWidget(chooserSays_, 0, Qt::AlignHCenter);
    outer->addWidget(column, 0, Qt::AlignCenter);
    // A value from the chooser is shown as its sentence; no value empties and hides the line, so a
    // sentence from an earlier attempt does not linger.
    connect(choose, &QPushButton::clicked, this, [this] {
        const auto says = LibraryChooser::chooseExisting(this);
        chooserSays_->setText(says.value_or(QString()));
        chooserSays_->setVisible(says.has_value());
    });
}

QString Failure::message() const {
    return message_->text();
}

QString Failure::chooserSays() const {
    return chooserSays_->text();
}

} // namespace tessarin
