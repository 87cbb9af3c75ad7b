#include "core/CharacterReferences.h"

#include <gtest/gtest.h>

using namespace kavri;

// Every spelling Qt's HTML reader reads, and what it leaves as written.
TEST(CharacterReferences, ReadAsTheNotesViewReadsThem) {
    struct Row {
        QString text;
        QString read;
    };
    const Row rows[] = {
        {"url(&#039;a&#39;) &#x27;b&#X27; &apos;c&apos;", "url('a') 'b' 'c'"},
        {"&#34;d&#x22;&quot;", "\"d\"\""},
        {"?a=1&amp;b=2&#38;c=3&#x26;d=4&AMP;e", "?a=1&b=2&c=3&d=4&e"},
        {"&lt;https://a.test/j/1&gt;", "<https://a.test/j/1>"},
        {"&#0000039;&#x0027;", "''"},
        {"&#x1F600; &nbsp;", "\U0001F600 \u00A0"},
        // White space reads as one space, as in the notes view.
        {"a&#10;b&#x2003;c", "a b c"},
        // As written: no ";", unknown names, more than Qt reads, a bare "&".
        {"&amp &#39 &foo; &#00000039; a & b &;", "&amp &#39 &foo; &#00000039; a & b &;"},
        {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(withCharacterReferencesRead(row.text), row.read) << row.text.toStdString();
}

// Many distinct references are read in one pass.
TEST(CharacterReferences, AMegabyteOfDistinctReferences) {
    QString text, expected;
    for (uint i = 0; text.size() < 1024 * 1024; ++i) {
        const uint code = 0x4E00 + i % 0x5000; // ideographs: none is white space Qt's reader folds
        text += QStringLiteral("&#%1;x").arg(code);
        expected += QChar(code) + QLatin1Char('x');
    }
    EXPECT_TRUE(withCharacterReferencesRead(text) == expected);
}
