#include "DesignTestSupport.h"

#include "design/bridges/HTMLText.h"
#include "local-backend/LocalBackend.h"
#include "support/RecordingUrlOpener.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

namespace kavri::test {
namespace {

// Every fragment of the document, in order.
std::vector<QTextFragment> fragments(const QTextDocument& document) {
    std::vector<QTextFragment> all;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            all.push_back(it.fragment());
    return all;
}

// The link target over the text `text`, or "" when it is not a link.
QString hrefOver(const QTextDocument& document, const QString& text) {
    for (const QTextFragment& f : fragments(document))
        if (f.text().contains(text))
            return f.charFormat().anchorHref();
    return QStringLiteral("<absent>");
}

// Plain text with its detected links.
std::unique_ptr<QTextDocument> withDetectedLinks(const char* text) {
    auto document = std::make_unique<QTextDocument>();
    document->setPlainText(QString::fromUtf8(text));
    addDetectedLinks(*document);
    return document;
}

TEST(HTMLText, OneFontAndColourOnEveryRunAndAnchorsKeepTheirTargets) {
    QFont font(QStringLiteral("Work Sans"));
    font.setPixelSize(13);
    QTextCharFormat attributes;
    attributes.setFont(font);
    attributes.setForeground(QColor(0x12, 0x34, 0x56));
    const auto document = htmlAttributedString(
        QStringLiteral("<p>Plain <b>bold</b> <i>italic</i> <span style='color:red;font-size:30px'>big</span> "
                       "<a href='https://meet.example.test/abc'>join</a></p><h1>Head</h1>"),
        attributes);
    ASSERT_NE(document, nullptr);
    for (const QTextFragment& f : fragments(*document)) {
        SCOPED_TRACE(f.text().toStdString());
        const QTextCharFormat format = f.charFormat();
        EXPECT_EQ(format.foreground().color(), QColor(0x12, 0x34, 0x56));
        EXPECT_EQ(format.font().families().value(0), QStringLiteral("Work Sans"));
        EXPECT_EQ(format.font().pixelSize(), 13);
        EXPECT_FALSE(format.font().bold());
        EXPECT_FALSE(format.font().italic());
    }
    EXPECT_EQ(hrefOver(*document, QStringLiteral("join")), QStringLiteral("https://meet.example.test/abc"));
    EXPECT_TRUE(hrefOver(*document, QStringLiteral("Plain")).isEmpty());
}

// A dial-in table as HTML invitations write it, white on every level: drawn in the card's own
// text colour, none of those backgrounds may stay (light text on white in the dark scheme).
TEST(HTMLText, BackgroundsGoWithTheColoursTheyWereChosenFor) {
    QTextCharFormat attributes;
    attributes.setForeground(QColor(0xee, 0xee, 0xee));
    const QString html =
        QStringLiteral("<body bgcolor=\"#FFFFFF\"><table bgcolor=\"#FFFFFF\" style=\"background-color:#fff\">"
                       "<tr><td bgcolor=\"#FFFFFF\"><p style=\"background-color:#ffffff\">Meeting number: "
                       "<span style=\"background-color:white\">2345 678 9012</span></p></td>"
                       "<td>Password: <font style=\"background:#fff\">Tr1al</font></td></tr></table>"
                       "<p style=\"background-color:#fefefe\">After the table</p></body>");
    const auto document = htmlAttributedString(html, attributes);
    ASSERT_NE(document, nullptr);
    std::vector<QTextFrame*> frames{document->rootFrame()};
    int tables = 0;
    while (!frames.empty()) {
        QTextFrame* frame = frames.back();
        frames.pop_back();
        EXPECT_FALSE(frame->frameFormat().hasProperty(QTextFormat::BackgroundBrush));
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            ++tables;
            for (int column = 0; column < table->columns(); ++column)
                EXPECT_FALSE(table->cellAt(0, column).format().hasProperty(QTextFormat::BackgroundBrush))
                    << column;
        }
        for (QTextFrame* child : frame->childFrames())
            frames.push_back(child);
    }
    EXPECT_EQ(tables, 1);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        EXPECT_FALSE(block.blockFormat().hasProperty(QTextFormat::BackgroundBrush))
            << block.text().toStdString();
    for (const QTextFragment& f : fragments(*document)) {
        EXPECT_FALSE(f.charFormat().hasProperty(QTextFormat::BackgroundBrush)) << f.text().toStdString();
        EXPECT_EQ(f.charFormat().foreground().color(), QColor(0xee, 0xee, 0xee));
    }
    EXPECT_TRUE(document->toPlainText().contains(QStringLiteral("2345 678 9012")));
}

// The forms link detection covers, and what it leaves alone:
//   scheme URLs ("https://…", "zoommtg://…"), "mailto:…" and "tel:…"
//   hosts starting with "www." and Meet addresses without a scheme (kept as written, no scheme added)
//   e-mail addresses (kept as written)
//   sentence punctuation after an address and an unopened closing bracket are not part of it
TEST(HTMLText, DetectedLinksKeepTheirTextAsTarget) {
    struct Row {
        const char* text;
        const char* link;
        const char* target; // "" when the text has no link
    };
    const Row rows[] = {
        {"See https://example.test/a?b=1.", "https://example.test/a?b=1", "https://example.test/a?b=1"},
        {"Dial in: zoommtg://zoom.test/join?c=9 now", "zoommtg://zoom.test/join?c=9",
         "zoommtg://zoom.test/join?c=9"},
        {"Notes (www.example.test/x)", "www.example.test/x", "www.example.test/x"},
        {"Write to Anna.Berg+cal@mail.example.test, please", "Anna.Berg+cal@mail.example.test",
         "Anna.Berg+cal@mail.example.test"},
        {"Wiki: https://en.test/Foo_(bar) end", "https://en.test/Foo_(bar)", "https://en.test/Foo_(bar)"},
        {"call tel:+4930123", "tel:+4930123", "tel:+4930123"},
        {"Agenda at the office, no links", "office", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(hrefOver(*withDetectedLinks(row.text), QString::fromUtf8(row.link)),
                  QString::fromUtf8(row.target));
    }

    // An address inside an anchor keeps the anchor's target; one right after it is a link of its own.
    QTextCharFormat none;
    auto html = htmlAttributedString(
        QStringLiteral("<a href='https://tracker.test/r?u=1'>www.example.test</a>www.next.test and more"),
        none);
    addDetectedLinks(*html);
    EXPECT_EQ(hrefOver(*html, QStringLiteral("www.example.test")),
              QStringLiteral("https://tracker.test/r?u=1"));
    EXPECT_EQ(hrefOver(*html, QStringLiteral("www.next.test")), QStringLiteral("www.next.test"));
}

// The text and the target of each link of the document, in order (adjacent runs of one target
// joined).
std::vector<std::pair<QString, QString>> linkRuns(const QTextDocument& document) {
    std::vector<std::pair<QString, QString>> runs;
    QString lastHref;
    for (const QTextFragment& f : fragments(document)) {
        const QTextCharFormat format = f.charFormat();
        if (!format.isAnchor() || format.anchorHref().isEmpty()) {
            lastHref.clear();
            continue;
        }
        if (format.anchorHref() == lastHref && !runs.empty())
            runs.back().first += f.text();
        else
            runs.emplace_back(f.text(), format.anchorHref());
        lastHref = format.anchorHref();
    }
    return runs;
}

// The text of each link of the document, in order.
QStringList linkTexts(const QTextDocument& document) {
    QStringList texts;
    for (const auto& [text, href] : linkRuns(document))
        texts << text;
    return texts;
}

// Where a detected link ends: not in an image's place (U+FFFC) or an invisible mark, and not in
// the punctuation of the sentence around it, typographic or full-width included.
TEST(HTMLText, DetectedLinksEndBeforePlaceHoldersAndTrailingPunctuation) {
    struct Row {
        const char* text;
        QStringList links;
    };
    const Row rows[] = {
        {"https://a.test/x\xEF\xBF\xBC and more", {"https://a.test/x"}},
        {"\xEF\xBF\xBCwww.a.test/y\xEF\xBF\xBC", {"www.a.test/y"}},
        {"see https://a.test/z\xE2\x80\x8B next", {"https://a.test/z"}},
        {"\xE2\x80\x9Chttps://a.test/q\xE2\x80\x9D, said she", {"https://a.test/q"}},
        {"More at https://a.test/r\xE2\x80\xA6", {"https://a.test/r"}},
        {"\xE8\xA6\x8B https://a.test/s\xE3\x80\x82", {"https://a.test/s"}},
        {"Bold **https://a.test/t**", {"https://a.test/t"}},
        {"(see https://a.test/u);", {"https://a.test/u"}},
        {"{https://a.test/v}", {"https://a.test/v"}},
        {"Keep https://a.test/w?x=1&y=(2) and https://a.test/dir/ too",
         {"https://a.test/w?x=1&y=(2)", "https://a.test/dir/"}},
        {"Two: www.a.test, www.b.test!", {"www.a.test", "www.b.test"}},
        {R"(Join:\nhttps://a.test/j/1\n\nAgenda: www.a.test/doc\tend)",
         {"https://a.test/j/1", "www.a.test/doc"}},
        {"Meet: meet.google.com/abc-defg-hij (no scheme)", {"meet.google.com/abc-defg-hij"}},
        // Markdown: the address in the text ends at "](", the target at the ")" closing it; a link
        // with an address in its text is one link from there to its target's end.
        {"[https://a.test/m](https://a.test/m) and [Wiki](https://a.test/F_(b)).",
         {"https://a.test/m](https://a.test/m", "https://a.test/F_(b)"}},
        {"[![logo](https://a.test/logo.png)](https://a.test/home)",
         {"https://a.test/logo.png)](https://a.test/home"}},
        {"_[Join](https://a.test/j/1)_ [the call](https://a.test/room)tonight",
         {"https://a.test/j/1", "https://a.test/room"}},
        // A quote that closes a value the address starts ends it; so does the emphasis that
        // closes the one opened right before it. A "_" inside an address, or after one with no
        // emphasis opened, stays.
        {"background-image:url('https://a.test/h.jpg');height:60px", {"https://a.test/h.jpg"}},
        {"_https://a.test/design_review_", {"https://a.test/design_review"}},
        {"Room https://a.test/sprint_ all week", {"https://a.test/sprint_"}},
        {"__https://a.test/x__, ~~https://a.test/old~~ and `https://a.test/code`",
         {"https://a.test/x", "https://a.test/old", "https://a.test/code"}},
        // A "-" after a meeting id of digits in groups ends the sentence; others are the address's.
        {"https://a.test/j/81234567890- and https://a.test/j/812-345-678--\nhttps://a.test/j/1612345678-.",
         {"https://a.test/j/81234567890", "https://a.test/j/812-345-678", "https://a.test/j/1612345678"}},
        {"https://a.test/page- https://a.test/j/12a- https://a.test/?confno=851-",
         {"https://a.test/page-", "https://a.test/j/12a-", "https://a.test/?confno=851"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(linkTexts(*withDetectedLinks(row.text)), row.links);
    }

    // An image right after an address, as notes written in HTML have it.
    QTextCharFormat none;
    auto html =
        htmlAttributedString(QStringLiteral("<p>https://a.test/img<img src=':/none.png'> after</p>"), none);
    addDetectedLinks(*html);
    EXPECT_EQ(linkTexts(*html), QStringList{QStringLiteral("https://a.test/img")});
}

// A Markdown link written with an address in its text opens its target over all of it: the
// address shown may be a placeholder or another page.
TEST(HTMLText, AMarkdownLinkWithAnAddressInItsTextIsOneLinkToItsTarget) {
    struct Row {
        const char* text;
        const char* link;
        const char* target;
    };
    const Row rows[] = {
        {"Join: [https://zoom.us/j/XXXXX](https://zoom.us/j/86420975310) now",
         "https://zoom.us/j/XXXXX](https://zoom.us/j/86420975310", "https://zoom.us/j/86420975310"},
        {"[notes at https://docs.a.test/x](https://a.test/j/1).", "https://docs.a.test/x](https://a.test/j/1",
         "https://a.test/j/1"},
        {"[![logo](https://a.test/logo.png)](https://a.test/home)",
         "https://a.test/logo.png)](https://a.test/home", "https://a.test/home"},
        {"[www.a.test](mailto:ada@a.test)", "www.a.test](mailto:ada@a.test", "mailto:ada@a.test"},
        // An address as a linked image's alt text opens the link's target too.
        {"[![https://a.test/j/0](https://a.test/logo.png)](https://a.test/home)",
         "https://a.test/j/0](https://a.test/logo.png)](https://a.test/home", "https://a.test/home"},
        // A target that is no address leaves the text's address a link of its own.
        {"[https://a.test/m](#agenda)", "https://a.test/m", "https://a.test/m"},
        // Anywhere in the text, words after it too.
        {"[https://a.test/ph (backup)](https://a.test/real) now",
         "https://a.test/ph (backup)](https://a.test/real", "https://a.test/real"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const auto document = withDetectedLinks(row.text);
        EXPECT_EQ(linkTexts(*document), QStringList{QString::fromUtf8(row.link)});
        EXPECT_EQ(hrefOver(*document, QString::fromUtf8(row.link)), QString::fromUtf8(row.target));
    }
}

// In HTML, a "<" that opens no tag is text: an address in brackets, a shortcode, a comparison.
// Tags, end tags and comments stay markup.
TEST(HTMLText, TextThatIsNoTagStaysText) {
    const auto document = htmlAttributedString(
        QStringLiteral("<b>Join</b><br><https://a.test/j/81234567890><br>"
                       "{{< button href=\"https://a.test/r\" >}}Go{{< /button >}}<!-- note -->"
                       "<p>3 <4, 5 < 6, <-> and <www.a.test/x></p>"),
        QTextCharFormat());
    addDetectedLinks(*document);
    const QString text = document->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Join\n<https://a.test/j/81234567890>\n"
                                               "{{< button href=\"https://a.test/r\" >}}Go{{< /button >}}")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("3 <4, 5 < 6, <-> and <www.a.test/x>"))) << text.toStdString();
    EXPECT_EQ(linkTexts(*document),
              (QStringList{QStringLiteral("https://a.test/j/81234567890"), QStringLiteral("https://a.test/r"),
                           QStringLiteral("www.a.test/x")}));
}

// A reference link opens its definition's target over its text, or over the address its "[ref]"
// names when the text holds none, wherever the definition stands; the definition's own address
// is a link too.
TEST(HTMLText, AReferenceLinkOpensItsDefinitionsTarget) {
    struct Row {
        const char* text;
        QStringList links;
        QStringList targets;
    };
    const Row rows[] = {
        {"Join [https://a.test/ph][ref].\n\n[ref]: <https://a.test/real>",
         {"https://a.test/ph", "https://a.test/real"},
         {"https://a.test/real", "https://a.test/real"}},
        {"[Our Room]: https://a.test/real \"Weekly\"\n[at https://a.test/ph now][our  room]",
         {"https://a.test/real", "https://a.test/ph now"},
         {"https://a.test/real", "https://a.test/real"}},
        // No definition of that name: the text's address is a link of its own up to its bracket.
        {"See [https://a.test/x][nowhere] later", {"https://a.test/x"}, {"https://a.test/x"}},
        // An address as the name: one link, over the text's address if there is one.
        {"[https://a.test/Ph]: https://a.test/real\nJoin [the call][https://a.test/ph].",
         {"https://a.test/Ph", "https://a.test/real", "https://a.test/ph"},
         {"https://a.test/Ph", "https://a.test/real", "https://a.test/real"}},
        {"[at https://a.test/x][https://a.test/ph]\n[https://a.test/ph]: <https://a.test/real>",
         {"https://a.test/x", "https://a.test/ph", "https://a.test/real"},
         {"https://a.test/real", "https://a.test/ph", "https://a.test/real"}},
        // A name whose definition opens no address opens nothing; one no definition gives is seen.
        {"[the agenda][https://a.test/ph]\n\n[https://a.test/ph]: #agenda",
         {"https://a.test/ph"},
         {"https://a.test/ph"}},
        {"[the call][https://a.test/ph] (no definition)", {"https://a.test/ph"}, {"https://a.test/ph"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const auto document = withDetectedLinks(row.text);
        EXPECT_EQ(linkTexts(*document), row.links);
        QStringList targets;
        for (const auto& [text, href] : linkRuns(*document))
            targets << href;
        EXPECT_EQ(targets, row.targets);
    }
}

TEST(HTMLText, LinksOpenAsAbsoluteAddressesWithTheOpenersSchemesOnly) {
    struct Row {
        const char* target;
        const char* opened; // "" when nothing opens
    };
    const Row rows[] = {
        {"https://example.test/a", "https://example.test/a"},
        {"www.example.test/x", "http://www.example.test/x"},
        {"WWW.Example.test", "http://www.example.test"},
        {"meet.google.com/abc-defg-hij", "https://meet.google.com/abc-defg-hij"},
        {"anna@example.test", "mailto:anna@example.test"},
        {"mailto:anna@example.test", "mailto:anna@example.test"},
        {"file:///etc/passwd", ""},
        {"smb://server/share", ""},
        {"x-custom://do-something", ""},
        {"javascript:alert(1)", ""},
        {"#section", ""},
        {"/relative/path", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.target);
        RecordingUrlOpener opener;
        const bool opened = openLink(QString::fromUtf8(row.target), &opener);
        EXPECT_EQ(opened, *row.opened != 0);
        ASSERT_EQ(opener.opened.size(), opened ? 1u : 0u);
        if (opened) {
            EXPECT_EQ(opener.opened[0].toString(), QString::fromUtf8(row.opened));
        }
    }
}

TEST(HTMLText, DisplayedTextIsCutWithoutSplittingACharacter) {
    EXPECT_EQ(displayedPrefix(QStringLiteral("abc"), 5), QStringLiteral("abc"));
    EXPECT_EQ(displayedPrefix(QStringLiteral("abcdef"), 3), QStringLiteral("abc"));
    const QString faces = QStringLiteral("a\U0001F600\U0001F600");
    EXPECT_EQ(displayedPrefix(faces, 2), QStringLiteral("a")) << "not half a surrogate pair";
    EXPECT_EQ(displayedPrefix(faces, 3), QStringLiteral("a\U0001F600"));
    EXPECT_EQ(displayedLine(QString(2 * displayedLineLimit, QLatin1Char('x'))).size(), displayedLineLimit);
    const QImage blank = blankResource(QUrl(QStringLiteral("file:///etc/hostname"))).value<QImage>();
    EXPECT_EQ(blank.size(), QSize(1, 1));
}

TEST(HTMLText, RenderingRequestsNoRemoteResource) {
    backend::LocalBackend backend;
    ASSERT_GT(backend.start(), 0);
    const QString origin = QString::fromStdString(backend.origin());
    const QString html =
        QStringLiteral("<p>Invitation</p><img src='%1/pixel.png' width=10 height=10>"
                       "<img src='%1/track.gif'><p style=\"background-image:url(%1/bg.png)\">x</p>")
            .arg(origin);
    auto document = htmlAttributedString(html, QTextCharFormat());
    QImage page(200, 200, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&page);
    document->drawContents(&painter);
    painter.end();
    QCoreApplication::processEvents();
    EXPECT_TRUE(backend.requests().all().empty());
    backend.stop();
}

} // namespace
} // namespace kavri::test
