/*
 * Holds the fixed texts of the settings panes and the orders in which they are listed. The enum
 * value is the index into one table, and the lookups go through it, so the enum, the table and the
 * pane count must change together. The groups and the menu are separate lists that name panes
 * directly. The lists are built on first use and handed out by reference for the life of the
 * program.
 */
#include "TessarinUI/Model/Settings/SettingsPane.h"

namespace tessarin {

namespace {

struct PaneText {
    // The case name, which settingsPaneFromString compares against; changing it makes text saved
    // under the old name match no pane.
    const char* name;
    const char* title;
    const char* symbol;
    // Holds characters beyond ASCII, such as the long dash, so it is decoded as UTF-8; name and
    // symbol are plain ASCII and read as Latin-1.
    const char* blurb;
};

// In declaration order.
const PaneText paneTexts[] = {
    {"account", "Account", "person.crop.circle",
     "Who this computer is signed in to the web archive as; sign in and out here."},
    {"measurements", "Measurements", "ruler",
     "How lengths and areas are written. They are always stored in millimetres."},
    {"assessment", "Assessment", "checklist",
     "What a picture is fit for — a record shot, a study or a reproduction — and whether flat originals "
     "are graded against the digitisation standards as well."},
    {"appearance", "Appearance", "circle.lefthalf.filled",
     "The window's theme, and the tips that show when the pointer rests."},
    {"shortcuts", "Shortcuts", "keyboard",
     "The keys for going to Sort, fitting the photograph, flags, stars, colour labels and notes. Click one "
     "to "
     "change it."},
    {"collectionManagement", "Collection Management", "list.clipboard",
     "Which procedures the library records for an object while it is held — intake, condition, loans and the "
     "rest — and how the store is laid out."},
    {"markers", "Markers", "qrcode",
     "The printed markers that give a photograph its scale and its plane on any ground."},
    {"library", "Library", "books.vertical",
     "Where the catalog, previews and measurements are kept on this computer, and how much they hold."},
    {"phones", "Phones", "iphone",
     "The iPhones paired with this computer for capture. A paired phone comes back without a code."},
    {"schemas", "Schemas", "square.stack.3d.up",
     "The metadata schemas a record can follow, the library's default, and adding one from a file or your "
     "organisation."},
    {"aiAdmin", "AI admin", "sparkles",
     "Let your organisation's own AI tool search this library and put it right, on your own account. "
     "TESSARIN "
     "runs no AI."},
    {"privacy", "Privacy", "hand.raised",
     "What, if anything, leaves this computer about how TESSARIN is used."},
    {"help", "Help", "questionmark.circle",
     "When something goes wrong: a report you read in full before anything is sent."},
    {"updates", "Updates", "arrow.down.circle",
     // This build has no updater of its own, so the blurb promises no automatic checks.
     "Which version of TESSARIN this is. New versions come with the rest of this computer's software."},
};

// No range check: the value must be a declared pane. A row out of place would give two panes each
// other's texts, with no error from the compiler.
const PaneText& textOf(SettingsPane pane) {
    return paneTexts[size_t(pane)];
}

} // namespace

const std::array<SettingsPane, 14>& allSettingsPanes() {
    static const std::array<SettingsPane, 14> panes = [] {
        std::array<SettingsPane, 14> all{};
        // Casting 0 to 13 yields the panes only because the enum sets no explicit values. The size
        // is written out as 14, so a new pane needs it raised here and in the header.
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = SettingsPane(i);
        return all;
    }();
    return panes;
}

QString toString(SettingsPane pane) {
    return QLatin1String(textOf(pane).name);
}

std::optional<SettingsPane> settingsPaneFromString(const QString& text) {
    // Compares with each name in turn, so the reading can't drift from toString. "markers" finds
    // its pane; "Markers" and empty text find none.
    for (SettingsPane pane : allSettingsPanes())
        if (toString(pane) == text)
            return pane;
    return std::nullopt;
}

QString title(SettingsPane pane) {
    return QString::fromUtf8(textOf(pane).title);
}

QString symbol(SettingsPane pane) {
    return QLatin1String(textOf(pane).symbol);
}

QString blurb(SettingsPane pane) {
    return QString::fromUtf8(textOf(pane).blurb);
}

const std::vector<SettingsGroup>& settingsGroups() {
    using P = SettingsPane;
    // Each of the 14 panes stands in exactly one group. A new pane has to be added by hand, or the
    // sidebar leaves it out.
    static const std::vector<SettingsGroup> groups = {
        {QStringLiteral("App"), {P::appearance, P::shortcuts, P::measurements, P::assessment, P::updates}},
        {QStringLiteral("Library"), {P::library, P::collectionManagement, P::schemas, P::markers}},
        {QStringLiteral("Capture"), {P::phones}},
        {QStringLiteral("AI"), {P::aiAdmin}},
        {QStringLiteral("Account"), {P::account, P::privacy}},
        {QStringLiteral("Support"), {P::help}},
    };
    return groups;
}

const std::vector<SettingsPane>& libraryMenuPanes() {
    using P = SettingsPane;
    // A chosen few, in menu order, which differs from the sidebar's: markers comes before schemas
    // here.
    static const std::vector<SettingsPane> panes = {P::collectionManagement, P::markers, P::schemas,
                                                    P::aiAdmin};
    return panes;
}

} // namespace tessarin
