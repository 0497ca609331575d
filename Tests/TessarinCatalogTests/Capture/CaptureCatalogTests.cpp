/*
 * Checks what the capture functions write on objects: the transport, the view relation with its
 * angle, and the inventory number. Four rows are inserted by SQL before each test, and results are
 * read back from the objects and metadata tables. The tests set two ways of linking against each
 * other: attachView refuses a target that does not fit, while annotateCapture looks for the right
 * hero or falls back to a plain label.
 */
#include "../PhotoLibraryFixture.h"
#include "TessarinCatalog/Capture/CaptureCatalog.h"

namespace tessarin::test {

// Objects made by SQL: a hero, one of its views, and two objects of their own.
class CaptureCatalogTests : public PhotoLibrary {
protected:
    qint64 hero = 0, view = 0, loose = 0, other = 0;

    void SetUp() override {
        catalog.writer().write([&](Connection& db) {
            // Inserts one object and returns its id, which has to be read directly after the
            // insert on the same connection. The hero goes in first, because the view's row refers
            // to its id.
            auto add = [&](const char* name, std::optional<qint64> of) {
                db.execute("INSERT INTO objects (uid, sha256, original_path, filename, view_of) VALUES (?, "
                           "'00', ?, ?, ?)",
                           {QString("uid-") + name, QString("/x/") + name, QString(name), of});
                return db.lastInsertRowId();
            };
            hero = add("hero.jpg", std::nullopt);
            view = add("view.jpg", hero);
            loose = add("loose.jpg", std::nullopt);
            other = add("other.jpg", std::nullopt);
        });
    }

    // An object that is not a view has NULL here, which comes back as no value instead of 0.
    std::optional<qint64> viewOf(qint64 id) {
        return catalog.writer().read([&](Connection& db) {
            return db.fetchValue("SELECT view_of FROM objects WHERE id = ?", {id}).optInt();
        });
    }
    std::optional<QString> angle(qint64 id) {
        return catalog.writer().read([&](Connection& db) {
            return db.fetchValue("SELECT view_angle FROM objects WHERE id = ?", {id}).optText();
        });
    }
};

TEST_F(CaptureCatalogTests, TheTransportReadsBackOnlyInItsOwnSpelling) {
    setCaptureTransport(catalog, loose, CaptureTransport::cable);
    EXPECT_EQ(captureTransport(catalog, loose), CaptureTransport::cable);
    // The stored spelling is matched exactly, so "Network" with a capital letter reads as no
    // transport, the same as an object that does not exist.
    execute("UPDATE objects SET capture_transport = 'Network' WHERE id = ?", {other});
    EXPECT_EQ(captureTransport(catalog, other), std::nullopt);
    EXPECT_EQ(captureTransport(catalog, 9999), std::nullopt);
}

TEST_F(CaptureCatalogTests, ViewsStayOneLevelDeep) {
    // The refusals in turn: an object as its own view, a target that is itself a view, a hero that
    // still has a view, and a target that does not exist.
    EXPECT_FALSE(attachView(catalog, loose, loose, std::nullopt));
    EXPECT_FALSE(attachView(catalog, loose, view, std::nullopt));
    EXPECT_FALSE(attachView(catalog, hero, loose, std::nullopt));
    EXPECT_FALSE(attachView(catalog, loose, 9999, std::nullopt));
    // Once its only view is marked deleted, the hero has no live views left and may become a view
    // itself.
    execute("UPDATE objects SET deleted_at = '2026-01-01 00:00:00' WHERE id = ?", {view});
    EXPECT_TRUE(attachView(catalog, hero, loose, QStringLiteral("above")));
    EXPECT_EQ(viewOf(hero), loose);
    EXPECT_EQ(angle(hero), QStringLiteral("above"));
}

TEST_F(CaptureCatalogTests, AViewOfAViewIsAttachedToItsHero) {
    // The target is a view, which attachView would refuse; here the object goes to that view's
    // hero instead, so the tree stays one level deep.
    annotateCapture(catalog, loose, std::nullopt, QStringLiteral("left"), false, view);
    EXPECT_EQ(viewOf(loose), hero);
    EXPECT_EQ(angle(loose), QStringLiteral("left"));
}

TEST_F(CaptureCatalogTests, WithoutAnAttachTheAngleIsALabel) {
    // A target without the flag before it does not attach anything, and the angle is stored
    // trimmed.
    annotateCapture(catalog, loose, std::nullopt, QStringLiteral(" right "), std::nullopt, other);
    EXPECT_EQ(viewOf(loose), std::nullopt);
    EXPECT_EQ(angle(loose), QStringLiteral("right"));
    // The flag is given this time, but the target does not exist, so the angle is still kept as a
    // label.
    annotateCapture(catalog, loose, std::nullopt, QStringLiteral("below"), false, 9999);
    EXPECT_EQ(viewOf(loose), std::nullopt);
    EXPECT_EQ(angle(loose), QStringLiteral("below"));
    // A default-constructed string means nothing was said about the angle, so the old one stays; a
    // string of spaces clears it.
    annotateCapture(catalog, loose, std::nullopt, QString(), std::nullopt, std::nullopt);
    EXPECT_EQ(angle(loose), QStringLiteral("below"));
    annotateCapture(catalog, loose, std::nullopt, QStringLiteral("   "), std::nullopt, std::nullopt);
    EXPECT_EQ(angle(loose), std::nullopt);
}

TEST_F(CaptureCatalogTests, ABlankInventoryNumberRemovesItAndAnEmptyOneWritesNothing) {
    annotateCapture(catalog, loose, QStringLiteral(" A-1 "), std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(text("SELECT value FROM metadata WHERE object_id = ? AND field = 'inventory_no'", {loose}),
              "A-1");
    // The same distinction as for angles: this call leaves the stored number alone, while the
    // blank one below deletes the metadata row instead of storing an empty value.
    annotateCapture(catalog, loose, QString(), std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(value("SELECT COUNT(*) FROM metadata WHERE object_id = ?", {loose}), 1);
    annotateCapture(catalog, loose, QStringLiteral("  "), std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(value("SELECT COUNT(*) FROM metadata WHERE object_id = ?", {loose}), 0);
}

} // namespace tessarin::test
