#pragma once

#include "TessarinCore/Error.h"

#include <optional>

namespace tessarin {

// A picture file could not be read as a picture, or a picture could not be written.
class PictureFileError : public FileError {
public:
    enum class Case { fileReadCorruptFile, fileWriteUnknown };

    PictureFileError(Case errorCase, const QString& path);
    // A picture that could not be written, and why when that is known.
    PictureFileError(const QString& path, const std::optional<QString>& cause);
    Case kind() const noexcept { return case_; }

private:
    Case case_;
};

} // namespace tessarin
