#include "core/AddressTrimming.h"

#include <QString>

namespace kavri {

namespace {

bool isTrailingPunctuation(QChar c) {
    static const QString marks = QStringLiteral(".,;:!?'\"*\u2018\u2019\u201C\u201D\u00BB\u203A\u2026"
                                                "\u3001\u3002\uFF0C\uFF0E\uFF01\uFF1F\uFF1A\uFF1B");
    return marks.contains(c);
}

} // namespace

qsizetype trimmedAddressLength(QStringView address) {
    // Closing brackets beyond the opened ones, per kind.
    qsizetype parens = 0, brackets = 0, braces = 0;
    for (const QChar c : address) {
        const char16_t u = c.unicode();
        parens += u == u')' ? 1 : u == u'(' ? -1 : 0;
        brackets += u == u']' ? 1 : u == u'[' ? -1 : 0;
        braces += u == u'}' ? 1 : u == u'{' ? -1 : 0;
    }
    qsizetype length = address.size();
    while (length > 0) {
        const QChar last = address.at(length - 1);
        qsizetype* unopened = last == u')'   ? &parens
                              : last == u']' ? &brackets
                              : last == u'}' ? &braces
                                             : nullptr;
        if (isTrailingPunctuation(last)) {
            --length;
        } else if (unopened && *unopened > 0) {
            --*unopened;
            --length;
        } else {
            break;
        }
    }
    return length;
}

} // namespace kavri
