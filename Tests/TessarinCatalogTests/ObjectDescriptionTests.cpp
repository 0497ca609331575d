/*
 * Checks how an object's preview becomes a stored feature print, when that print is made again,
 * and how prints are compared. Importing a drawn scene already describes it, so the tests start
 * from a stored print and then change the files or rows under it: a later file time, a removed
 * preview, another revision, a trashed object. The results of single calls, of the search for
 * neighbours and of the run over the whole library are then compared as whole values.
 */
#include "PhotoLibraryFixture.h"
#include "TessarinCatalog/ObjectPictures/ObjectDescription.h"
#include "TessarinCatalog/Pictures/Embeddings.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Similarity/FeaturePrint.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

using namespace tessarin;

namespace {

class ObjectDescription : public test::PhotoLibrary {
protected:
    // The seed names the file as well as drawing the scene, so scenes of different seeds are
    // separate files.
    qint64 scene(unsigned seed, int width = 400, int height = 300) {
        return importOne(
            photo(QStringLiteral("scene%1.png").arg(seed), test::drawScene(seed, width, height)));
    }
    // Later than the file's own time, by the file system's clock.
    void touch(const QString& file, qint64 secondsLater) {
        // The new time is counted from the stored one, not from the current time, so the change
        // shows even if the two clocks differ.
        const QDateTime later = QFileInfo(file).lastModified().addSecs(secondsLater);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(later, QFileDevice::FileModificationTime));
    }
};

} // namespace

TEST_F(ObjectDescription, AnUnchangedPictureIsNotDescribedTwice) {
    const qint64 id = scene(1);
    const std::optional<StoredEmbedding> stored = storedEmbedding(catalog, id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->revision, featurePrintRevision);
    EXPECT_EQ(stored->dims, int(stored->vector.size()));
    EXPECT_EQ(stored->sourcePath,
              text("SELECT path FROM derivatives WHERE object_id = ? AND kind = 'preview'", {id}));
    EXPECT_TRUE(stored->sourceMtime);

    // The second flag tells that the work was skipped. With the preview unchanged, false skips it
    // and true forces a new print.
    EXPECT_EQ(describeObject(*library, id, false), (EmbedResult{true, true, std::nullopt}));
    EXPECT_EQ(describeObject(*library, id, true), (EmbedResult{true, false, std::nullopt}));
    // A later file time alone brings a new description without force. That description records the
    // new time, so the next call skips again.
    touch(derivative(id, "preview"), 60);
    EXPECT_EQ(describeObject(*library, id, false), (EmbedResult{true, false, std::nullopt}));
    EXPECT_EQ(describeObject(*library, id, false).skipped, true);
}

TEST_F(ObjectDescription, MissingPicturesAreResultsAndKeepTheStoredPrint) {
    const qint64 id = scene(2);
    QFile::remove(derivative(id, "preview"));
    // Even a forced call gives a result instead of throwing, and the older print stays in the
    // database.
    EXPECT_EQ(describeObject(*library, id, true), (EmbedResult{false, false, QStringLiteral("no image")}));
    EXPECT_TRUE(storedEmbedding(catalog, id));

    // A present adjusted picture is preferred; a missing one falls back to the preview.
    const qint64 other = scene(3);
    // This row names a file that does not exist, so the source has to be chosen by the file's
    // presence and not by the row alone.
    execute("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'adjusted', 'derivatives/none.jpg')",
            {other});
    EXPECT_EQ(similaritySource(*library, other)->stored,
              text("SELECT path FROM derivatives WHERE object_id = ? AND kind = 'preview'", {other}));
    const QString adjusted = library->root() + "/derivatives/adjusted.jpg";
    QFile::copy(derivative(other, "preview"), adjusted);
    execute("UPDATE derivatives SET path = 'derivatives/adjusted.jpg' WHERE kind = 'adjusted'");
    EXPECT_EQ(similaritySource(*library, other), (SimilaritySource{"derivatives/adjusted.jpg", adjusted}));
}

TEST_F(ObjectDescription, TheObjectBoxIsDescribedWithAMarginWhenItLeavesEnoughOut) {
    const qint64 id = scene(4, 800, 600);
    const QString preview = derivative(id, "preview");
    const QString stored =
        text("SELECT path FROM derivatives WHERE object_id = ? AND kind = 'preview'", {id});
    struct Case {
        const char* box;
        int width, height;
    };
    // Boxes measured on a picture of half the preview's size, with a margin of a quarter of the long
    // side; a crop under 32 pixels or over 90% of the picture gives the whole picture.
    const Case cases[] = {
        {"{\"bbox\":{\"x\":100,\"y\":100,\"w\":80,\"h\":40},\"imgW\":400,\"imgH\":300}", 240, 160},
        {"{\"bbox\":{\"x\":0,\"y\":0,\"w\":380,\"h\":290},\"imgW\":400,\"imgH\":300}", 800, 600},
        {"{\"bbox\":{\"x\":10,\"y\":10,\"w\":5,\"h\":5},\"imgW\":400,\"imgH\":300}", 800, 600},
        {"{\"bbox\":{\"x\":100,\"y\":100,\"w\":80,\"h\":40},\"imgW\":0,\"imgH\":300}", 800, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        execute("UPDATE objects SET auto_dims_json = ? WHERE id = ?", {QString::fromLatin1(c.box), id});
        const Picture picture = imageToDescribe(*library, id, preview, stored);
        EXPECT_EQ(picture.width(), c.width);
        EXPECT_EQ(picture.height(), c.height);
    }
}

TEST_F(ObjectDescription, FindSimilarComparesOnlyComparablePrintsOfLiveObjects) {
    const qint64 alone = scene(5);
    // An object counts itself among the compared prints: one print compared means that there is no
    // other. Without a print of its own the count is 0 and the reason differs.
    EXPECT_EQ(findSimilar(catalog, alone, 10),
              (SimilarResult{{}, 1, SimilarResult::Reason::nothingToCompare}));
    execute("DELETE FROM embeddings WHERE object_id = ?", {alone});
    EXPECT_EQ(findSimilar(catalog, alone, 10), (SimilarResult{{}, 0, SimilarResult::Reason::notDescribed}));

    const qint64 a = scene(6), b = scene(7), c = scene(8);
    // c drops out by its revision and b by its trash mark; the first object lost its print above.
    execute("UPDATE embeddings SET revision = 99 WHERE object_id = ?", {c});
    execute("UPDATE objects SET deleted_at = datetime('now') WHERE id = ?", {b});
    const SimilarResult result = findSimilar(catalog, a, 10);
    // Only the object itself is left to compare.
    EXPECT_EQ(result.compared, 1);
    EXPECT_EQ(result.reason, SimilarResult::Reason::nothingToCompare);
    // With b live again it is the one neighbour; c still has a print of another revision.
    execute("UPDATE objects SET deleted_at = NULL");
    EXPECT_EQ(findSimilar(catalog, a, 10).neighbours.size(), 1u);

    const Similarity::SimilarityStatus status = similarityStatus(catalog);
    // Four objects are live now: a and b have comparable prints, c has one of revision 99, and the
    // first has none.
    EXPECT_EQ(status, (Similarity::SimilarityStatus{true, 4, 2, 1}));
    EXPECT_EQ(reasonFromString(toString(SimilarResult::Reason::notDescribed)),
              SimilarResult::Reason::notDescribed);
    EXPECT_EQ(reasonFromString(QStringLiteral("other")), std::nullopt);
}

TEST_F(ObjectDescription, DescribeAllCountsEachObjectAndStopsWhenAsked) {
    scene(9);
    scene(10);
    const qint64 lost = scene(11);
    QFile::remove(derivative(lost, "preview"));
    std::vector<DescribeProgress> reports;
    const DescribeProgress done =
        describeAll(*library, false, [&](const DescribeProgress& p) { reports.push_back(p); });
    // All three objects are visited: the two already described are skipped and the one without a
    // preview fails. A failure does not end the run.
    EXPECT_EQ(done, (DescribeProgress{3, 3, 0, 2, 1}));
    EXPECT_EQ(reports.size(), 3u);

    // The stop is asked for before the first object, so nothing is counted, though the total of 3
    // is known, and no progress is reported.
    const DescribeProgress stopped = describeAll(
        *library, true, [&](const DescribeProgress&) { ADD_FAILURE(); }, [] { return true; });
    EXPECT_EQ(stopped, (DescribeProgress{0, 3, 0, 0, 0}));
}
