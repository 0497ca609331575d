/*
 * Turns an error case into the sentence the user reads and keeps the case, status and raw text
 * beside it, so that callers can branch on kind() without parsing the sentence.
 */
#include "TessarinCore/Archive/ArchiveError.h"

namespace tessarin {

namespace {

QString sentence(ArchiveError::Case c, int status, const QString& text) {
    using Case = ArchiveError::Case;
    switch (c) {
    case Case::signInFailed:
        return QStringLiteral("Sign-in failed: ") + text;
    case Case::server:
        // The sentence replaces the server's own message for 401, but text() still returns that
        // message.
        if (status == 401)
            return QStringLiteral("The archive no longer knows this computer — sign in again");
        return text;
    case Case::alreadyPushed:
        return QStringLiteral("Already in the archive (") + text + QStringLiteral(")");
    case Case::alreadyInArchive:
        return QStringLiteral("Already in the archive (") + text +
               QStringLiteral(") — an earlier push finished after this computer stopped waiting");
    case Case::signInCancelled:
        return QStringLiteral("Sign-in was cancelled");
    case Case::notSignedIn:
        return QStringLiteral("Not signed in to the TESSARIN archive");
    case Case::noPicture:
        return QStringLiteral("The original could not be developed");
    case Case::unsendable:
        return QStringLiteral(
            "The record holds a number that is not one (NaN or infinity); correct it and try again");
    }
    // Reached only by a value outside the enum, as each named case returns above.
    return text;
}

} // namespace

// The base class is built before the members, so the sentence is made from the parameters and not
// from the still unset fields.
ArchiveError::ArchiveError(Case c, int status, const QString& text)
    : Error(sentence(c, status, text)), case_(c), status_(status), text_(text) {}

} // namespace tessarin
