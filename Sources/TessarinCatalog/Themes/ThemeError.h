/*
 * Pairs each reason a theme operation can be refused with the texts it concerns and a finished
 * sentence. The constructor is private, so an error is made through the factory named after its
 * case, which keeps kind, payload and sentence in step. Callers can then branch on kind() and
 * payload() without parsing the sentence.
 */
#pragma once

#include "TessarinCore/Error.h"

#include <QString>
#include <QStringList>

namespace tessarin {

// Why a theme was not installed, chosen or removed; the message is the sentence shown to the user.
class ThemeError : public Error {
public:
    enum class Case { bundled, notNewer, inUse, isDefault, notInstalled };

    static ThemeError bundled(const QString& name) {
        return {Case::bundled,
                {name},
                QStringLiteral("“") + name +
                    QStringLiteral("” comes with the app and cannot be replaced or removed.")};
    }
    static ThemeError notNewer(const QString& id, const QString& installed, const QString& offered) {
        // The braces call the private constructor implicitly; marking it explicit would stop the
        // factories from compiling.
        return {Case::notNewer,
                {id, installed, offered},
                QStringLiteral("“") + id + QStringLiteral("” ") + installed +
                    QStringLiteral(" is already installed; ") + offered + QStringLiteral(" is not newer.")};
    }
    static ThemeError inUse(const QString& name, qint64 count) {
        // Only a count of exactly 1 takes the singular: 1 gives "1 object", 3 gives "3 objects",
        // and 0 gives "0 objects".
        return {Case::inUse,
                {name, QString::number(count)},
                QStringLiteral("“") + name + QStringLiteral("” is the theme of ") + QString::number(count) +
                    QStringLiteral(" object") + (count == 1 ? QString() : QStringLiteral("s")) +
                    QStringLiteral("; give them another first.")};
    }
    static ThemeError isDefault(const QString& name) {
        return {Case::isDefault,
                {name},
                QStringLiteral("“") + name +
                    QStringLiteral("” is the library’s default theme; choose another default first.")};
    }
    static ThemeError notInstalled(const QString& id) {
        return {
            Case::notInstalled, {id}, QStringLiteral("No theme “") + id + QStringLiteral("” is installed.")};
    }

    Case kind() const noexcept { return kind_; }
    // The texts the sentence names, in its order; a count as its decimal digits.
    const QStringList& payload() const noexcept { return payload_; }

    // The sentence is not compared, as it follows from the other two. The kind is needed: bundled
    // and isDefault carry the same payload for the same name.
    bool operator==(const ThemeError& other) const {
        return kind_ == other.kind_ && payload_ == other.payload_;
    }

private:
    ThemeError(Case kind, QStringList payload, const QString& sentence)
        : Error(sentence), kind_(kind), payload_(std::move(payload)) {}

    Case kind_;
    QStringList payload_;
};

} // namespace tessarin
