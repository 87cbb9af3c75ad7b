#include "platform/JsonText.h"

#include <QChar>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace kavri::json {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The character a \uXXXX escape at `at` stands for, or -1 when its digits are not four hex
// digits (Qt reports the error then).
int escapedCodeUnit(const char* at, const char* end) {
    if (end - at < 6)
        return -1;
    int code = 0;
    for (int i = 2; i < 6; ++i) {
        const int digit = hexDigit(at[i]);
        if (digit < 0)
            return -1;
        code = code * 16 + digit;
    }
    return code;
}

bool mayBeWrittenOut(int code) {
    return code >= 0x20 && code != '"' && code != '\\' && !QChar::isSurrogate(static_cast<char32_t>(code)) &&
           !QChar::isNonCharacter(static_cast<char32_t>(code));
}

char* putUtf8(char* out, int code) {
    if (code < 0x80) {
        *out++ = static_cast<char>(code);
    } else if (code < 0x800) {
        *out++ = static_cast<char>(0xC0 | (code >> 6));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out++ = static_cast<char>(0xE0 | (code >> 12));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

// The written-out form of the escape at `at` (a backslash inside a string): the bytes it
// takes up in the text and the character, or {0, 0} when it stays an escape.
struct WrittenOut {
    int length = 0;
    int code = 0;
};

WrittenOut writtenOut(const char* at, const char* end) {
    if (end - at < 2)
        return {};
    switch (at[1]) {
    case 'n':
        return {2, '\n'};
    case 't':
        return {2, '\t'};
    case 'r':
        return {2, '\r'};
    case 'b':
        return {2, '\b'};
    case 'f':
        return {2, '\f'};
    case '/':
        return {2, '/'};
    case 'u': {
        const int code = escapedCodeUnit(at, end);
        return mayBeWrittenOut(code) ? WrittenOut{6, code} : WrittenOut{};
    }
    default:
        return {};
    }
}

const char* find(const char* from, const char* end, char c) {
    const void* found = std::memchr(from, c, static_cast<std::size_t>(end - from));
    return found ? static_cast<const char*>(found) : end;
}

} // namespace

QByteArray writeOutEscapes(QByteArray text) {
    if (!text.contains('\\'))
        return text;
    char* const data = text.data();
    const char* const end = data + text.size();
    const char* read = data;
    char* write = data;
    // Moves the bytes before `upTo` down to the write position.
    const auto keep = [&](const char* upTo) {
        const auto length = static_cast<std::size_t>(upTo - read);
        if (write != read)
            std::memmove(write, read, length);
        write += length;
        read = upTo;
    };
    // The next quote and backslash from `read` on, looked for again once passed.
    const char* quote = find(data, end, '"');
    const char* backslash = find(data, end, '\\');
    const auto next = [&](const char*& found, char c) {
        if (found < read)
            found = find(read, end, c);
        return found;
    };
    while (read < end) {
        // Outside a string: up to and with the quote that opens the next one.
        const char* open = next(quote, '"');
        keep(open == end ? end : open + 1);
        // Inside: each escape up to the quote that closes it (an escaped quote closes nothing).
        while (read < end) {
            const char* close = next(quote, '"');
            next(backslash, '\\');
            if (close < backslash) {
                keep(close + 1);
                break;
            }
            keep(backslash);
            const WrittenOut character = writtenOut(read, end);
            if (character.length == 0) {
                keep(read + std::min<std::ptrdiff_t>(2, end - read));
                continue;
            }
            write = putUtf8(write, character.code);
            read += character.length;
        }
    }
    text.truncate(write - data);
    return text;
}

} // namespace kavri::json
