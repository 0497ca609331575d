/*
 * Checks the JSON text that a canvas layout is stored as, by writing layouts, reading them back
 * and reading hand-written texts. Writing and reading must undo each other, and a member that is
 * absent must stay apart from one that is present but empty. A text that cannot be read gives an
 * empty optional, while a layout that cannot be written throws. The last test leaves JSON aside
 * and checks values worked out from a piece and a background.
 */
#include "TessarinCatalog/Canvas/CanvasLayout.h"
#include "TessarinCatalog/Canvas/CanvasLayoutError.h"
#include "TessarinCatalog/Canvas/CanvasPiece.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <limits>

using namespace tessarin;

namespace {

// A text that is not a JSON object gives an empty object here, so a broken write shows up as
// missing keys.
QJsonObject parsed(const QByteArray& json) {
    return QJsonDocument::fromJson(json).object();
}

QStringList keys(const QJsonValue& object) {
    QStringList list = object.toObject().keys();
    list.sort();
    return list;
}

} // namespace

TEST(CanvasLayoutTest, WritesOnlyPresentMembersInCompactForm) {
    EXPECT_EQ(CanvasLayout{}.toJson().toStdString(), R"({"items":[]})");

    CanvasLayout withEmptyNotes;
    // An empty list of annotations is not the same as none: the default layout above leaves the
    // key out, this one writes [] and must read back as a list that is present.
    withEmptyNotes.annotations.emplace();
    EXPECT_EQ(withEmptyNotes.toJson().toStdString(), R"({"annotations":[],"items":[]})");
    const auto readBack = CanvasLayout::fromJson(withEmptyNotes.toJson());
    ASSERT_TRUE(readBack);
    ASSERT_TRUE(readBack->annotations);
    EXPECT_TRUE(readBack->annotations->empty());
}

TEST(CanvasLayoutTest, APieceWithoutTurnStillStoresTurnAndOrderOfAdding) {
    CanvasPiece piece;
    piece.objectID = 5;
    piece.x = 1;
    piece.y = 2;
    CanvasLayout layout{{piece.item()}, std::vector<CanvasAnnotation>{{3, 4, "Rim"}}};
    const QJsonObject json = parsed(layout.toJson());
    // The turn and the order number are written although neither was set on the piece, while an
    // unset title, note or show leaves no key.
    EXPECT_EQ(keys(json["items"].toArray()[0]), (QStringList{"added", "objectId", "r", "x", "y"}));
    EXPECT_EQ(keys(json["annotations"].toArray()[0]), (QStringList{"text", "x", "y"}));
}

TEST(CanvasLayoutTest, EveryFieldSurvivesAWriteAndRead) {
    CanvasItem item{
        9, -1.25, 3.5, 45.0, QString("Sherd"), QString("burnt"), CanvasItem::Show{true, false, {}}, 7};
    CanvasItem plain{10, 0, 0};
    plain.show = CanvasItem::Show{};
    CanvasAnnotation note{1, 2, "on sherd", 9, 0.5, 0.75, QString("#00ff00"), true};
    CanvasBackground background{"canvas-backgrounds/canvas_1_abcdefgh.jpg", -10, -20, 300, 200, true};
    background.opacity = 0.4;
    const CanvasLayout layout{{item, plain}, std::vector<CanvasAnnotation>{note}, background};
    EXPECT_EQ(CanvasLayout::fromJson(layout.toJson()), layout);
    EXPECT_TRUE(parsed(layout.toJson())["items"].toArray()[1].toObject()["show"].toObject().isEmpty());
}

TEST(CanvasLayoutTest, ReadsDefaultsAndIgnoresUnknownKeysAndNulls) {
    const auto layout = CanvasLayout::fromJson(
        R"({"items":[{"objectId":5,"x":0,"y":0,"r":null,"extra":1}],"annotations":[{"x":1,"y":2,"text":"a","objectId":5}],"background":{"path":"\/b.jpg","x":0,"y":0,"w":1,"h":1,"locked":false},"other":true})");
    ASSERT_TRUE(layout);
    const CanvasItem& item = layout->items.at(0);
    EXPECT_EQ(item, (CanvasItem{5, 0, 0}));
    // The note names object 5 but gives no position on it, and the objectId alone does not attach
    // it.
    EXPECT_FALSE(layout->annotations->at(0).isAttached());
    EXPECT_EQ(layout->annotations->at(0).colorOrDefault(), "#ff5c38");
    EXPECT_EQ(layout->background->path, "/b.jpg");
    EXPECT_DOUBLE_EQ(layout->background->alpha(), 1.0);
}

TEST(CanvasLayoutTest, RefusesTextsMissingRequiredMembersOrOfTheWrongKind) {
    // A null is accepted for an optional member such as r, but not for items. An objectId must be
    // a whole number, so 5.5 fails as the string does, and one bad item refuses the whole text.
    const char* texts[] = {
        "",
        "not json",
        "[]",
        R"({})",
        R"({"items":null})",
        R"({"items":{}})",
        R"({"items":[{"objectId":5,"x":0}]})",
        R"({"items":[{"objectId":"5","x":0,"y":0}]})",
        R"({"items":[{"objectId":5.5,"x":0,"y":0}]})",
        R"({"items":[{"objectId":5,"x":0,"y":0,"r":"90"}]})",
        R"({"items":[{"objectId":5,"x":0,"y":0,"show":true}]})",
        R"({"items":[],"annotations":[{"x":0,"y":0}]})",
        R"({"items":[],"background":{"path":"a","x":0,"y":0,"w":1,"h":1}})",
        R"({"items":[7]})",
    };
    for (const char* text : texts)
        EXPECT_FALSE(CanvasLayout::fromJson(text)) << text;
}

TEST(CanvasLayoutTest, RefusesToWriteNumbersThatAreNotFinite) {
    CanvasLayout layout{{CanvasItem{1, std::numeric_limits<double>::quiet_NaN(), 0}}};
    try {
        layout.toJson();
        FAIL() << "a NaN position was written";
    } catch (const CanvasLayoutError& error) {
        EXPECT_EQ(error.kind(), CanvasLayoutError::Case::notFinite);
    }
    CanvasBackground background{"b.jpg", 0, 0, 1, 1, false};
    background.opacity = std::numeric_limits<double>::infinity();
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_THROW((CanvasLayout{{}, std::nullopt, background}.toJson()), CanvasLayoutError);
}

TEST(CanvasLayoutTest, DerivedValues) {
    CanvasPiece piece;
    piece.x = 10;
    piece.y = 20;
    piece.wMm = 30;
    piece.hMm = 40;
    piece.r = 33;
    // Half the size is added to the position: 10 + 30 / 2 = 25 and 20 + 40 / 2 = 40. The turn of
    // 33 degrees plays no part.
    EXPECT_EQ(piece.centre(), QPointF(25, 40));
    CanvasBackground background{"b.jpg", 1, 2, 3, 4, false};
    background.opacity = 0.4;
    EXPECT_DOUBLE_EQ(background.alpha(), 0.4);
    EXPECT_EQ(background.rect(), QRectF(1, 2, 3, 4));
}
