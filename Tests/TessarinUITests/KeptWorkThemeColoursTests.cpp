// A theme switch recolours the texts and grounds of sheets, lightboxes, start views and thumbnail
// squares on the widgets that stand: each is reached in the shown window, the theme is switched with
// the View menu's keys, and the same widget then shows the new theme's colour.
#include "KeptWorkFixture.h"
#include "KeptWorkMapSupport.h"
#include "KeptWorkThemeSwitch.h"
#include "PoolGate.h"
#include "TessarinCatalog/ObjectParts/Attachments.h"
#include "TessarinCatalog/Places/PlaceEdits.h"
#include "TessarinUI/Archive/CloudView.h"
#include "TessarinUI/Menus/LabelPrinting.h"
#include "TessarinUI/Menus/PlaceLabelSheet.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/ObjectTab/AttachmentsView.h"
#include "TessarinUI/Places/PlaceSharingView.h"
#include "TessarinUI/RecordTab/AddCustomFieldSheet.h"
#include "TessarinUI/RecordTab/ExifLightbox.h"
#include "TessarinUI/Shared/Thumbnail.h"
#include "TessarinUI/Window/StartViews.h"

#include <QFile>
#include <QPointer>
#include <optional>

using namespace tessarin;

namespace {

// Declared ahead because each row points to a member function of the fixture, while the fixture in
// turn takes the row as its test parameter.
class KeptWorkThemeColours;

// One view: how the user reaches the widget that shows the colour, how the colour is seen on it, and
// which colour of a theme it should be.
struct ThemeColourRow {
    // Becomes the last part of the test's name, so it must be unique among the rows and hold only
    // letters, digits and underscores.
    const char* name;
    // Gives null when the view could not be reached, which the test reports before it looks at a
    // colour.
    QWidget* (KeptWorkThemeColours::*reach)();
    QColor (*seen)(QWidget*);
    // Takes the theme as an argument, so the same row yields the expected colour for the light
    // start and for both switches.
    QColor (*expected)(const Theme&);
};

// The colour of a text's glyphs, as drawn on nothing.
QColor glyphColour(QWidget* widget) {
    QPixmap drawn(widget->size());
    drawn.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground leaves the window's ground out of the picture;
    // otherwise the ground would fill the transparent pixels between the glyphs and could be taken
    // for the text's colour.
    widget->render(&drawn, {}, {}, QWidget::DrawChildren);
    return test::symbolColor(drawn).value_or(QColor());
}

// The ground of a square at its top middle, above a landscape picture fitted into it.
QColor topGround(QWidget* widget) {
    return widget->grab().toImage().pixelColor(widget->width() / 2, 1);
}

// The ground of a square at its left middle, beside the placeholder it shows.
QColor leftGround(QWidget* widget) {
    return widget->grab().toImage().pixelColor(2, widget->height() / 2);
}

// A row's own ground, at its corner, as drawn on nothing.
QColor rowGround(QWidget* widget) {
    QPixmap drawn(widget->size());
    drawn.fill(Qt::transparent);
    // A translucent ground must be read on transparent pixels. grab() would blend it with what
    // lies behind, and its own alpha would be lost.
    widget->render(&drawn, {}, {}, QWidget::DrawChildren);
    return drawn.toImage().pixelColor(1, 1);
}

QColor themeInk(const Theme& theme) {
    return theme.ink;
}

QColor themeGround(const Theme& theme) {
    return theme.ground;
}

QColor themeSunken(const Theme& theme) {
    return theme.sunken;
}

QColor exifRowShade(const Theme& theme) {
    QColor shade = theme.sunken;
    // Stored as about 153 of 255, the alpha the drawn row is later compared with.
    shade.setAlphaF(0.6);
    return shade;
}

// The public methods are the rows' ways to a widget. Each starts its own library or start window,
// so exactly one runs per test, and each returns a widget that belongs to the window, or null.
class KeptWorkThemeColours : public test::KeptWorkFixture,
                             public ::testing::WithParamInterface<ThemeColourRow> {
public:
    QWidget* placeSharingText() {
        openLibrary();
        model().part<WindowState>().presentPanel(WindowState::ModelPanel::placeSharing);
        return shownLabel<PlaceSharingView>(QStringLiteral("What leaves this building"));
    }
    QWidget* archiveBrowserText() {
        openLibrary();
        model().part<WindowState>().presentPanel(WindowState::ModelPanel::cloud);
        return shownLabel<CloudView>(QStringLiteral("The organisation's archive"));
    }
    QWidget* placeLabelText() {
        openLibrary();
        // Added through the open window's model, since the label sheet is asked for by this
        // place's id.
        const qint64 place = addPlace(model().library().catalog(), QStringLiteral("Store"), std::nullopt);
        LabelPrinting::printLabels(model(), place, true);
        return shownLabel<PlaceLabelSheet>(QStringLiteral("Start at label"));
    }
    QWidget* customFieldText() {
        openLibrary();
        AddCustomFieldSheet::present(model());
        return shownLabel<AddCustomFieldSheet>(QStringLiteral("Add a field"));
    }
    QWidget* exifText() {
        openExif();
        return shownLabel<ExifLightbox>(QStringLiteral("EXIF & file metadata"));
    }
    QWidget* exifRow() {
        openExif();
        // The shade lies on the row, which has no text to search for. Its key label is found
        // first, and that label's parent is the row. "Make" is there because openExif wrote it to
        // the first object.
        QWidget* key = shownLabel<ExifLightbox>(QStringLiteral("Make"));
        return key ? key->parentWidget() : nullptr;
    }
    QWidget* failureText() {
        showStartWindow();
        auto* failure = dynamic_cast<Failure*>(window->shown());
        // The text searched for comes from the failure view itself, so this holds whatever the
        // reason for the failure says.
        return failure ? labelIn(failure, failure->message()) : nullptr;
    }
    QWidget* moveText() {
        // The old library, its marker, the choice of it and the requested move are all in place
        // before showStartWindow makes the session, which is built from these same defaults.
        const QString from = folder.filePath("Old");
        TessarinLibrary::open(from, true);
        LibraryLocation::writeMarker(from);
        LibraryLocation::setChosen(from, *defaults);
        LibraryLocation::requestMove(from, folder.filePath("New"), *defaults);
        // The move waits behind the held threads while the test looks at its progress. The window's
        // painting waits for those threads too: it paints again once they are let go.
        held.emplace();
        if (!held->held())
            return nullptr;
        // Must follow the holding of the threads: a move free to run could end before its progress
        // is found. Painting stays off until TearDown, as it would wait for the same threads.
        showStartWindow(false);
        auto* progress = dynamic_cast<MoveProgress*>(window->shown());
        return progress ? labelIn(progress, QStringLiteral("Moving the library")) : nullptr;
    }
    QWidget* mapThumbnail() {
        openLibrary();
        ObjectsMapView* map = test::openOnePlacesCard(model(), content(), root, ids);
        return map ? shownThumbnail(map) : nullptr;
    }
    QWidget* attachmentThumbnail() {
        pinnedLibrary();
        root = environment.value(LibraryLocation::environmentKey);
        ids = test::addObjects(root, {"sherd-1.jpg"});
        // Four bytes of a PDF header hold no page to draw, so the square keeps its placeholder and
        // leftGround can read the ground beside it.
        const QString file = folder.filePath("drawing.pdf");
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write("%PDF") != 4)
            return nullptr;
        // Closing writes out the buffered bytes, so the file is complete on disk before it is
        // attached.
        out.close();
        if (addAttachments(*TessarinLibrary::open(root, false), ids[0], {file}).added != 1)
            return nullptr;
        openWindow();
        QWidget& tab = openInEdit(ids[0], EditTab::object);
        Thumbnail* square = nullptr;
        // Searches again on each try, because the square may appear only after the tab has opened.
        test::waitUntil([&] {
            for (QWidget* widget : tab.findChildren<QWidget*>())
                if (auto* view = dynamic_cast<AttachmentsView*>(widget))
                    square = shownThumbnail(view);
            return square != nullptr;
        });
        return square;
    }

protected:
    // Only the move's row fills `held`; the others leave at once. The order matters: the threads
    // are let go, painting resumes, and then the session is given up to 20 seconds to end with a
    // model or a failure, so that the move is not still running when the fixture is taken down.
    void TearDown() override {
        if (!held)
            return;
        EXPECT_TRUE(held->letGoAndWait());
        window->setUpdatesEnabled(true);
        test::waitUntil([&] { return session->model() || session->failure(); }, 20000);
        test::settle();
    }

    void openLibrary() {
        root = pinnedLibrary();
        ids = test::addObjects(root, {"sherd-1.jpg", "sherd-2.jpg"});
        openWindow();
    }
    void openExif() {
        openLibrary();
        auto library = TessarinLibrary::open(root, false);
        // Written before the lightbox is asked for, so that the metadata is in the catalogue when
        // it opens.
        library->catalog().writer().write([&](Connection& db) {
            db.execute(QStringLiteral("UPDATE objects SET exif_json = ? WHERE id = ?"),
                       {QStringLiteral(R"({"Make":"Canon","Model":"EOS R5"})"), ids[0]});
        });
        showFileMetadata(model(), ids[0]);
    }
    // The window as it starts without a library to show: the reason, or a move's progress.
    void showStartWindow(bool painted = true) {
        session = std::make_unique<Session>(*defaults, environment);
        window = std::make_unique<MainWindow>(*session, *defaults);
        // Set before show(), so that an unpainted window does not paint even once.
        window->setUpdatesEnabled(painted);
        window->resize(1000, 700);
        window->show();
        window->activateWindow();
        // The theme is switched by keys, which go to the active window.
        test::waitUntil([&] { return window->isActiveWindow(); }, 2000);
        test::settle();
    }

    // Matches the whole text exactly, case included, and passes over hidden labels.
    static QLabel* labelIn(QWidget* in, const QString& text) {
        for (QLabel* label : in->findChildren<QLabel*>())
            if (label->isVisible() && label->text() == text)
                return label;
        return nullptr;
    }
    // The label of the sheet `View` showing `text`, once the sheet is open.
    template <typename View> QLabel* shownLabel(const QString& text) {
        QLabel* found = nullptr;
        test::waitUntil([&] {
            for (QWidget* widget : window->findChildren<QWidget*>())
                if (auto* view = dynamic_cast<View*>(widget); view && view->isVisible())
                    found = labelIn(view, text);
            return found != nullptr;
        });
        return found;
    }
    // Gives the first visible square, or null if there is none yet, so a caller can ask again.
    static Thumbnail* shownThumbnail(QWidget* in) {
        for (QWidget* widget : in->findChildren<QWidget*>())
            if (auto* square = dynamic_cast<Thumbnail*>(widget); square && square->isVisible())
                return square;
        return nullptr;
    }

    QString root;
    std::vector<qint64> ids;
    // Empty except in the move's row; TearDown goes by this.
    std::optional<test::SharedPoolHeld> held;
};

TEST_P(KeptWorkThemeColours, TheSameWidgetTakesTheNewThemesColour) {
    const ThemeColourRow& row = GetParam();
    // QPointer turns null when the widget is destroyed, so a view that rebuilds its widgets on a
    // switch fails the check below instead of leaving a dangling pointer.
    const QPointer<QWidget> widget((this->*row.reach)());
    ASSERT_FALSE(widget.isNull()) << "the view was not reached";
    // Proves that the start is light. A widget that already showed another colour would make the
    // switches below say little.
    ASSERT_TRUE(test::nearColor(row.seen(widget), row.expected(Theme::light())))
        << row.seen(widget).name(QColor::HexArgb).toStdString();

    // Dark comes first because the window starts light; the way back to light shows that the
    // widget follows more than one switch.
    for (const char* name : {"dark", "light"}) {
        SCOPED_TRACE(name);
        // A fatal failure inside the helper returns only from the helper; this wrapper ends the
        // test too.
        ASSERT_NO_FATAL_FAILURE(test::switchThemeWithKeys(*window, name));
        ASSERT_FALSE(widget.isNull()) << "the widget was made again";
        const QColor seen = row.seen(widget);
        const QColor expected = row.expected(Theme::named(QString::fromLatin1(name)));
        // Alpha is compared on its own, within 6 steps: the EXIF row's 153 passes from 147 to 159,
        // so a row drawn opaque at 255 fails even if its red, green and blue fit.
        EXPECT_TRUE(test::nearColor(seen, expected) && std::abs(seen.alpha() - expected.alpha()) <= 6)
            << seen.name(QColor::HexArgb).toStdString() << " instead of "
            << expected.name(QColor::HexArgb).toStdString();
    }
}

// Each row pairs a way of looking with the colour found there: glyphs with the ink, the map's
// square with the ground above its picture, the attachment's square with the sunken ground beside
// its placeholder.
INSTANTIATE_TEST_SUITE_P(
    Views, KeptWorkThemeColours,
    ::testing::Values(
        ThemeColourRow{"placeSharing", &KeptWorkThemeColours::placeSharingText, glyphColour, themeInk},
        ThemeColourRow{"archiveBrowser", &KeptWorkThemeColours::archiveBrowserText, glyphColour, themeInk},
        ThemeColourRow{"placeLabels", &KeptWorkThemeColours::placeLabelText, glyphColour, themeInk},
        ThemeColourRow{"addCustomField", &KeptWorkThemeColours::customFieldText, glyphColour, themeInk},
        ThemeColourRow{"exifText", &KeptWorkThemeColours::exifText, glyphColour, themeInk},
        ThemeColourRow{"exifRowShade", &KeptWorkThemeColours::exifRow, rowGround, exifRowShade},
        ThemeColourRow{"startFailure", &KeptWorkThemeColours::failureText, glyphColour, themeInk},
        ThemeColourRow{"moveProgress", &KeptWorkThemeColours::moveText, glyphColour, themeInk},
        ThemeColourRow{"objectsMapThumbnail", &KeptWorkThemeColours::mapThumbnail, topGround, themeGround},
        ThemeColourRow{"attachmentThumbnail", &KeptWorkThemeColours::attachmentThumbnail, leftGround,
                       themeSunken}),
    [](const ::testing::TestParamInfo<ThemeColourRow>& info) { return std::string(info.param.name); });

} // namespace
