#pragma once

#include "TessarinCore/Error.h"

namespace tessarin {

// A failure of the web archive client; what() is the sentence the user reads.
class ArchiveError : public Error {
public:
    enum class Case {
        signInFailed,
        server,
        alreadyPushed,
        alreadyInArchive,
        signInCancelled,
        notSignedIn,
        noPicture,
        unsendable,
    };

    static ArchiveError signInFailed(const QString& detail) { return {Case::signInFailed, 0, detail}; }
    static ArchiveError server(int status, const QString& message) { return {Case::server, status, message}; }
    static ArchiveError alreadyPushed(const QString& id) { return {Case::alreadyPushed, 0, id}; }
    static ArchiveError alreadyInArchive(const QString& id) { return {Case::alreadyInArchive, 0, id}; }
    static ArchiveError signInCancelled() { return {Case::signInCancelled, 0, {}}; }
    static ArchiveError notSignedIn() { return {Case::notSignedIn, 0, {}}; }
    static ArchiveError noPicture() { return {Case::noPicture, 0, {}}; }
    static ArchiveError unsendable() { return {Case::unsendable, 0, {}}; }

    Case kind() const noexcept { return case_; }
    // The HTTP status of a server error; 0 for the other cases.
    int status() const noexcept { return status_; }
    // The detail of a failed sign-in, the message of a server error, or the archive id.
    const QString& text() const noexcept { return text_; }

    bool operator==(const ArchiveError& other) const {
        return case_ == other.case_ && status_ == other.status_ && text_ == other.text_;
    }

private:
    ArchiveError(Case c, int status, const QString& text);

    Case case_;
    int status_;
    QString text_;
};

} // namespace tessarin
