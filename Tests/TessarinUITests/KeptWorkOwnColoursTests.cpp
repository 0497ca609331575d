// The colours a view sets on its own widgets — a label's ink, a drawn button's ink, a symbol drawn
// into an icon or a picture — take the theme switched to on the same widgets. Each place is reached
// as the user reaches it and the theme switched with the View menu's keys on the shown window.
#include "KeptWorkArchiveSignIn.h"
#include "KeptWorkFixture.h"
#include "KeptWorkListASupport.h"
#include "KeptWorkThemeSwitch.h"
#include "TessarinCatalog/Archive/ArchivePushLog.h"
#include "TessarinCatalog/Archive/ArchiveSync.h"
#include "TessarinCatalog/CustomFields/CustomFields.h"
#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCore/Metadata/Metadata.h"
#include "TessarinUI/Capture/CaptureSittingColumn.h"
#include "TessarinUI/Kit/Controls.h"
#include "TessarinUI/Kit/IconToggle.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"
#include "TessarinUI/Model/Edit/EditTab.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Settings/SettingsView.h"
#include "TessarinUI/Shared/ToolbarControls.h"
#include "TessarinUI/Sort/SortToolbar.h"
#include "TessarinUI/Sort/SortView.h"
#include "TessarinUI/Sort/SyncButton.h"
#include "TessarinUI/Sort/ViewControls.h"
#include "TessarinUI/Window/Header.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <functional>

using namespace tessarin;

namespace keptowncolours {

// How a place's colour is read off its widget, as it is drawn.
enum class Drawn {
    text,   // a label's text
    alone,  // the widget drawn on a clear ground: its symbol and title
    icon,   // the button's icon
    picture // the label's picture
};

class KeptWorkOwnColours : public test::KeptWorkFixture {
public:
    // Three objects: the first on loan and overdue since long ago, all three sent to the archive and
    // changed here since; a photograph of a bowl without a board; a custom field in the library.
    void SetUp() override {
        root = pinnedLibrary();
        ids = test::addObjects(root, {"sherd-1.jpg", "sherd-2.jpg", "sherd-3.jpg"});
        auto library = TessarinLibrary::open(root, false);
        const Catalog& catalog = library->catalog();
        setMetadata(catalog, ids[0], QStringLiteral("loan_status"), Metadata::loanOnLoan());
        setMetadata(catalog, ids[0], QStringLiteral("loan_end"), QStringLiteral("2001-05-01"));
        setMetadata(catalog, ids[0], QStringLiteral("old_site"), QStringLiteral("Sandby"));
        addCustomField(catalog, QStringLiteral("Context"), FieldType::text, {});
        photographed = test::importPicture(*library, folder.path(), QStringLiteral("bowl.png"),
                                           test::objectOnGround(600, 400, QRect(180, 110, 240, 180)));
        for (const qint64 id : ids) {
            logArchivePush(*library, id, "obj-" + QString::number(id), "sha", false);
            recordArchiveSync(*library, id, {allArchiveSyncParts().begin(), allArchiveSyncParts().end()},
                              std::nullopt, std::nullopt, std::nullopt);
            setMetadata(catalog, id, QStringLiteral("title"), QStringLiteral("changed here"));
        }
    }
    void TearDown() override {
        if (window)
            window->setThemeName(QStringLiteral("light"));
    }

    // The Sort step's toolbar.
    SortToolbar* sortToolbar() {
        window->activateWindow();
        test::waitUntil([&] { return window->isActiveWindow(); }, 2000);
        clickStep(QStringLiteral("Sort"));
        EXPECT_TRUE(
            test::waitUntil([&] { return dynamic_cast<SortView*>(content().stepView()) != nullptr; }));
        return static_cast<SortView*>(content().stepView())->toolbar();
    }

    // The Sort toolbar's view switches, turned to the clean view at scale by their buttons.
    ViewControls* atScaleControls() {
        ViewControls* views = sortToolbar()->viewControls();
        if (!views->airReset()->isVisible()) {
            test::clickInView(views->cleanToggle());
            test::clickInView(views->atScaleToggle());
            test::settle(80);
        }
        return views;
    }

    // The Capture step's sitting column, the false colours shown by their button.
    CaptureSittingColumn* sittingColumn() {
        clickStep(QStringLiteral("Capture"));
        CaptureSittingColumn* column = nullptr;
        EXPECT_TRUE(test::waitUntil([&] {
            column =
                content().stepView() ? content().stepView()->findChild<CaptureSittingColumn*>() : nullptr;
            return column && column->isVisible();
        }));
        auto* legend = column->findChild<QWidget*>(QStringLiteral("zoneLegend"));
        if (!legend->isVisible())
            for (QAbstractButton* tool : column->findChildren<QAbstractButton*>())
                if (tool->text() == "False colour")
                    test::clickInView(tool);
        EXPECT_TRUE(test::waitUntil([&] { return legend->isVisible(); }))
            << "the click shows the false colours";
        return column;
    }

    QWidget& recordTab() { return openInEdit(ids[0], EditTab::record); }

    // The Measure tab of the bowl, its board refused after a click on "Detect board".
    QWidget* boardRefusal() {
        QWidget& tab = openInEdit(photographed, EditTab::measure);
        const auto refusal = [&tab]() -> QLabel* {
            for (QLabel* label : tab.findChildren<QLabel*>())
                if (label->isVisible() && label->text().startsWith("Not metric — the board did not pass"))
                    return label;
            return nullptr;
        };
        if (!refusal()) {
            EXPECT_TRUE(
                test::waitUntil([&] { return !model().part<MeasureModel>().measure().detecting; }, 20000));
            auto* detect = tab.findChild<QAbstractButton*>(QStringLiteral("detectBoard"));
            EXPECT_NE(detect, nullptr);
            test::clickInView(detect);
        }
        EXPECT_TRUE(test::waitUntil([&] { return refusal() != nullptr; }, 20000)) << "the board is refused";
        return refusal();
    }

    // The canvas stage of a new canvas, as its creation opens it.
    QWidget* canvasBackButton() {
        model().part<CanvasModel>().createCanvas(QStringLiteral("Plate 1"), {ids[0]});
        QAbstractButton* back = nullptr;
        EXPECT_TRUE(test::waitUntil([&] {
            back = window->findChild<QAbstractButton*>(QStringLiteral("canvas-back"));
            return back && back->isVisible();
        }));
        return back;
    }

    // The Export step writing TIFF pictures, sealed for the signed-in archive.
    QWidget* sealedTiffNote() {
        clickStep(QStringLiteral("Export"));
        model().part<ExportModel>().setExportTarget(ExportTarget::imageTiff);
        return windowText(QStringLiteral("A sealed TIFF needs a lenient reader"));
    }

    // The metadata sheet of a collection, as its sidebar row's menu opens it.
    QWidget* collectionMetaText(const QString& words) {
        if (!model().part<WindowState>().metaFolder()) {
            const QString name = QStringLiteral("Trench 4");
            const qint64 folder = createFolder(model().library().catalog(), name, std::nullopt);
            model().part<WindowState>().setMetaFolder(FolderRef{folder, name});
        }
        return windowText(words);
    }

    // The sheet of a new condition entry for the first object, as its record opens it.
    QWidget* procedureText(const QString& words) {
        if (!model().part<WindowState>().procedureForm()) {
            model().part<WindowState>().closeSheets();
            model().part<WindowState>().setProcedureForm(ProcedureForm{"condition", {ids[0]}, std::nullopt});
        }
        return windowText(words);
    }

    // The first shown label of the window whose text starts with `words`, once it shows.
    QLabel* windowText(const QString& words) {
        QLabel* found = nullptr;
        EXPECT_TRUE(test::waitUntil([&] {
            for (QLabel* label : window->findChildren<QLabel*>())
                if (label->isVisible() && label->text().startsWith(words))
                    return (found = label) != nullptr;
            return false;
        })) << words.toStdString();
        return found;
    }

    // The Account pane of the settings, signed in.
    SettingsView& accountPane() { return test::settingsOn(*window, SettingsPane::account); }

    void clickStep(const QString& title) {
        for (QAbstractButton* step : content().header()->findChildren<QAbstractButton*>())
            if (step->isVisible() && step->text() == title) {
                test::clickInView(step);
                test::settle(80);
                return;
            }
        ADD_FAILURE() << "no step button " << title.toStdString();
    }

    // The theme switched with the View menu's keys, pressed on the shown main window.
    void switchTheme(const char* name) {
        window->activateWindow();
        test::waitUntil([&] { return window->isActiveWindow(); }, 2000);
        test::switchThemeWithKeys(*window, name);
        test::settle(80);
    }

    // The colour the place shows now.
    static QColor shownColor(QWidget* widget, Drawn drawn) {
        switch (drawn) {
        case Drawn::text:
            widget->ensurePolished();
            return widget->palette().color(QPalette::WindowText);
        case Drawn::alone: {
            QPixmap drawnAlone(widget->size() * widget->devicePixelRatioF());
            drawnAlone.setDevicePixelRatio(widget->devicePixelRatioF());
            drawnAlone.fill(Qt::transparent);
            widget->render(&drawnAlone, QPoint(), QRegion(), QWidget::DrawChildren);
            return test::symbolColor(drawnAlone).value_or(QColor());
        }
        case Drawn::icon: {
            auto* button = static_cast<QAbstractButton*>(widget);
            return test::symbolColor(button->icon().pixmap(button->iconSize())).value_or(QColor());
        }
        case Drawn::picture:
            return test::symbolColor(static_cast<QLabel*>(widget)->pixmap()).value_or(QColor());
        }
        return {};
    }

    QString root;
    std::vector<qint64> ids;
    qint64 photographed = 0;
    test::ArchiveStub stub;
    // The screens of the dark theme, one per place.
    int screens = 0;
};

// The shown label in `in` whose object name is `name`.
QLabel* namedLabel(QWidget* in, const QString& name) {
    for (QLabel* label : in->findChildren<QLabel*>(name))
        if (label->isVisible())
            return label;
    return nullptr;
}

struct OwnColour {
    const char* place;
    // Reaches the view as the user does and answers the widget that shows the colour.
    std::function<QWidget*(KeptWorkOwnColours&)> reach;
    QColor Theme::*role;
    Drawn drawn;
};

} // namespace keptowncolours

using namespace keptowncolours;

TEST_F(KeptWorkOwnColours, EachColourAViewSetsItselfTakesTheNewThemeOnTheSameWidget) {
    ASSERT_NO_FATAL_FAILURE(openWindow({1400, 900}));
    ASSERT_NO_FATAL_FAILURE(test::signInToTheStandIn(stub, model()));
    model().part<ArchiveModel>().loadArchiveStatesNow();
    test::settle(80);

    const auto sitting = [](const char* name) {
        return [name](KeptWorkOwnColours& t) { return namedLabel(t.sittingColumn(), name); };
    };
    const auto inRecord = [](auto find) {
        return [find](KeptWorkOwnColours& t) -> QWidget* { return find(t.recordTab()); };
    };
    const auto meta = [](const char* words) {
        return [words](KeptWorkOwnColours& t) { return t.collectionMetaText(QString::fromUtf8(words)); };
    };
    const auto procedure = [](const char* words) {
        return [words](KeptWorkOwnColours& t) { return t.procedureText(QString::fromUtf8(words)); };
    };
    // In order: Sort's buttons are read as Sort opens, before its view is changed for the spacing.
    const OwnColour places[] = {
        {"the sitting's status line", sitting("statusLine"), &Theme::ink, Drawn::text},
        {"the sitting's footnote", sitting("footnote"), &Theme::stone, Drawn::text},
        {"a readiness light's title", sitting("lightTitle"), &Theme::ink, Drawn::text},
        {"a readiness light's lamp, not yet known with no phone",
         [](KeptWorkOwnColours& t) -> QWidget* {
             QWidget* sharp = t.sittingColumn()->findChild<QWidget*>(QStringLiteral("light-sharp"));
             return sharp ? sharp->findChild<QLabel*>(QStringLiteral("lamp")) : nullptr;
         },
         &Theme::lineStrong, Drawn::picture},
        {"a false-colour zone's name",
         [](KeptWorkOwnColours& t) -> QWidget* {
             QWidget* legend = t.sittingColumn()->findChild<QWidget*>(QStringLiteral("zoneLegend"));
             for (QLabel* name : legend->findChildren<QLabel*>())
                 if (!name->text().isEmpty())
                     return name;
             return nullptr;
         },
         &Theme::ink, Drawn::text},
        {"Sort's reset button, Sort as it opens",
         [](KeptWorkOwnColours& t) -> QWidget* { return t.sortToolbar()->resetButton(); }, &Theme::stone,
         Drawn::alone},
        {"Sort's reverse button, not reversed",
         [](KeptWorkOwnColours& t) -> QWidget* { return t.sortToolbar()->reverseButton(); }, &Theme::muted,
         Drawn::alone},
        {"Sort's sync button",
         [](KeptWorkOwnColours& t) -> QWidget* {
             ToolbarButton* sync = t.sortToolbar()->syncButton()->button();
             return sync->isVisible() ? sync : nullptr;
         },
         &Theme::ink, Drawn::alone},
        {"the at-scale view's spacing reset, at the default spacing",
         [](KeptWorkOwnColours& t) -> QWidget* { return t.atScaleControls()->airReset(); }, &Theme::stone,
         Drawn::alone},
        {"the record's EXIF button",
         inRecord([](QWidget& tab) { return tab.findChild<QPushButton*>(QStringLiteral("exifButton")); }),
         &Theme::ink, Drawn::icon},
        {"the record's values from other themes",
         inRecord([](QWidget& tab) { return tab.findChild<QPushButton*>(QStringLiteral("otherThemes")); }),
         &Theme::ink, Drawn::icon},
        {"a custom field's menu", inRecord([](QWidget& tab) -> QWidget* {
             for (QToolButton* more : tab.findChildren<QToolButton*>())
                 if (more->objectName().startsWith("customMenu:"))
                     return more;
             return nullptr;
         }),
         &Theme::stone, Drawn::icon},
        {"the loan's due warning", inRecord([](QWidget& tab) -> QWidget* {
             for (QLabel* label : tab.findChildren<QLabel*>())
                 if (label->isVisible() && label->text().startsWith("This loan is due back"))
                     return label;
             return nullptr;
         }),
         &Theme::alert, Drawn::text},
        {"the Measure tab's board refusal", [](KeptWorkOwnColours& t) { return t.boardRefusal(); },
         &Theme::alert, Drawn::text},
        {"the account's initials",
         [](KeptWorkOwnColours& t) -> QWidget* {
             return t.accountPane().findChild<QLabel*>(QStringLiteral("accountAvatar"));
         },
         &Theme::ink, Drawn::picture},
        {"the canvas stage's back button", [](KeptWorkOwnColours& t) { return t.canvasBackButton(); },
         &Theme::muted, Drawn::alone},
        {"the export's note on sealed TIFF", [](KeptWorkOwnColours& t) { return t.sealedTiffNote(); },
         &Theme::stone, Drawn::text},
        {"the collection metadata's title", meta("Collection metadata — Trench 4"), &Theme::ink, Drawn::text},
        {"the collection metadata's introduction", meta("Describes the collection itself"), &Theme::stone,
         Drawn::text},
        {"a collection metadata field's label", meta("Holding institution"), &Theme::muted, Drawn::text},
        {"the collection metadata's preset title", meta("Metadata preset"), &Theme::ink, Drawn::text},
        {"the procedure sheet's title", procedure("Condition"), &Theme::ink, Drawn::text},
        {"the procedure sheet's summary", procedure("The object's state when examined"), &Theme::muted,
         Drawn::text},
        {"a procedure field's label", procedure("Date *"), &Theme::muted, Drawn::text},
    };

    for (const OwnColour& each : places) {
        SCOPED_TRACE(each.place);
        const QPointer<QWidget> shown = each.reach(*this);
        ASSERT_FALSE(shown.isNull()) << "the place shows";
        ASSERT_TRUE(test::nearColor(shownColor(shown, each.drawn), Theme::light().*each.role))
            << "before the switch " << shownColor(shown, each.drawn).name().toStdString();
        for (const char* name : {"dark", "light"}) {
            SCOPED_TRACE(name);
            ASSERT_NO_FATAL_FAILURE(switchTheme(name));
            ASSERT_FALSE(shown.isNull()) << "the widget was made again";
            const QColor wanted = Theme::named(name).*each.role;
            const QColor color = shownColor(shown, each.drawn);
            EXPECT_TRUE(test::nearColor(color, wanted))
                << color.name().toStdString() << " for " << wanted.name().toStdString();
            if (std::string(name) == "dark")
                EXPECT_TRUE(shown->window()->grab().save(
                    test::outputDir("screens") + QStringLiteral("/own-colours-dark-%1.png").arg(++screens)));
        }
    }
}
