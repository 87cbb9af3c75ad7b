#pragma once

// HTML's character references ("&amp;", "&quot;", "&#039;", "&#x27;", "&apos;" …) read in text
// that is not read as HTML, such as an invitation's notes searched for a join link.

#include <QString>

namespace kavri {

// `text` with each character reference read as Qt's HTML reader (the notes view's) reads it:
// named, decimal and hexadecimal, each read once; one it does not know stays as written. A link
// copied from an HTML attribute or text keeps its parameters, and an escaped quote ends a link as
// the quote itself does. Linear in the text's length.
QString withCharacterReferencesRead(QString text);

} // namespace kavri
