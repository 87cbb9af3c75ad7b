#pragma once

// HTML snippets and plain text as rich text whose links open in the browser.
//
// Links open only through the URL opener and only with the schemes it opens (web, mail,
// telephone, the meeting applications); file:, smb: and other schemes are ignored. A detected
// link keeps its text as its target; when it is opened, a bare "www." address opens as
// "http://…" and a bare e-mail address as "mailto:…".

#include <QString>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QUrl>
#include <QVariant>

#include <memory>

namespace kavri {

class UrlOpening;

// How much of a text from outside the application is laid out: notes (64 KB of text) and a
// line such as a title or a name (far more than two lines of a card hold).
inline constexpr qsizetype displayedNotesLimit = 64 * 1024;
inline constexpr qsizetype displayedLineLimit = 1000;

// The first `limit` characters of `text` (never half of a surrogate pair), or all of it.
QString displayedPrefix(const QString& text, qsizetype limit);
// A line of outside text as it is displayed: its first displayedLineLimit characters.
inline QString displayedLine(const QString& text) {
    return displayedPrefix(text, displayedLineLimit);
}

// Whether the tag pattern "<\/?[\w\s]*>|<.+[\W]>" (case-insensitive, Unicode classes) finds
// a match in `text`, decided in one pass without the pattern's backtracking. An address in
// brackets ("<https://…>", "<http:…>", "<tel:…>", "<mailto:…>", "<www.…>", as plain-text mail
// writes links) is no tag: real HTML always has real tags.
bool matchesHtmlTagPattern(const QString& text);

// The HTML as a document in which every character has the given attributes (font and colour),
// bold and italic runs included; anchors keep their targets, underlines and paragraphs stay.
// A "<" that opens no tag (one before a space or a digit, a bracketed address as
// matchesHtmlTagPattern reads it) stays text, as do the characters after it.
// Backgrounds (page, table, cell, paragraph, character) go with the colours they were chosen
// for: the text is drawn in the given colour on the view's own background.
// Rendering it loads nothing: images and style sheets it names get blankResource.
std::unique_ptr<QTextDocument> htmlAttributedString(const QString& html,
                                                    const QTextCharFormat& linkAttributes);
// Plain text as such a document.
std::unique_ptr<QTextDocument> plainAttributedString(const QString& text, const QTextCharFormat& attributes);

// The answer to every resource outside text asks for: a blank 1×1 image. Never a null or empty
// value, since with one Qt reads the address from disk itself.
QVariant blankResource(const QUrl& name);

// Turns web addresses, "www." hosts and e-mail addresses in the document's text into anchors
// whose target is the matched text itself, or the target of the Markdown link whose text holds
// them (detectedLinks). An address ends at the end of its paragraph or table cell, and text that
// already is a link keeps its target. Linear in the text's length.
void addDetectedLinks(QTextDocument& document);

// Draws every anchor of the document in `color`, underlined, in one edit.
void giveLinksTheirLook(QTextDocument& document, const QColor& color);

// The address a link target opens: scheme URLs unchanged, "www." hosts with "http://", e-mail
// addresses with "mailto:"; an invalid URL for anything else (relative paths, fragments).
QUrl absoluteLinkURL(const QString& target);

// Opens a link target (as absoluteLinkURL reads it) through `opener`, the application's
// opener when null, when its scheme is one the opener opens. Returns whether it was handed over.
bool openLink(const QString& target, UrlOpening* opener = nullptr);

} // namespace kavri
