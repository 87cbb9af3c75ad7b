// The detail card's notes and location: what they draw, what they open, and that drawing them
// reads nothing from disk, however hostile or large the notes are.

#include "FileAccessWatch.h"
#include "calendar/events/MeetingLink.h"
#include "calendar/fakes/EventTestKit.h"
#include "calendar/fakes/FlowDoubles.h"
#include "design/bridges/HTMLText.h"
#include "design/buttons/StyledButton.h"
#include "design/tokens/ColorScheme.h"
#include "design/tokens/NamedColor.h"
#include "design/tokens/Typography.h"
#include "menu/day/detail/EventAttendeesView.h"
#include "menu/day/detail/EventNotesLocationView.h"

#include <QCoreApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

namespace {

// Feeds literal notes to the notes text view, alone or inside its detail card, and checks the
// links found, the text drawn and the addresses opened. Link checks read links() or the anchor
// target stored in the document's character formats, while ShownNotes goes through a mouse click
// and reads what a recording opener received. Two tables also hold the address detectMeetingLink
// picks against the note's own link. Painting goes through render(), which fixes the size, so that
// positions and line breaks exist before a test asks for them. One further test covers the
// attendee list.
void render(LinkTextView& view) {
    view.resize(268, 400);
    view.grab();
    // Delivers whatever the first paint posted, so that the second grab draws the view with that
    // work done.
    QCoreApplication::processEvents();
    view.grab();
}

// The detail card's notes, shown, with what their links open.
class ShownNotes {
public:
    explicit ShownNotes(const QString& notes)
        : card_(QStringLiteral("Room 4"), notes, opener_) {
        card_.resize(600, 200);
        card_.show();
        render(view());
    }
    LinkTextView& view() { return *card_.textView(); }
    // What a click on the middle of the first `shown` text opens.
    QStringList click(const QString& shown) {
        const QTextCursor found = view().document()->find(shown);
        // A text that is not there returns a message in place of a list of addresses, so the
        // caller's comparison fails and names the missing text instead of looking like a click
        // that opened nothing.
        if (found.isNull())
            return {QStringLiteral("no text ") + shown};
        QTextCursor middle(view().document());
        // Halfway between the ends of the match, so the click lands inside the text and not on its
        // border: five characters starting at 10 give (10 + 15) / 2 = 12, between the second and
        // the third.
        middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
        const QPoint at = view().cursorRect(middle).center();
        // The opener keeps everything it was ever asked to open. Remembering the count here lets
        // the loop below return only what this click added, so click() can be called more than
        // once on a card.
        const std::size_t before = opener_->opened.size();
        // Press and release go to the viewport, the child that receives a text edit's mouse
        // events, and cursorRect() gives its point in that same widget's coordinates. Both halves
        // are sent to one point, so this is a click and not a drag selection.
        QTest::mousePress(view().viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(view().viewport(), Qt::LeftButton, {}, at);
        QStringList opened;
        for (std::size_t i = before; i < opener_->opened.size(); ++i)
            opened << opener_->opened[i].first.toString();
        return opened;
    }

private:
    // Has to stay above card_. Members are built in the order they are declared, and card_'s
    // initializer takes this pointer, which must already exist by then.
    std::shared_ptr<RecordingUrlOpener> opener_ = std::make_shared<RecordingUrlOpener>();
    EventNotesLocationView card_;
};

TEST(EventNotes, ImagesInNotesOpenNoFileWhateverTheirAddress) {
    FileAccessWatch watch;
    // Every fixture is named in several ways: %1 is the full path of secret.png, %2 the bare name
    // x.png and %3 the named pipe. Images, a stylesheet link, a CSS background and a table
    // background each get their turn, since each is a separate way for a document to ask for a
    // resource.
    const QString notes =
        QStringLiteral("<p>Agenda https://board.example/x<img src=\"file://%1\"></p>"
                       "<img src=\"%2\">"
                       "<img src=\"file://%3\"><img src=\"%3\" width=10 height=10>"
                       "<link rel=\"stylesheet\" href=\"%1\"><p style=\"background-image:url(%1)\">x</p>"
                       "<table background=\"%1\"><tr><td>cell</td></tr></table>")
            .arg(watch.filePath(), watch.relativeName(), watch.pipePath());
    // Declared outside the lambda so that the card outlives the watched stretch and its links can
    // still be read below.
    std::unique_ptr<EventNotesLocationView> card;
    // The card is built inside the watched stretch as well as painted there, because setting the
    // text may already load resources. openedWhile() also makes the fixture folder the current
    // one, so the bare x.png in the notes and in the location would resolve to a real file.
    const QStringList opened = watch.openedWhile([&] {
        card = std::make_unique<EventNotesLocationView>(QStringLiteral("Room <img src=\"x.png\">"), notes,
                                                        std::make_shared<RecordingUrlOpener>());
        render(*card->textView());
    });
    EXPECT_TRUE(opened.isEmpty()) << opened.join(QLatin1Char(' ')).toStdString();
    // The address is followed by an image tag with no space between them, and must end before it.
    EXPECT_EQ(card->textView()->links(), QStringList{"https://board.example/x"});
}

TEST(EventNotes, HeadingsTakeTheCardsTextSize) {
    LinkTextView view(nullptr);
    view.setLinkText(QStringLiteral("<h1>Agenda</h1><p>Body</p>"));
    // The view is never shown here, so the width is set on the document itself. Without a layout
    // the blocks would have no lines for lineAt(0) to return.
    view.document()->setTextWidth(268);
    view.document()->size(); // lays the text out
    const QTextBlock heading = view.document()->findBlock(0);
    const QTextBlock body = view.document()->lastBlock();
    ASSERT_EQ(heading.text(), "Agenda");
    ASSERT_EQ(body.text(), "Body");
    // Line height and font size are checked separately: the first catches a taller heading line,
    // the second a size that is equal in both blocks but is not the caption's.
    EXPECT_EQ(heading.layout()->lineAt(0).height(), body.layout()->lineAt(0).height());
    // QFontInfo reports the size of the font really used, so the two sides compare even if one
    // font is set in points and the other in pixels.
    EXPECT_EQ(QFontInfo(heading.begin().fragment().charFormat().font()).pixelSize(),
              QFontInfo(Typography::caption().font()).pixelSize());
}

// A dial-in table as invitations carry it: the passcode link opens exactly as written, and an
// address at the end of a cell does not take in the next one.
TEST(EventNotes, LinksStayInTheirCellsAndAnchorsKeepTheirTargets) {
    auto opener = std::make_shared<RecordingUrlOpener>();
    LinkTextView view(opener);
    view.setLinkText(QStringLiteral(
        "<table><tr><td>Join: https://meet.example/j/42</td><td>Passcode 9911</td></tr>"
        "<tr><td><a href=\"https://meet.example/j/42?pwd=x\">https://meet.example/j/42?pwd=x</a></td>"
        "<td>Passcode: 9911</td></tr></table><p>Or <a "
        "href=\"https://tracker.example/r\">www.example.com</a></p>"));
    EXPECT_EQ(view.links(), (QStringList{"https://meet.example/j/42", "https://meet.example/j/42?pwd=x",
                                         "https://tracker.example/r"}));
    // Only the second row holds "42?pwd", as the first cell ends right after 42. The found cursor
    // stands at the end of its selection, and charFormat() describes the character before it, the
    // "d", which lies within the anchor.
    QTextCursor passcode = view.document()->find(QStringLiteral("42?pwd"));
    ASSERT_FALSE(passcode.isNull());
    view.openLink(QUrl(passcode.charFormat().anchorHref()));
    ASSERT_EQ(opener->opened.size(), 1u);
    EXPECT_EQ(opener->opened[0].first.toString(), "https://meet.example/j/42?pwd=x");
}

// An anchor is a link over all of its text, whatever other attributes it carries (Teams writes
// an id on every anchor of its invitations), and an address that is an anchor's text is not
// found again inside it.
TEST(EventNotes, AnAnchorIsALinkOverAllOfItsText) {
    const QString teams =
        QStringLiteral("https://teams.microsoft.com/l/meetup-join/19%3Ameeting_Nj%40thread.v2/0");
    struct Row {
        const char* reason;
        QString html;
        QString text;
        QString target;
    };
    const Row rows[] = {
        {"plain anchor", "<p><a href=\"" + teams + "\">Click here to join the meeting</a></p>",
         "Click here to join the meeting", teams},
        {"anchor with an id",
         "<p><a id=\"meet_invite_link\" href=\"" + teams + "\">Click here to join</a></p>",
         "Click here to join", teams},
        {"anchor with a name", "<p><a name=\"join\" href=\"https://zoom.us/j/1\">Join Zoom Meeting</a></p>",
         "Join Zoom Meeting", "https://zoom.us/j/1"},
        {"address as its own text, with an id", "<p><a href=\"" + teams + "\" id=\"x\">" + teams + "</a></p>",
         teams, teams},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reason);
        LinkTextView view(nullptr);
        view.setLinkText(row.html);
        EXPECT_EQ(view.links(), QStringList{row.target});
        const QTextCursor found = view.document()->find(row.text);
        ASSERT_FALSE(found.isNull());
        for (int at = found.selectionStart(); at < found.selectionEnd(); ++at) {
            QTextCursor character(view.document());
            // charFormat() describes the character before the cursor, so the position is one past
            // the character meant: the first character of a match at 0 is read from position 1.
            character.setPosition(at + 1);
            // A failed ASSERT leaves the whole test, so one broken anchor is reported once and not
            // for each of its characters; the rows after it are then not run.
            ASSERT_TRUE(character.charFormat().isAnchor()) << "character " << at - found.selectionStart();
            ASSERT_EQ(character.charFormat().anchorHref(), row.target);
        }
    }
}

// Notes written in Markdown with an address as a link's text: a click on the address shown (a
// placeholder, a logo's image) opens the link's target, and the card lists each link once.
TEST(EventNotes, AMarkdownLinkWithAnAddressInItsTextOpensItsTarget) {
    const QString zoom = QStringLiteral("https://us05web.zoom.us/j/86420975310?pwd=Tz4k");
    const QString webex = QStringLiteral("https://acme.webex.com/meet/ada.lindqvist");
    const QString notes = "Weekly sync\nJoin: [https://zoom.us/j/XXXXX](" + zoom +
                          ") (passcode in the link)\n[![Webex](https://static.webex.com/img/logo.png)](" +
                          webex + ")";
    // Each link is clicked twice, once on the address in its visible text and once on the tail of
    // its target. right(8) takes the last eight characters, "pwd=Tz4k" and "indqvist", which occur
    // only in the targets. This works because the Markdown source stays visible in the card.
    const struct {
        QString shown;
        QString opens;
    } clicks[] = {{"XXXXX", zoom}, {zoom.right(8), zoom}, {"logo.png", webex}, {webex.right(8), webex}};
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.shown.toStdString());
        ShownNotes card(notes);
        // Four addresses are written in the notes, but the placeholder and the logo's image are
        // labels of the other two, so only the two targets are listed, in the order they appear.
        EXPECT_EQ(card.view().links(), (QStringList{zoom, webex}));
        EXPECT_EQ(card.click(click.shown), QStringList{click.opens});
    }
}

// A reference link whose definition stands in a list item (any marker) or a quote, or puts its
// target on the next line, in Markdown notes or in an HTML description's text: the Join and a
// click on the link's address both open the definition's target, not the address shown.
TEST(EventNotes, AReferenceDefinedInsideABlockOpensItsDefinitionsTarget) {
    struct Row {
        const char* what;
        QString notes;
        QString shown;
        QString opens;
    };
    const QString zoom = QStringLiteral("https://us06web.zoom.us/j/86031749258?pwd=Xc4v");
    const QString jitsi = QStringLiteral("https://meet.jit.si/KavriWeekly");
    // The reference's label is itself an address with a meeting's shape. A reader that took
    // addresses as they come would join 0000000000, so these rows pass only when the label is
    // looked up and replaced by its definition's target.
    const QString named = QStringLiteral("[the weekly call][https://zoom.us/j/0000000000]");
    const QString name = QStringLiteral("[https://zoom.us/j/0000000000]: ");
    // The digits in `shown` occur in the reference and again in the definition. find() returns the
    // first match, so in these rows the click falls on the reference, which comes first in the
    // notes.
    const Row rows[] = {
        {"in a '-' list item", "Join " + named + " (passcode in the link)\n\n- " + name + zoom, "0000000000",
         zoom},
        {"in a '*' list item", "Join " + named + "\n\n* Agenda\n* " + name + zoom, "0000000000", zoom},
        {"in a '+' list item", "Join " + named + "\n\n+   " + name + zoom, "0000000000", zoom},
        {"in an ordered list item", "Join " + named + "\n\n1. Agenda\n2. " + name + zoom, "0000000000", zoom},
        {"in an ordered list item with ')'", "Join " + named + "\n\n1) " + name + "<" + zoom + ">",
         "0000000000", zoom},
        {"in a quote", "Join " + named + "\n\n> " + name + zoom + " \"Weekly\"", "0000000000", zoom},
        {"in a list inside a quote", "Join " + named + "\n\n> - " + name + zoom, "0000000000", zoom},
        {"a collapsed reference whose target is on the next line",
         "[https://zoom.us/j/0000000000][] (passcode in the link)\n\n[https://zoom.us/j/0000000000]:\n  " +
             zoom,
         "0000000000", zoom},
        {"a target on the next line of a quote",
         "Join " + named + "\r\n\r\n> " + name.trimmed() + "\r\n> " + zoom, "0000000000", zoom},
        // A label of an earlier service over a later one's address: the label is no room.
        {"a meeting label over another service's address, defined in a list",
         "Join: [https://meet.google.com/xxx-xxxx-xxx][room]\n\n- [room]: " + jitsi, "xxx-xxxx", jitsi},
        // An HTML description whose text is Markdown, as a calendar's editor keeps it.
        {"in an HTML list item", "<p>Join " + named + "</p><ul><li>" + name + zoom + "</li></ul>",
         "0000000000", zoom},
        {"after HTML line breaks, in a '-' item whose target is a link of its own",
         "Join " + named + "<br><br>- " + name + "<a href=\"" + zoom + "\">" + zoom + "</a>", "0000000000",
         zoom},
        {"in an HTML quote, the target on the next line",
         "<p>Join " + named + "</p><blockquote>" + name.trimmed() + "<br>" + zoom + "</blockquote>",
         "0000000000", zoom},
    };
    EventWorld world;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Both optional arguments are empty, which leaves the notes as the only text here that
        // holds an address to join.
        const auto join = detectMeetingLink(std::nullopt, std::nullopt, row.notes, QString(), *world.utility);
        ASSERT_TRUE(join.has_value());
        // StrictMode parses the expected address as written, without the repairs the tolerant mode
        // makes, so a mistyped row fails instead of being quietly corrected.
        EXPECT_EQ(join->url, QUrl(row.opens, QUrl::StrictMode));
        ShownNotes card(row.notes);
        EXPECT_EQ(card.click(row.shown), QStringList{row.opens});
    }
}

// Notes as authors write them: the Join opens what a click on the note's link over the same text
// opens, a link's target ending at its own ")" and an address in its visible text taken as the
// label of its target. Only a meeting address shown over a target that is no join link (a click
// tracker, a wrapper nobody unwraps) joins what it shows while the note's link keeps its target.
TEST(EventNotes, TheJoinOpensWhatTheNotesLinkOpens) {
    struct Row {
        const char* what;
        QString notes;
        QString shown; // text the link lies over
        QString opens;
        QString joins = {}; // when not what the link opens
    };
    // Stands for a target that is not a join link. In the rows that use it the link still opens
    // this address, while the Join goes to shownZoom, which is why they fill in `joins`.
    const QString tracker = QStringLiteral("https://click.example.net/c/Zk3x?u=8");
    const QString shownZoom = QStringLiteral("https://us02web.zoom.us/j/86420975310");
    const QString zoom = QStringLiteral("https://us06web.zoom.us/j/84127730956?pwd=Vb3e");
    const QString teams = QStringLiteral(
        "https://teams.microsoft.com/l/meetup-join/19%3ameeting_KvR4NdQx%40thread.v2/0?context=%7b%7d");
    // `shown` must lie within the link under test and its first occurrence must be the one meant,
    // because the check below reads only the first match. Where a placeholder stands over a
    // target, `shown` is part of the placeholder, so the row proves that the visible address takes
    // on its target's.
    const Row rows[] = {
        {"a word right after the target", "Board sync: [the call](https://meet.jit.si/KavriBoardSync)tonight",
         "KavriBoard", "https://meet.jit.si/KavriBoardSync"},
        {"a target in italics", "_[Join](" + zoom + ")_", "84127730956", zoom},
        {"a struck-through target",
         "~~[old](https://meet.jit.si/KavriOldRoom)~~ [new](https://meet.jit.si/KavriNewRoom)",
         "KavriOldRoom", "https://meet.jit.si/KavriOldRoom"},
        {"a placeholder Meet code",
         "[https://meet.google.com/xxx-xxxx-xxx](https://meet.google.com/kvr-tbsq-wmn)", "xxx-xxxx",
         "https://meet.google.com/kvr-tbsq-wmn"},
        {"a personal room's placeholder",
         "[https://acme.webex.com/meet/YOUR-NAME](https://acme.webex.com/meet/ada.lindqvist)", "YOUR-NAME",
         "https://acme.webex.com/meet/ada.lindqvist"},
        {"a room placeholder", "[https://meet.jit.si/ROOM-NAME-HERE](https://meet.jit.si/KavriDesignCrit).",
         "ROOM-NAME", "https://meet.jit.si/KavriDesignCrit"},
        {"a shortened address", "[https://teams.microsoft.com/l/meetup-join/...](" + teams + ")", "join/...",
         teams},
        {"a linked image's placeholder alt text",
         "[![https://zoom.us/j/0000000000](https://st1.zoom.us/static/join-button.png)](" + zoom + ")",
         "0000000000", zoom},
        {"words before the address in the text",
         "[Join at https://meet.jit.si/ROOM](https://whereby.com/kavri-retro)", "jit.si/ROOM",
         "https://whereby.com/kavri-retro"},
        {"words after the address in the text",
         "[https://meet.google.com/xxx-xxxx-xxx (backup)](https://meet.google.com/kvr-tbsq-wmn)", "(backup)",
         "https://meet.google.com/kvr-tbsq-wmn"},
        {"a reference link and its definition",
         "Join: [https://meet.google.com/xxx-xxxx-xxx][meet]\n\n[meet]: "
         "<https://meet.google.com/kvr-tbsq-wmn>",
         "xxx-xxxx", "https://meet.google.com/kvr-tbsq-wmn"},
        {"a definition before its reference",
         "[zoom room]: " + zoom + "\nJoin at [https://zoom.us/j/0000000000][Zoom Room] or dial in.",
         "0000000000", zoom},
        {"an autolink in HTML notes",
         "<b>Join Zoom Meeting</b><br>\n<https://us02web.zoom.us/j/81234567890?pwd=Ab12>\n<br>Meeting ID: "
         "812 3456 7890",
         "81234567890?pwd", "https://us02web.zoom.us/j/81234567890?pwd=Ab12"},
        {"a shortcode in HTML notes",
         "<p>Weekly sync</p>{{< button href=\"https://meet.jit.si/KavriWeekly\" >}}Join{{< /button >}}",
         "KavriWeekly", "https://meet.jit.si/KavriWeekly"},
        {"an anchor whose target holds a hexadecimal reference",
         "<p><a href=\"https://us02web.zoom.us/j/81234567890?pwd=Ab12&#x26;from=addon\">Join</a></p>", "Join",
         "https://us02web.zoom.us/j/81234567890?pwd=Ab12&from=addon"},
        {"a real id with a dash ending the sentence",
         "Join: https://us02web.zoom.us/j/81234567890- then dial in", "81234567890",
         "https://us02web.zoom.us/j/81234567890"},
        {"a home page with a fragment before the room",
         "Tour: https://www.whereby.com/#features then join https://whereby.com/kavri-retro", "kavri-retro",
         "https://whereby.com/kavri-retro"},
        {"a meeting address over a tracker in Markdown", "Join: [" + shownZoom + "](" + tracker + ").",
         "86420975310", tracker, shownZoom},
        {"a meeting address with words over a tracker", "[Room " + shownZoom + " (main)](" + tracker + ")",
         "(main)", tracker, shownZoom},
        {"a meeting address over a tracker in HTML",
         "<p><a href=\"" + tracker + "\">" + shownZoom + "</a></p>", "86420975310", tracker, shownZoom},
        {"an anchor's target with its slashes written &#x2F;, the note's only address",
         "<p><a href=\"https:&#x2F;&#x2F;us05web.zoom.us&#x2F;j&#x2F;83920475126?pwd=Hq7tLm\">Deltag</a></p>",
         "Deltag", "https://us05web.zoom.us/j/83920475126?pwd=Hq7tLm"},
        {"an address in HTML text with its colon written &#58;",
         "<p>Bli med: https&#58;//meet.jit.si/KavriUkesmote</p>", "Ukesmote",
         "https://meet.jit.si/KavriUkesmote"},
        {"a shortcut reference named by a placeholder address",
         "Join: [https://meet.google.com/xxx-xxxx-xxx]\n\n[https://meet.google.com/xxx-xxxx-xxx]: "
         "https://meet.google.com/qwd-hvtz-kmr",
         "xxx-xxxx", "https://meet.google.com/qwd-hvtz-kmr"},
        {"a full reference named by a placeholder address",
         "Join: [the weekly call][https://zoom.us/j/0000000000]\n\n[https://zoom.us/j/0000000000]: " + zoom,
         "0000000000", zoom},
        {"a link's text closed by &#93; in HTML", "<p>[https://zoom.us/j/0000000000&#93;(" + zoom + ")</p>",
         "0000000000", zoom},
    };
    EventWorld world;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto join = detectMeetingLink(std::nullopt, std::nullopt, row.notes,
                                            QStringLiteral("ada@example.com"), *world.utility);
        ASSERT_TRUE(join.has_value());
        QUrl joined = join->url;
        QUrlQuery query(joined);
        // The Join may name an account in an authuser item that the note's link does not have. It
        // is removed before comparing, so the rows can state the plain address.
        query.removeQueryItem(QStringLiteral("authuser"));
        // An emptied query is replaced by a null string, which removes it altogether. An empty but
        // present query would leave a lone "?" and make the address unequal to the row's. A query
        // with items left is written back fully encoded, so escapes such as %7b%7d in the Teams
        // address stay escapes.
        joined.setQuery(query.isEmpty() ? QString() : query.query(QUrl::FullyEncoded));
        // An empty `joins` means that the Join and the link agree. Only the tracker rows differ:
        // there the link opens click.example.net and the Join opens the Zoom address shown.
        EXPECT_EQ(joined, QUrl(row.joins.isEmpty() ? row.opens : row.joins, QUrl::StrictMode));

        LinkTextView view(nullptr);
        view.setLinkText(row.notes);
        const QTextCursor found = view.document()->find(row.shown);
        ASSERT_FALSE(found.isNull());
        QTextCursor middle(view.document());
        // Any position past the first character of the match would do, since charFormat() looks
        // one character back. For "Join" the middle is two characters in, and the format read is
        // that of the "o".
        middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
        EXPECT_EQ(middle.charFormat().anchorHref(), row.opens);
    }
}

TEST(EventNotes, HugeNotesAreCutWithANoteAndHostileTextStaysText) {
    QString links;
    // Numbering each address by the text's length so far keeps them all different: the first piece
    // is 24 characters long, so the second address ends in /24. Equal addresses would be listed
    // once and make the link count below meaningless.
    while (links.size() < 1024 * 1024)
        links += QStringLiteral("see https://a.example/%1 ").arg(links.size());
    LinkTextView view(nullptr);
    view.setLinkText(links);
    const QString shown = view.document()->toPlainText();
    // The limit applies to the notes themselves; the extra 100 characters leave room for the
    // closing sentence that says they were cut.
    EXPECT_LE(shown.size(), displayedNotesLimit + 100);
    EXPECT_TRUE(shown.endsWith("These notes are too long to show in full."));
    // Cutting the text must not cost it its links: those in the part that is kept are still found.
    EXPECT_GT(view.links().size(), 1000);

    // Inputs whose matching used to grow with the square of their length.
    view.setLinkText(QStringLiteral("https://a.example/x") + QString(200000, QLatin1Char(')')));
    // Closing brackets that nothing opened are not part of the address, however many follow it.
    EXPECT_EQ(view.links(), QStringList{"https://a.example/x"});
    view.setLinkText(QString(60000, QLatin1Char('<')) + QStringLiteral("-a>"));
    EXPECT_FALSE(view.document()->toPlainText().isEmpty());
    // A long run before an "@" invites a search for a mail address from every one of its
    // characters. With no dot in the host after it, the text yields no link.
    view.setLinkText(QString(60000, QLatin1Char('a')) + QStringLiteral("@b"));
    EXPECT_TRUE(view.links().isEmpty());
    view.setLinkText(QString(30000, QLatin1Char('[')) + QStringLiteral("https://a.example/x") +
                     QString(30000, QLatin1Char(']')));
    EXPECT_EQ(view.links(), QStringList{"https://a.example/x"});
    view.setLinkText(QStringLiteral("<b>x</b>") + QString(60000, QLatin1Char('<')));
    // The bold tags are taken as HTML and leave one "x". Each of the 60000 unclosed "<" stays as a
    // character, which makes 60001.
    EXPECT_EQ(view.document()->toPlainText().size(), 60001);
    QString labels;
    while (labels.size() < 60000)
        labels += QStringLiteral("[https://a.example/x (y)](https://b.example/%1)][z]: ").arg(labels.size());
    view.setLinkText(labels);
    // A piece is at most 56 characters long, so the loop writes over a thousand of them, each with
    // its own target. The bound of 500 only asks that the bulk is found, not how every odd bracket
    // is read.
    EXPECT_GT(view.links().size(), 500);
}

TEST(EventNotes, TellsHtmlFromPlainTextAsTheTagPatternDoes) {
    struct Row {
        const char* text;
        bool html;
    };
    // Neighbouring rows differ by a character or two to pin down where the answer flips: "<b->"
    // counts as HTML and "<a-b>" does not, and a line break inside the brackets does not decide it
    // alone. In the last two rows, a space inside the tel address or a real tag around it makes
    // the text HTML again.
    const Row rows[] = {
        {"<b>bold</b>", true},
        {"a <> b", true},
        {"3 < 4 and 5 > 2", true},
        {"plain https://example.com", false},
        {"a <b-> c", true},
        {"<ab>", true},
        {"<a-b>", false},
        {"<a\n->", false},
        {"<ab\n>", true},
        {"x < y\nz > w", true},
        {"x < y-\n>", true},
        {"x < y-\nz->", false},
        {"</p >", true},
        // An address in brackets, as plain-text mail writes links, is no tag.
        {"+1 555 0100,,123#<tel:+15550100,,123#>", false},
        {"Click here to join<https://meet.example/l/x/>", false},
        {"Site<HTTP://EXAMPLE.COM/?a=1&>", false},
        {"Write<mailto:ada@example.com?subject=Hi!>", false},
        {"Web<www.example.com/>", false},
        {"Dial<tel:+1 555#>", true},
        {"<p>Call <tel:+15550100#></p>", true},
    };
    // EXPECT lets the loop go on after a mismatch, so one run lists every text that is judged
    // wrongly.
    for (const Row& row : rows)
        EXPECT_EQ(LinkTextView::looksLikeHtml(QString::fromUtf8(row.text)), row.html) << row.text;
}

// Outlook's plain text: every line and every link stays, the dial-in link included.
TEST(EventNotes, PlainTextMailWithBracketedLinksKeepsItsLinesAndLinks) {
    LinkTextView view(nullptr);
    view.setLinkText(
        QStringLiteral("Teams meeting\nClick here to join the meeting<https://meet.example/l/x/>\n"
                       "+1 555 0100,,123#<tel:+15550100,,123#>   United States\n"
                       "Help<https://aka.example/help>"));
    // Four lines give four blocks. Read as HTML, the line breaks would collapse into spaces and
    // the bracketed addresses would vanish as unknown tags.
    EXPECT_EQ(view.document()->blockCount(), 4);
    EXPECT_EQ(view.links(),
              (QStringList{"https://meet.example/l/x/", "tel:+15550100,,123#", "https://aka.example/help"}));
}

TEST(AttendeeList, ThousandsOfAttendeesOpenAsAModelWithoutAWidgetPerRow) {
    std::vector<Participant> many;
    for (int i = 0; i < 5000; ++i)
        many.push_back(Participant{false, QStringLiteral("Person %1").arg(i), ParticipantStatus::accepted});
    EventAttendeesView list(many, QStringLiteral("Person 0"));
    list.resize(268, 200);
    // Counted before the list opens, so the comparison at the end sees only widgets that opening
    // or painting it added.
    const auto widgetsBefore = list.findChildren<QWidget*>().size();
    list.toggle()->click();
    // Painting matters here: rows that create their widgets only when first drawn would otherwise
    // escape the count.
    list.grab(QRect(0, 0, 268, 200));
    EXPECT_EQ(list.shownNames().size(), 5000);
    EXPECT_EQ(list.findChildren<QWidget*>().size(), widgetsBefore);
}

} // namespace

// The detail card stays open while the desktop turns dark: its text takes the new scheme's colours
// at once, plain notes and HTML ones alike.
TEST(EventNotes, ASchemeChangeRedrawsTheTextInTheNewColours) {
    struct Case {
        const char* reason;
        QString notes;
    };
    const Case cases[] = {
        {"plain notes", QStringLiteral("Agenda at https://board.example/x")},
        {"HTML notes", QStringLiteral("<p>Agenda at <a href=\"https://board.example/x\">the board</a></p>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // The scheme belongs to the whole application, so each case sets its own starting point
        // before the card is built.
        setApplicationColorScheme(ColorScheme::light);
        EventNotesLocationView card(QStringLiteral("Room 4"), c.notes,
                                    std::make_shared<RecordingUrlOpener>());
        card.show();
        render(*card.textView());
        // Reads the colours from the document afresh on each call, so the same lambda serves
        // before and after the change. A default QColor is invalid, which marks a slot as still
        // empty; only the first run of each kind fills it.
        const auto colours = [&] {
            std::pair<QColor, QColor> found; // the first plain run, the first link
            for (QTextBlock block = card.textView()->document()->begin(); block.isValid();
                 block = block.next())
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    const QTextCharFormat format = it.fragment().charFormat();
                    QColor& slot = format.isAnchor() ? found.second : found.first;
                    if (!slot.isValid())
                        slot = format.foreground().color();
                }
            return found;
        };
        EXPECT_EQ(colours().first, namedColor(NamedColor::textPrimary, ColorScheme::light));
        setApplicationColorScheme(ColorScheme::dark);
        // No events are processed and nothing is painted between the change and this check, so the
        // document must have been recoloured within the call that set the scheme.
        EXPECT_EQ(colours().first, namedColor(NamedColor::textPrimary, ColorScheme::dark));
        EXPECT_EQ(colours().second, namedColor(NamedColor::textLink, ColorScheme::dark));
        EXPECT_EQ(card.textView()->links(), QStringList{"https://board.example/x"});
        if (const QString shots = qEnvironmentVariable("KAVRI_SCREENSHOT_DIR"); !shots.isEmpty()) {
            QWidget frame;
            frame.setAutoFillBackground(true);
            QPalette palette;
            palette.setColor(QPalette::Window, namedColor(NamedColor::backgroundPrimary, ColorScheme::dark));
            frame.setPalette(palette);
            card.setParent(&frame);
            // The card's 268 by 88 plus a margin of 16 on every side: 268 + 32 = 300 and 88 + 32 =
            // 120.
            frame.resize(300, 120);
            card.setGeometry(16, 16, 268, 88);
            frame.show();
            render(*card.textView());
            // The loop variable is a reference into the array, so the subtraction gives the case's
            // index: 0 for the plain notes and 1 for the HTML ones.
            frame.grab().save(shots + QStringLiteral("/notes-dark-%1.png").arg(&c - cases));
            // The card must leave the frame before the frame is destroyed. A widget deletes its
            // children, and this one is a local variable that is destroyed by its own scope.
            card.setParent(nullptr);
        }
        // Puts the shared scheme back for the tests that follow. The checks above are all EXPECTs,
        // so a failure does not skip this line.
        setApplicationColorScheme(ColorScheme::light);
    }
}
