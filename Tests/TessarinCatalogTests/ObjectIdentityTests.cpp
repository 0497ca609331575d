/*
 * Tests how object names are cleaned and how an object's name and original path change in the
 * catalog. Each fixture test fills a fresh in-memory catalog, calls one of the identity functions
 * and reads the rows back as text. Refused or failed changes are checked as closely as successful
 * ones: the stored rows must be as they were before.
 */
#include "CatalogTestSupport.h"
#include "TessarinCatalog/Database/SqliteError.h"
#include "TessarinCatalog/Names.h"
#include "TessarinCatalog/ObjectIdentity.h"

#include <gtest/gtest.h>

using namespace tessarin;
using namespace tessarin::test;

namespace {

TEST(Names, areTrimmedAndMayNotBeBlank) {
    EXPECT_EQ(name("  Roman glass \n"), "Roman glass");
    EXPECT_EQ(name("a  b"), "a  b");
    // Blank covers a null string, ASCII white space, and Unicode spaces such as the line separator
    // and the no-break space.
    for (const QString& blank : {QString(), QStringLiteral(" \t\r\n "), QStringLiteral("\u2028\u00a0")}) {
        // Caught by hand because EXPECT_THROW checks only the type, while this also compares the
        // error's value.
        try {
            name(blank);
            FAIL() << "accepted a blank name";
        } catch (const NameError& error) {
            EXPECT_EQ(error, NameError::empty());
        }
    }
}

class ObjectIdentity : public ::testing::Test {
protected:
    QString text(const QString& sql, const SqlArgs& args = {}) const {
        return catalog->writer().read([&](Connection& c) { return c.fetchValue(sql, args).toText(); });
    }
    // GoogleTest builds a new fixture object for each test, so no rows carry over and the first
    // inserted object can be addressed as id 1.
    std::unique_ptr<Catalog> catalog = Catalog::inMemory();
};

TEST_F(ObjectIdentity, renamingStoresTheTrimmedNameAndRefusesABlankOne) {
    const qint64 id = insertObject(*catalog, "u1", "a.jpg");
    renameObject(*catalog, id, "  amphora.jpg ");
    EXPECT_EQ(text("SELECT filename FROM objects"), "amphora.jpg");
    const qint64 writes = catalog->changeCount();
    EXPECT_THROW(renameObject(*catalog, id, "   "), NameError);
    // An unchanged count shows that the refused name caused no write at all, which comparing the
    // filename alone could not show.
    EXPECT_EQ(catalog->changeCount(), writes);
    // An unknown id is no error; the rename simply touches no row.
    renameObject(*catalog, 999, "nobody.jpg");
    EXPECT_EQ(text("SELECT filename FROM objects"), "amphora.jpg");
}

TEST_F(ObjectIdentity, theOriginalPathOfAnObject) {
    const qint64 id = insertObject(*catalog, "u1", "a.jpg", "/photos/a.jpg");
    EXPECT_EQ(originalPath(*catalog, id), QStringLiteral("/photos/a.jpg"));
    EXPECT_EQ(originalPath(*catalog, id + 1), std::nullopt);
}

TEST_F(ObjectIdentity, relocatingMovesEveryObjectSharingTheOriginal) {
    catalog->writer().write([](Connection& c) {
        insertObject(c, "u1", "a.jpg", "/photos/a.jpg");
        insertObject(c, "u2", "a copy.jpg", "/photos/a.jpg");
        insertObject(c, "u3", "b.jpg", "/photos/b.jpg");
        c.executeScript("INSERT INTO storage_refs (object_id, locator) VALUES (1, '/photos/a.jpg'), (2, "
                        "'/photos/a.jpg'), "
                        "(3, '/photos/b.jpg')");
    });
    // Objects 1 and 2 share the original, so both get the new path in objects and in storage_refs.
    // The new filename goes to object 1 alone: "a copy.jpg" keeps its name, and object 3 keeps
    // everything.
    relocateOriginal(*catalog, 1, "/photos/a.jpg", "/photos/2025/jar.jpg", "jar.jpg");
    // The ordered subquery feeds group_concat in id order, so the joined text can be compared as a
    // whole.
    EXPECT_EQ(text("SELECT group_concat(filename, '|') FROM (SELECT filename FROM objects ORDER BY id)"),
              "jar.jpg|a copy.jpg|b.jpg");
    EXPECT_EQ(
        text("SELECT group_concat(original_path, '|') FROM (SELECT original_path FROM objects ORDER BY id)"),
        "/photos/2025/jar.jpg|/photos/2025/jar.jpg|/photos/b.jpg");
    EXPECT_EQ(text("SELECT group_concat(locator, '|') FROM (SELECT locator FROM storage_refs ORDER BY id)"),
              "/photos/2025/jar.jpg|/photos/2025/jar.jpg|/photos/b.jpg");
}

TEST_F(ObjectIdentity, aFailedRelocationChangesNothing) {
    catalog->writer().write([](Connection& c) {
        insertObject(c, "u1", "a.jpg", "/photos/a.jpg");
        // A rule that makes the last step fail.
        c.executeScript("CREATE TRIGGER refuse BEFORE UPDATE OF original_path ON objects BEGIN "
                        "SELECT RAISE(ABORT, 'refused'); END");
    });
    EXPECT_THROW(relocateOriginal(*catalog, 1, "/photos/a.jpg", "/photos/b.jpg", "b.jpg"), SqliteError);
    // ABORT undoes only the statement that set off the trigger. A filename already updated by an
    // earlier statement would stay "b.jpg" unless the whole relocation is rolled back together.
    EXPECT_EQ(text("SELECT filename || ' ' || original_path FROM objects"), "a.jpg /photos/a.jpg");
}

} // namespace
