#pragma once

#include "TessarinCore/Error.h"

#include <QStringList>

namespace tessarin {

// Why a schema was refused: one sentence per problem, in the order found. The error's text is
// the sentences joined by line feeds.
class SchemaProblems : public Error {
public:
    explicit SchemaProblems(QStringList messages)
        : Error(messages.join(u'\n')), messages_(std::move(messages)) {}

    const QStringList& messages() const noexcept { return messages_; }
    const QString& description() const noexcept { return message(); }

    bool operator==(const SchemaProblems& other) const { return messages_ == other.messages_; }

private:
    QStringList messages_;
};

} // namespace tessarin
