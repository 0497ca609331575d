/*
 * Checks what a new model takes over from the stored settings. The settings are written first and
 * the model is made afterwards, because the values are looked at while it is being made; each
 * result is then read through the part that owns it. The second test covers the metadata schema,
 * where an old program-wide setting and the library's own default meet and the library wins.
 */
#include "ModelFixture.h"

#include "TessarinCatalog/Export/ExportPreset.h"
#include "TessarinCatalog/Themes/InstalledThemes.h"
#include "TessarinCatalog/Themes/RecordTheme.h"
#include "TessarinCore/Metadata/BundledSchemas.h"
#include "TessarinCore/Text/MeasureSettings.h"
#include "TessarinUI/Model/AiAdmin/AIAdminModel.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/Record/RecordThemes.h"
#include "TessarinUI/Model/Settings/MeasureDisplay.h"
#include "TessarinUI/Model/Sidebar/SidebarModel.h"

#include <QDateTime>
#include <QTimeZone>
#include <functional>

using namespace tessarin;

namespace {

// There is no set-up here that makes a model: each test has to store its settings before it calls
// makeModel.
class ModelStoredSettings : public ModelTest {};

// Each stored choice, set away from its default, is what the new model starts with.
TEST_F(ModelStoredSettings, EveryStoredSettingIsReadWhenTheModelIsMade) {
    // Given in UTC, so the comparison does not depend on the time zone of the machine.
    const QDateTime contact = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), QTimeZone::utc());
    // Only two fields are set; the preset is later compared as a whole, so the fields left at
    // their defaults must survive the way through JSON too.
    ExportPreset preset;
    preset.name = "Plates";
    preset.target = "folder";
    // Values are chosen to differ from the defaults, which is why some are false: a setting that
    // was never read would otherwise look right.
    const std::vector<std::pair<QString, QVariant>> stored{
        {"showClipping", true},
        {"flatOriginals", true},
        {"showFocusMap", true},
        {"aiAdminEnabled", true},
        {"aiAdminLastContact", contact},
        {"aiAdminClient", "Claude"},
        {"captureBoardCheck", false},
        {"sidebarShown", false},
        {"sortAsList", true},
        {"export.presets", toJson({preset})},
        {"lengthUnit", "cm"},
        {"decimals", 1},
        {"objectShape", "outline"},
        {"objectsLieStraight", true},
    };
    for (const auto& [key, setting] : stored)
        defaults.setValue(key, setting);
    AppModel& m = makeModel();

    struct Case {
        const char* what;
        std::function<bool()> holds;
    };
    // The checks are functions, so they run only in the loop below, and a failing one does not
    // keep the others from being reported.
    const std::vector<Case> cases{
        {"showClipping", [&] { return m.part<EditModel>().edit().showClipping; }},
        {"flatOriginals", [&] { return m.part<EditModel>().edit().flatOriginals; }},
        {"showFocusMap", [&] { return m.part<EditModel>().edit().showFocusMap; }},
        {"aiAdminEnabled", [&] { return m.part<AIAdminModel>().enabled(); }},
        {"aiAdminLastContact", [&] { return m.part<AIAdminModel>().lastContact() == contact; }},
        {"aiAdminClient", [&] { return m.part<AIAdminModel>().client() == QString("Claude"); }},
        {"captureBoardCheck", [&] { return !m.part<CaptureModel>().capture().captureBoardCheck; }},
        {"sidebarShown", [&] { return !m.part<SidebarModel>().sidebar().sidebarShown; }},
        {"sortAsList", [&] { return m.part<SidebarModel>().sidebar().sortAsList; }},
        {"export.presets",
         [&] {
             // The whole list is compared, so a preset added beside the stored one would fail as
             // well.
             return m.part<ExportModel>().exportStep().exportPresets == std::vector<ExportPreset>{preset};
         }},
        {"lengthUnit and decimals",
         [&] {
             // Two keys make one value: "cm" and 1 become centimetres with one decimal.
             return m.part<MeasureDisplay>().measureSettings() ==
                    MeasureSettings{MeasureSettings::LengthUnit::cm, 1};
         }},
        {"objectShape", [&] { return m.part<MeasureModel>().measure().objectShape == ObjectShape::outline; }},
        {"objectsLieStraight", [&] { return m.part<MeasureModel>().measure().objectsLieStraight; }},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(c.holds()) << c.what;
}

// An older program-wide choice of Dublin Core becomes the default of a library that names none,
// and never overrides one the library names itself.
TEST_F(ModelStoredSettings, AnOlderDublinCoreChoiceOnlyFillsAMissingLibraryDefault) {
    struct Case {
        const char* what;
        // Empty means the key is absent from the settings, which is not the same as an empty text.
        std::optional<QString> setting;
        // When true, the library gets the archaeology schema as its own default before the model
        // is made.
        bool libraryNamesOne;
        QString expected;
    };
    // Only the exact text "dublin_core" has an effect: "lido" leads to the archaeology schema just
    // as no setting does. In the last case the old choice is present but the library already names
    // archaeology, so that stays.
    const std::vector<Case> cases{
        {"no setting", std::nullopt, false, BundledSchemas::archaeologyID()},
        {"Dublin Core chosen", QString("dublin_core"), false, BundledSchemas::dublinCoreID()},
        {"another text", QString("lido"), false, BundledSchemas::archaeologyID()},
        {"the library names its own", QString("dublin_core"), true, BundledSchemas::archaeologyID()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one library, so a default left by the case before has to go first, or it
        // would count as the library's own.
        sql("DELETE FROM library_settings WHERE key = 'default_schema_id'");
        if (c.libraryNamesOne)
            setDefaultTheme(catalog(), BundledSchemas::archaeologyID());
        if (c.setting)
            defaults.setValue("tessarin.metadataSchema", *c.setting);
        else
            defaults.remove("tessarin.metadataSchema");
        // Making a model replaces the one of the case before, so no reference to an earlier model
        // may be kept across turns.
        AppModel& m = makeModel();
        EXPECT_EQ(m.part<RecordThemes>().libraryTheme().id(), c.expected);
        // Where no setting was stored, this also demands that none has been written.
        EXPECT_EQ(defaults.text("tessarin.metadataSchema"), c.setting) << "the setting is left as it was";
    }
}

} // namespace
