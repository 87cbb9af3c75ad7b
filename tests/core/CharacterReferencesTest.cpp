#include "core/CharacterReferences.h"

#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

using namespace kavri;

namespace {

// The text read on a thread of its own, whose spellings read before are none: every spelling of
// the text goes to Qt's reader at once.
QString readWithAColdCache(const QString& text) {
    QString read;
    const std::unique_ptr<QThread> thread(QThread::create([&] { read = withCharacterReferencesRead(text); }));
    thread->start();
    if (!thread->wait(QDeadlineTimer(30000))) {
        ADD_FAILURE() << "reading took more than 30 s";
        thread->terminate();
        thread->wait();
    }
    return read;
}

// Prose long enough for a note, holding no reference.
QString prose() {
    QString text;
    while (text.size() < 8192)
        text += QStringLiteral("Agenda: budget, hiring, the office move. Bring your notes.\n");
    return text;
}

} // namespace

// Every spelling Qt's HTML reader reads, and what it leaves as written, each text read with none
// of its spellings read before and then with those of every earlier text.
TEST(CharacterReferences, ReadAsTheNotesViewReadsThem) {
    struct Row {
        QString text;
        QString read;
    };
    const Row rows[] = {
        // A bracket is read as any other character, and the text's other references with it.
        {"&#93; https://zoom.example/j/1?pwd=a&amp;b=c", "] https://zoom.example/j/1?pwd=a&b=c"},
        {"[x&#x5D;(y) &#X5d;&#093;&#91;&#x5b;", "[x](y) ]][["},
        {"&#91;&#93;&#91;&#93; &lt;&#93;&gt;", "[][] <]>"},
        // One Qt reads as no character (two low surrogates) stays as written; the others are read.
        {"&#x110000; a&amp;b&#93;", "&#x110000; a&b]"},
        {prose() + "&#93;" + prose() + "https://zoom.example/j/1?pwd=a&amp;b=c&#x26;d&quot;",
         prose() + "]" + prose() + "https://zoom.example/j/1?pwd=a&b=c&d\""},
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
    for (const Row& row : rows) {
        EXPECT_EQ(readWithAColdCache(row.text), row.read) << row.text.left(80).toStdString();
        EXPECT_EQ(withCharacterReferencesRead(row.text), row.read) << row.text.left(80).toStdString();
    }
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
