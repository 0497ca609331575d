#pragma once

class QLineEdit;

namespace tessarin {

// Keeps a field's placeholder whole in a narrow panel: whenever the field is resized, its text size
// steps down from the size it has now, no lower than `smallestPixelSize`, until the placeholder fits.
// A placeholder that is still too long is shown whole in the field's tooltip. Typed text keeps the
// size the field had. Called again on the same field after its placeholder changed, it fits the new
// one.
void fitPlaceholder(QLineEdit* field, int smallestPixelSize);

// The width the field's text has between its edges and padding.
int textWidthOf(const QLineEdit* field);

} // namespace tessarin
