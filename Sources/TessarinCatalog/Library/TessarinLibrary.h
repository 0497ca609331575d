#pragma once

#include "TessarinCore/Error.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <optional>

namespace tessarin {

class ArchiveLeftBehind;
class AssessmentReadings;
class C2PASealer;
class Catalog;
class MirrorMemo;
class SealLog;

// One open library: its root folder and catalogue, five library-wide settings kept in memory, and
// the per-library objects other parts of the program keep their state in. One per run, shared by
// every thread.
class TessarinLibrary {
public:
    class LibraryError : public Error {
    public:
        static LibraryError noCatalog(const QString& path) { return LibraryError(path); }
        const QString& path() const { return path_; }
        bool operator==(const LibraryError& other) const { return path_ == other.path_; }

    private:
        explicit LibraryError(const QString& path) : Error("noCatalog(\"" + path + "\")"), path_(path) {}
        QString path_;
    };

    class RenameError : public Error {
    public:
        enum class Case { originalMissing, fileExists, badName, startOutOfRange };
        static RenameError originalMissing(const QString& path) { return {Case::originalMissing, path}; }
        static RenameError fileExists(const QString& path) { return {Case::fileExists, path}; }
        static RenameError badName() { return {Case::badName, {}}; }
        static RenameError startOutOfRange() { return {Case::startOutOfRange, {}}; }
        Case kind() const { return case_; }
        const QString& path() const { return path_; }
        bool operator==(const RenameError& other) const {
            return case_ == other.case_ && path_ == other.path_;
        }

    private:
        RenameError(Case c, const QString& path);
        Case case_;
        QString path_;
    };

    // Opens the library at `root`. Without `create`, a folder with no catalogue file throws
    // LibraryError::noCatalog and nothing on disk is touched; with it, the folder and a new
    // catalogue are made. Creates no subfolder and no marker file.
    static std::shared_ptr<TessarinLibrary> open(const QString& root, bool create);
    // The library folder of this process, from its environment and the user's defaults.
    static QString defaultRoot();

    TessarinLibrary(const QString& root, std::shared_ptr<Catalog> catalog);
    ~TessarinLibrary();
    TessarinLibrary(const TessarinLibrary&) = delete;
    TessarinLibrary& operator=(const TessarinLibrary&) = delete;

    const QString& root() const { return root_; }
    Catalog& catalog() const { return *catalog_; }
    SealLog& seals() const { return *seals_; }
    ArchiveLeftBehind& archiveLeftBehind() const { return *archiveLeftBehind_; }
    // Taken by the photograph import so that imports into one library do not interleave.
    std::recursive_mutex& importLock() const { return importLock_; }
    MirrorMemo& mirrorMemo() const { return *mirrorMemo_; }
    AssessmentReadings& assessmentReadings() const { return *assessmentReadings_; }

    bool keepsPhysicalArchive() const;
    void setKeepsPhysicalArchive(bool value);
    std::shared_ptr<C2PASealer> sealer() const;
    void setSealer(std::shared_ptr<C2PASealer> value);
    bool capturesItsOwn() const;
    void setCapturesItsOwn(bool value);
    std::optional<QString> europeanaDataProvider() const;
    void setEuropeanaDataProvider(std::optional<QString> value);
    bool objectsLieStraight() const;
    void setObjectsLieStraight(bool value);

    // An absolute path as it is; a stored relative path under the root.
    QString url(const QString& path) const;
    // Renames an object in the catalogue and, with `onDisk`, its original file too (keeping the
    // original's extension). Never replaces another file. Throws RenameError, NameError, FileError
    // or SqliteError.
    void renameObject(qint64 id, const QString& name, bool onDisk) const;
    qint64 newCollection(const QString& name, std::optional<qint64> parent) const;
    // Defined with the canvas store, which the library itself does not reach.
    qint64 newCanvas(const QString& name) const;
    // Deletes a file or folder the library recorded by a relative path, only inside the library;
    // never fails.
    void removeOwnedFile(const QString& path) const;
    // Deletes the pictures in "derivatives" that are found by an object's uid; never fails.
    void removeFilesNamedByUid(const QStringList& uids) const;

private:
    template <typename T> T locked(const T& field) const {
        std::lock_guard guard(settingsLock_);
        return field;
    }
    template <typename T> void store(T& field, T value) {
        std::lock_guard guard(settingsLock_);
        field = std::move(value);
    }
    void renameOnDisk(qint64 id, const QString& name) const;

    const QString root_;
    const std::shared_ptr<Catalog> catalog_;
    mutable std::mutex settingsLock_;
    bool keepsPhysicalArchive_ = false;
    std::shared_ptr<C2PASealer> sealer_;
    bool capturesItsOwn_ = true;
    std::optional<QString> europeanaDataProvider_;
    bool objectsLieStraight_ = false;
    const std::unique_ptr<SealLog> seals_;
    const std::unique_ptr<ArchiveLeftBehind> archiveLeftBehind_;
    mutable std::recursive_mutex importLock_;
    const std::unique_ptr<MirrorMemo> mirrorMemo_;
    const std::unique_ptr<AssessmentReadings> assessmentReadings_;
};

} // namespace tessarin
