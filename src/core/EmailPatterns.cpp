/*
 * Builds the two e-mail patterns and runs the search for callers. Each accessor keeps its
 * expression in a function-local static, so the first call compiles it through compiled() and the
 * reference handed out stays valid for later calls.
 */
#include "core/EmailPatterns.h"

namespace kavri {

namespace {

QRegularExpression compiled(const QString& pattern) {
    QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::UseUnicodePropertiesOption);
    // Both patterns are fixed; one that does not compile is a programming error.
    Q_ASSERT_X(expression.isValid(), "EmailPatterns", qPrintable(expression.errorString()));
    return expression;
}

} // namespace

const QRegularExpression& emailTypingRegex() {
    // The first class needs at least one character, so empty text fails. The "@" and what follows
    // are optional: "anna" and "anna@ex" pass, while "a..b" is stopped by the lookahead.
    static const QRegularExpression expression = compiled(QStringLiteral(
        R"re(^(?!.*[.]{2})[-A-Z0-9a-z._%"+\x{00E4}\x{00F6}\x{00FC}\x{00C4}\x{00D6}\x{00DC}\x{00df}]+@?(?!.*[.]{2})[A-Za-z0-9.-]*\.?[A-Za-z]*$)re"));
    return expression;
}

const QRegularExpression& emailValidationRegex() {
    // Outside the bracketed form the domain needs a dot between labels, so "anna@ex" fails here
    // although the typing pattern takes it.
    static const QRegularExpression expression = compiled(QStringLiteral(
        R"re((?:[\p{L}0-9!#$%\&'*+/=?\^_`{|}~-]+(?:\.[\p{L}0-9!#$%\&'*+/=?\^_`{|}~-]+)*|"(?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21\x23-\x5b\x5d-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])*")@(?:(?:[\p{L}0-9](?:[a-z0-9-]*[\p{L}0-9])?\.)+[\p{L}0-9](?:[\p{L}0-9-]*[\p{L}0-9])?|\[(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?|[\p{L}0-9-]*[\p{L}0-9]:(?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21-\x5a\x53-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])+)\]))re"));
    return expression;
}

bool matches(const QRegularExpression& pattern, const QString& text) {
    return pattern.match(text).hasMatch();
}

} // namespace kavri
