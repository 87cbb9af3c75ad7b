#pragma once

#include <QByteArray>

namespace kavri::json {

// The same JSON text for Qt's reader, with the escapes of its strings that stand for a
// character Qt takes written out (\n, \t, \r, \b, \f, \/ and \uXXXX other than a quote, a
// backslash, a control character, a surrogate or a non-character) written out in UTF-8.
// Qt reads a string holding any escape one character at a time into UTF-16, several times
// slower than a plain one; a string that keeps an escape is read as before. The text is
// rewritten in place when it is not shared; text without a backslash is returned untouched.
// Everything outside strings is left as it is, so text that is not JSON stays so.
QByteArray writeOutEscapes(QByteArray text);

} // namespace kavri::json
