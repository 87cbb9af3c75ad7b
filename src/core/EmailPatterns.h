#pragma once

#include <QRegularExpression>

namespace kavri {

// Accepts what may still become an e-mail address while it is typed (anchored, no two dots
// in a row, German umlauts and ß allowed before the "@"). Case-insensitive, compiled once.
const QRegularExpression& emailTypingRegex();

// A full address after the RFC 5322 grammar, Unicode letters allowed; not anchored, so a
// text that contains an address passes. Case-insensitive, compiled once.
const QRegularExpression& emailValidationRegex();

// Whether `pattern` finds a match anywhere in `text`.
bool matches(const QRegularExpression& pattern, const QString& text);

} // namespace kavri
