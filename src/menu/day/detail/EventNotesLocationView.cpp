#include "menu/day/detail/EventNotesLocationView.h"

#include "core/Localization.h"
#include "design/bridges/HTMLText.h"
#include "design/tokens/NamedColor.h"
#include "design/tokens/Typography.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace kavri {

namespace {

QTextCharFormat textAttributes(const QWidget* view) {
    QTextCharFormat attributes;
    attributes.setFont(Typography::caption().font(), QTextCharFormat::FontPropertiesAll);
    attributes.setForeground(namedColor(NamedColor::textPrimary, view));
    return attributes;
}

// Says at the end of the document that the text goes on beyond what is shown.
void addCutNote(QTextDocument& document, const QWidget* view) {
    QTextCharFormat note = textAttributes(view);
    note.setForeground(namedColor(NamedColor::textSecondary, view));
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock(QTextBlockFormat(), note);
    cursor.insertText(localized(QStringLiteral("event_detail_notes_cut")), note);
}

// Qt lays out a run without a break opportunity in time that grows with the square of its
// length; text holding one longer than this wraps anywhere instead.
constexpr qsizetype longestWordWrapped = 2000;

// Puts `text` as written at the document's start; the lines it ends take no list or heading
// format of the HTML's first block.
void prependWrittenText(QTextDocument& document, const QString& text, const QTextCharFormat& attributes) {
    QTextCursor cursor(&document);
    cursor.insertText(text, attributes);
    const int end = cursor.position();
    for (QTextBlock block = document.begin(); block.isValid() && block.position() < end;
         block = block.next()) {
        if (QTextList* list = block.textList())
            list->remove(block);
        QTextCursor(block).setBlockFormat(QTextBlockFormat());
    }
}

bool hasOverlongWord(const QString& text) {
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > longestWordWrapped)
            return true;
    }
    return false;
}

} // namespace

LinkTextView::LinkTextView(std::shared_ptr<UrlOpening> urlOpener, QWidget* parent)
    : QTextBrowser(parent)
    , urlOpener_(std::move(urlOpener)) {
    setReadOnly(true);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QTextBrowser::anchorClicked, this, &LinkTextView::openLink);
}

bool LinkTextView::looksLikeHtml(const QString& text) {
    return matchesHtmlTagPattern(text);
}

QVariant LinkTextView::loadResource(int, const QUrl& name) {
    return blankResource(name);
}

void LinkTextView::setLinkText(const QString& text, qsizetype writtenLength) {
    text_ = text;
    writtenLength_ = writtenLength;
    const QString shown = displayedPrefix(text, displayedNotesLimit);
    const qsizetype written = std::clamp<qsizetype>(writtenLength, 0, shown.size());
    const QString rest = shown.mid(written);
    std::unique_ptr<QTextDocument> document;
    if (looksLikeHtml(rest)) {
        document = htmlAttributedString(rest, textAttributes(this));
        if (written > 0)
            prependWrittenText(*document, shown.left(written), textAttributes(this));
    } else {
        document = plainAttributedString(shown, textAttributes(this));
    }
    if (shown.size() < text.size())
        addCutNote(*document, this);
    addDetectedLinks(*document);
    giveLinksTheirLook(*document, namedColor(NamedColor::textLink, this));
    setWordWrapMode(hasOverlongWord(shown) ? QTextOption::WrapAnywhere
                                           : QTextOption::WrapAtWordBoundaryOrAnywhere);
    showDocument(std::move(document));
    QTimer::singleShot(0, this, &LinkTextView::updateHeight);
}

void LinkTextView::showDocument(std::unique_ptr<QTextDocument> document) {
    QTextDocument* shown = document.release();
    shown->setParent(this);
    shown->setDocumentMargin(0);
    // A document shown before through here is ours to delete; the first one belongs to Qt's
    // text control, which deletes it itself when it is replaced.
    QTextDocument* old = this->document();
    const bool ours = old && old->parent() == this;
    setDocument(shown);
    if (ours)
        delete old;
}

QStringList LinkTextView::links() const {
    QStringList targets;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isAnchor() || format.anchorHref().isEmpty())
                continue;
            const QUrl absolute = absoluteLinkURL(format.anchorHref());
            const QString target = absolute.isValid() ? absolute.toString() : format.anchorHref();
            if (targets.isEmpty() || targets.last() != target)
                targets << target;
        }
    return targets;
}

void LinkTextView::openLink(const QUrl& url) {
    if (urlOpener_)
        kavri::openLink(url.toString(), urlOpener_.get());
}

QSize LinkTextView::sizeHint() const {
    return {QTextBrowser::sizeHint().width(), measuredHeight_};
}

void LinkTextView::setExpectedWidth(int width) {
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setLineWrapColumnOrWidth(width);
}

void LinkTextView::resizeEvent(QResizeEvent* event) {
    QTextBrowser::resizeEvent(event);
    // Placed: from now on the text follows the view's own width.
    if (lineWrapMode() == QTextEdit::FixedPixelWidth && viewport()->width() > 0 &&
        lineWrapColumnOrWidth() != viewport()->width())
        setLineWrapColumnOrWidth(viewport()->width());
    // The height is measured at the final width, once the layout settled.
    QTimer::singleShot(0, this, &LinkTextView::updateHeight);
}

bool LinkTextView::event(QEvent* event) {
    // The document holds its colours: it is built again in those of the new scheme.
    if (event->type() == colorSchemeChangeEventType())
        setLinkText(text_, writtenLength_);
    return QTextBrowser::event(event);
}

void LinkTextView::updateHeight() {
    // Setting the width lays the whole document out again, even at the same width.
    if (document()->textWidth() != viewport()->width())
        document()->setTextWidth(viewport()->width());
    const int height = static_cast<int>(std::ceil(document()->size().height()));
    if (height == measuredHeight_)
        return;
    measuredHeight_ = height;
    setFixedHeight(height);
    updateGeometry();
    Q_EMIT heightChanged(height);
}

QString EventNotesLocationView::joinedText(const std::optional<QString>& location,
                                           const std::optional<QString>& notes) {
    QString text = location.value_or(QString());
    if (location && notes)
        text += QStringLiteral("\n__________________\n\n");
    if (notes)
        text += *notes;
    return text;
}

EventNotesLocationView::EventNotesLocationView(const std::optional<QString>& location,
                                               const std::optional<QString>& notes,
                                               std::shared_ptr<UrlOpening> urlOpener, int expectedWidth,
                                               QWidget* parent)
    : QWidget(parent)
    , textView_(new LinkTextView(std::move(urlOpener))) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(textView_);
    textView_->setFixedHeight(0);
    if (expectedWidth > 0)
        textView_->setExpectedWidth(expectedWidth);
    const QString text = joinedText(location, notes);
    // Everything before the notes: the location and the separator.
    textView_->setLinkText(text, text.size() - (notes ? notes->size() : 0));
}

} // namespace kavri
