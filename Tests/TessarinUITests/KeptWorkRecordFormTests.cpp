// The blocks of the record form that are not fields — the theme picker, the values from other themes
// and the custom fields' add button — keep their widgets while the model publishes and while what they
// show changes elsewhere: the new state is set on the same widgets, and the field the user is typing
// in keeps the text, the keys and the panel's scroll. Driven through the shown window.
#include "KeptWorkFixture.h"
#include "KeptWorkThemeSwitch.h"
#include "TessarinCatalog/CustomFields/CustomFields.h"
#include "TessarinCatalog/Database/Connection.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCore/Metadata/Metadata.h"
#include "TessarinUI/Kit/LineLimitedLabel.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Model/Edit/EditTab.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Record/RecordFormActions.h"
#include "TessarinUI/Model/Record/RecordThemes.h"
#include "TessarinUI/RecordTab/MetadataForm.h"
#include "TessarinUI/Shared/CommitField.h"
#include "TessarinUI/Shared/RecordPanel.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <functional>

using namespace tessarin;

CommitField* formField(QWidget& tab, const QString& key);

namespace {

class KeptWorkRecordForm : public test::KeptWorkFixture {
protected:
    // Two photographs; the first holds a value no theme of the library has a field for.
    void SetUp() override {
        root = pinnedLibrary();
        ids = test::addObjects(root, {"jar-1.jpg", "jar-2.jpg"});
        setMetadata(TessarinLibrary::open(root, false)->catalog(), ids[0], QStringLiteral("old_site"),
                    QStringLiteral("Sandby"));
    }

    // The window open on the first object's Record tab.
    QWidget& openForm() {
        EXPECT_NO_FATAL_FAILURE(openWindow({1280, 760}));
        QWidget& shown = openInEdit(ids[0], EditTab::record);
        EXPECT_TRUE(test::waitUntil([&] { return formField(shown, "title") != nullptr; }));
        return shown;
    }

    // The shown widget of `type` named `name` in the form.
    template <typename Widget> static Widget* shownIn(QWidget& shown, const QString& name) {
        for (Widget* widget : shown.findChildren<Widget*>(name))
            if (widget->isVisible())
                return widget;
        return nullptr;
    }

    // The user in the middle of typing in `key`'s field, the panel scrolled: the field, and the scroll
    // bar and offset it was left at. Call through ASSERT_NO_FATAL_FAILURE.
    void typeInto(QWidget& shown, const QString& key) {
        CommitField* field = formField(shown, key);
        ASSERT_NE(field, nullptr);
        editor = field->editor();
        ASSERT_NO_FATAL_FAILURE(typeAtTheEnd(editor, QStringLiteral("Amphora")));
        scroll = panelScroll(field);
        ASSERT_NE(scroll, nullptr);
        ASSERT_GT(scroll->maximum(), 0) << "the form is longer than the panel";
        // A little way down, above the sections that another theme makes longer or shorter.
        scroll->setValue(std::min(scroll->maximum() / 2, 80));
        offset = scroll->value();
    }

    // Work the user did not start: another object's record written, the shown object's culling
    // changed, and other parts of the model.
    void publishUnrelated() {
        model().part<RecordActions>().setMetadata(ids[1], QStringLiteral("title"), QStringLiteral("Lid"));
        test::settle();
        publishCullingArchiveAndNotice(ids[0]);
        test::settle(120);
    }

    // What the user typed stands as typed, with the keys and the cursor, on the field the user typed
    // in, and the panel where the user scrolled it.
    void expectTypingKept() {
        ASSERT_FALSE(editor.isNull()) << "the field typed in was made again";
        EXPECT_EQ(QApplication::focusWidget(), editor.data());
        EXPECT_EQ(editor->text(), QStringLiteral("Amphora"));
        EXPECT_EQ(editor->cursorPosition(), 6);
        EXPECT_EQ(scroll->value(), offset) << "the panel stays where the user scrolled it";
    }

    // The custom field turned elsewhere into a list of two choices, and renamed "Ware grade".
    void makeWareGrade(const QString& key) {
        model().library().catalog().writer().write([&](Connection& db) {
            db.execute(QStringLiteral(
                           "UPDATE custom_fields SET type = 'select', options_json = '[\"Fine\",\"Coarse\"]' "
                           "WHERE key = ?"),
                       {key});
        });
        RecordForms::renameCustomField(model(), key, QStringLiteral("Ware grade"));
    }

    QString root;
    std::vector<qint64> ids;
    QPointer<QLineEdit> editor;
    QPointer<QScrollBar> scroll;
    int offset = 0;
};

TEST_F(KeptWorkRecordForm, TheThemePickerShowsAThemeSetElsewhereOnTheSameWidgets) {
    const QString context =
        addCustomField(TessarinLibrary::open(root, false)->catalog(), "Context", FieldType::text, {});
    QWidget& shown = openForm();
    const QPointer<ChoiceBox> picker = shownIn<ChoiceBox>(shown, "themePicker");
    ASSERT_NE(picker, nullptr);
    const QPointer<QWidget> block = picker->parentWidget();
    ASSERT_TRUE(picker->text().endsWith(" — library default"));
    ASSERT_NO_FATAL_FAILURE(typeInto(shown, context));

    RecordThemes& themes = model().part<RecordThemes>();
    std::optional<RecordTheme> other;
    for (const RecordTheme& theme : themes.themes())
        if (theme.id() != themes.libraryTheme().id())
            other = theme;
    ASSERT_TRUE(other.has_value()) << "the library offers a second theme";
    publishUnrelated();
    themes.setTheme(other->id(), {ids[0]});
    ASSERT_TRUE(test::waitUntil([&] { return picker && picker->text() == other->name(); }))
        << "the theme set elsewhere shows on the picker";
    ASSERT_NO_FATAL_FAILURE(test::switchThemeThereAndBack(*window));
    publishUnrelated();

    EXPECT_FALSE(block.isNull()) << "the picker's block was made again";
    EXPECT_EQ(shownIn<ChoiceBox>(shown, "themePicker"), picker.data());
    EXPECT_EQ(formField(shown, context)->editor(), editor.data());
    expectTypingKept();

    themes.setTheme(std::nullopt, {ids[0]});
    ASSERT_TRUE(test::waitUntil([&] { return picker && picker->text().endsWith(" — library default"); }))
        << "back to the library's default, on the same picker";
    expectTypingKept();
}

TEST_F(KeptWorkRecordForm, TheValuesFromOtherThemesStayOpenOnTheSameWidgetsAsValuesArriveElsewhere) {
    QWidget& shown = openForm();
    const QPointer<QPushButton> toggle = shownIn<QPushButton>(shown, "otherThemes");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->text(), "From other themes (1)");
    test::clickInView(toggle);
    ASSERT_TRUE(test::waitUntil([&] { return shownIn<LineLimitedLabel>(shown, "outsideValue") != nullptr; }))
        << "the click opens the values";
    EXPECT_FALSE(toggle.isNull()) << "the toggle was made again under the user's click";
    const QPointer<LineLimitedLabel> site = shownIn<LineLimitedLabel>(shown, "outsideValue");
    ASSERT_NO_FATAL_FAILURE(typeInto(shown, "title"));

    publishUnrelated();
    model().part<RecordActions>().setMetadata(ids[0], QStringLiteral("old_period"),
                                              QStringLiteral("Iron Age"));
    model().part<RecordActions>().setMetadata(ids[0], QStringLiteral("old_site"),
                                              QStringLiteral("Sandby borg"));
    ASSERT_TRUE(test::waitUntil([&] { return toggle && toggle->text() == "From other themes (2)"; }))
        << "the count takes the value written elsewhere";
    ASSERT_NO_FATAL_FAILURE(test::switchThemeThereAndBack(*window));
    publishUnrelated();

    EXPECT_EQ(shownIn<QPushButton>(shown, "otherThemes"), toggle.data());
    ASSERT_FALSE(site.isNull()) << "the shown value's row was made again";
    EXPECT_EQ(site->fullText(), "Sandby borg") << "the changed value is set in place";
    QStringList values;
    for (const LineLimitedLabel* value : shown.findChildren<LineLimitedLabel*>("outsideValue"))
        if (value->isVisible())
            values << value->fullText();
    values.sort();
    EXPECT_EQ(values, (QStringList{"Iron Age", "Sandby borg"})) << "the values stay open";
    EXPECT_TRUE(toggle->parentWidget()->grab().save(test::outputDir("screens") + "/record-other-themes.png"));
    expectTypingKept();
}

TEST_F(KeptWorkRecordForm, TheAddFieldButtonStandsWhenTheFirstCustomFieldIsAddedElsewhere) {
    QWidget& shown = openForm();
    const auto addButton = [&shown]() -> SheetButton* {
        for (SheetButton* button : shown.findChildren<SheetButton*>())
            if (button->isVisible() && button->text() == "+ Add field…")
                return button;
        return nullptr;
    };
    const QPointer<SheetButton> add = addButton();
    ASSERT_NE(add, nullptr);
    const QPointer<QWidget> block = add->parentWidget();
    const auto explained = [&] {
        for (const QLabel* label : block->findChildren<QLabel*>())
            if (label->isVisible() && label->text().startsWith("Fields this library needs"))
                return true;
        return false;
    };
    EXPECT_TRUE(explained()) << "with no custom field yet, the button says what they are";
    ASSERT_NO_FATAL_FAILURE(typeInto(shown, "title"));

    publishUnrelated();
    ASSERT_TRUE(RecordForms::addCustomField(model(), "Context", FieldType::text, {}));
    const QString context = customFields(model().library().catalog()).front().key;
    ASSERT_TRUE(test::waitUntil([&] { return formField(shown, context) != nullptr; }))
        << "the field added elsewhere shows";
    ASSERT_NO_FATAL_FAILURE(test::switchThemeThereAndBack(*window));
    publishUnrelated();

    ASSERT_FALSE(block.isNull()) << "the button's block was made again";
    EXPECT_EQ(addButton(), add.data());
    EXPECT_FALSE(explained()) << "the explanation goes once the library has a field of its own";
    expectTypingKept();
}

TEST_F(KeptWorkRecordForm, ACustomFieldRemovedElsewhereWhileTypedInHandsTheKeysToNoOtherField) {
    const QString context =
        addCustomField(TessarinLibrary::open(root, false)->catalog(), "Context", FieldType::text, {});
    QWidget& shown = openForm();
    ASSERT_NO_FATAL_FAILURE(typeInto(shown, context));
    const QPointer<CommitField> title = formField(shown, "title");
    ASSERT_NE(title, nullptr);

    RecordForms::removeCustomField(model(), context);
    ASSERT_TRUE(test::waitUntil([&] { return formField(shown, context) == nullptr; })) << "the field goes";
    publishUnrelated();

    QWidget* const focused = QApplication::focusWidget();
    EXPECT_FALSE(focused && shown.isAncestorOf(focused))
        << "the keys do not pass on to another part of the form, where the next keystroke would land";
    EXPECT_EQ(scroll->value(), offset) << "the panel does not scroll to another field";
    EXPECT_EQ(formField(shown, "title"), title.data()) << "the other fields stand";
}

// A field that goes elsewhere while the user types in it takes nothing of the draft: neither a custom
// field removed from the library nor a loan field whose loan status is changed elsewhere is written
// when its editor goes, and the editor that goes holds the keys no more.
TEST_F(KeptWorkRecordForm, AFieldThatGoesElsewhereWhileTypedInIsNotWrittenTo) {
    struct Case {
        const char* what;
        std::function<QString(const Catalog&)> listed;
        std::function<void(const QString&)> takeAway;
    };
    const std::vector<Case> cases{
        {"a custom field removed",
         [](const Catalog& catalog) { return addCustomField(catalog, "Context", FieldType::text, {}); },
         [&](const QString& key) { RecordForms::removeCustomField(model(), key); }},
        {"a loan field whose status changes",
         [&](const Catalog& catalog) {
             setMetadata(catalog, ids[0], QStringLiteral("loan_status"), Metadata::loanOnLoan());
             return QStringLiteral("loan_to");
         },
         [&](const QString&) {
             model().part<RecordActions>().setMetadata(ids[0], QStringLiteral("loan_status"), QString());
         }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        const QString key = each.listed(TessarinLibrary::open(root, false)->catalog());
        QWidget& shown = openForm();
        ASSERT_NO_FATAL_FAILURE(typeInto(shown, key));
        const QPointer<QWidget> entry = formField(shown, key);

        each.takeAway(key);
        ASSERT_TRUE(test::waitUntil([&] { return formField(shown, key) == nullptr; })) << "the field goes";
        publishUnrelated();
        ASSERT_NO_FATAL_FAILURE(test::switchThemeThereAndBack(*window));

        EXPECT_EQ(metadataValues(model().library().catalog(), ids[0]).count(key), 0u)
            << "the draft is not written to the field that went";
        EXPECT_TRUE(entry.isNull() || !entry->isVisible()) << "the field's editor went with it";
        QWidget* const focused = QApplication::focusWidget();
        EXPECT_TRUE(focused == nullptr || focused->isVisible()) << "no hidden editor holds the keys";
        window.reset();
        session.reset();
    }
}

// A field whose type changes elsewhere while the user types in it keeps the editor, the text and the
// keys until the user leaves it; then the entry takes the new type, and what was typed is checked
// against it: a text that is none of the new list's choices is not written, and the complaint says so.
TEST_F(KeptWorkRecordForm, AFieldWhoseTypeChangesElsewhereKeepsTheTypingUntilTheUserLeavesIt) {
    const QString grade =
        addCustomField(TessarinLibrary::open(root, false)->catalog(), "Grade", FieldType::text, {});
    QWidget& shown = openForm();
    const QPointer<CommitField> text = formField(shown, grade);
    ASSERT_NE(text, nullptr);
    const QPointer<QWidget> entry = text->parentWidget()->parentWidget();
    ASSERT_NO_FATAL_FAILURE(typeInto(shown, grade));

    makeWareGrade(grade);
    test::settle(120);
    publishUnrelated();
    ASSERT_NO_FATAL_FAILURE(test::switchThemeThereAndBack(*window));
    publishUnrelated();
    ASSERT_FALSE(text.isNull());
    EXPECT_TRUE(editor->isVisible()) << "the editor stays under the user's keys";
    expectTypingKept();

    press(Qt::Key_Tab);
    ASSERT_TRUE(test::waitUntil([&] {
        const ChoiceBox* choice = entry->findChild<ChoiceBox*>(QStringLiteral("choice:") + grade);
        return choice && choice->isVisible();
    })) << "once left, the entry shows the list";
    EXPECT_FALSE(text->isVisible());
    EXPECT_EQ(entry->findChild<QLabel*>(QStringLiteral("fieldLabel"), Qt::FindDirectChildrenOnly)->text(),
              "Ware grade");
    EXPECT_EQ(metadataValues(model().library().catalog(), ids[0]).count(grade), 0u)
        << "a text that is none of the choices is not written";
    bool complains = false;
    for (const QLabel* label : entry->findChildren<QLabel*>())
        complains |= label->isVisible() && label->text() == "Ware grade must be one of: Fine, Coarse.";
    EXPECT_TRUE(complains) << "the entry says why the text was not kept";
}

// A custom field renamed and turned into a list of choices elsewhere keeps its entry: the new label
// and the list's box show in it, in place of the text field, while the user types in another field.
TEST_F(KeptWorkRecordForm, ACustomFieldOfAnotherLabelAndTypeIsSetInItsOwnEntry) {
    const auto library = TessarinLibrary::open(root, false);
    const QString context = addCustomField(library->catalog(), "Context", FieldType::text, {});
    const QString grade = addCustomField(library->catalog(), "Grade", FieldType::text, {});
    QWidget& shown = openForm();
    const QPointer<CommitField> text = formField(shown, grade);
    ASSERT_NE(text, nullptr);
    // The entry: the labelled field the text field stands in, first in its column.
    const QPointer<QWidget> entry = text->parentWidget()->parentWidget();
    auto* label = entry->findChild<QLabel*>(QStringLiteral("fieldLabel"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->text(), "Grade");
    ASSERT_NO_FATAL_FAILURE(typeInto(shown, context));

    makeWareGrade(grade);
    ASSERT_TRUE(test::waitUntil([&] { return label->text() == "Ware grade"; }))
        << "the new label shows on the field's own entry";
    publishUnrelated();

    ASSERT_FALSE(entry.isNull()) << "the entry was made again";
    auto* choice = entry->findChild<ChoiceBox*>(QStringLiteral("choice:") + grade);
    ASSERT_NE(choice, nullptr) << "the entry holds a box for the list";
    EXPECT_TRUE(choice->isVisible());
    EXPECT_EQ(choice->text(), "—");
    ASSERT_FALSE(text.isNull());
    EXPECT_FALSE(text->isVisible()) << "the text field gives way to the list";
    expectTypingKept();
}

} // namespace
