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

// The HTML as a document in which every character has the given attributes (font and colour),
// bold and italic runs included; anchors keep their targets, underlines and paragraphs stay.
// Rendering it loads nothing: images and style sheets it names are not fetched.
std::unique_ptr<QTextDocument> htmlAttributedString(const QString& html,
                                                    const QTextCharFormat& linkAttributes);

// What rich text may load for `name`: the application's own resources (":/…", "qrc:…") only.
// Anything else gives an empty value (never a null one, which would let the document read the
// file system itself), so nothing is fetched from the network or read from disk.
QVariant bundledResource(const QUrl& name);

// Turns web addresses, "www." hosts and e-mail addresses in the document's text into anchors
// whose target is the matched text itself, replacing any target already there.
void addDetectedLinks(QTextDocument& document);

// The address a link target opens: scheme URLs unchanged, "www." hosts with "http://", e-mail
// addresses with "mailto:"; an invalid URL for anything else (relative paths, fragments).
QUrl absoluteLinkURL(const QString& target);

// Opens a link target (as absoluteLinkURL reads it) through `opener`, the application's
// opener when null, when its scheme is one the opener opens. Returns whether it was handed over.
bool openLink(const QString& target, UrlOpening* opener = nullptr);

} // namespace kavri
