#pragma once

#include "core/UrlOpening.h"

#include <QTextBrowser>

#include <memory>
#include <optional>

namespace kavri {

// Shows rich or plain text read-only with its addresses as links, through the design system's
// HTML text. A link opens only through the URL opener, in its absolute form, and only with a
// scheme the application opens. Rendering reads nothing from disk or network: every image is a
// blank one. Only the first displayedNotesLimit characters are laid out, with a line saying the
// rest is cut. Its height follows the text at its width.
class LinkTextView final : public QTextBrowser {
    Q_OBJECT
public:
    explicit LinkTextView(std::shared_ptr<UrlOpening> urlOpener, QWidget* parent = nullptr);

    // Text in which the tag pattern finds a match (matchesHtmlTagPattern) is taken as HTML. The
    // first `writtenLength` characters are always shown as written, whatever follows them.
    static bool looksLikeHtml(const QString& text);
    void setLinkText(const QString& text, qsizetype writtenLength = 0);
    // Lays text out at this width until the view has a width of its own: a long text is then laid
    // out once, not first at the default width of a view that is not yet placed.
    void setExpectedWidth(int width);
    // The addresses the text's links open, in order (a "www." host with "http://", an e-mail
    // address with "mailto:"); a target that opens nothing as written.
    QStringList links() const;
    // What a click on a link with this target does.
    void openLink(const QUrl& url);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void heightChanged(int height);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void showDocument(std::unique_ptr<QTextDocument> document);
    void updateHeight();

    std::shared_ptr<UrlOpening> urlOpener_;
    int measuredHeight_ = 0;
    QString text_;
    qsizetype writtenLength_ = 0;
};

// An event's location and notes as one text: the location, a separator when both are there,
// the notes. Only the notes may be HTML: the location shows as written.
class EventNotesLocationView final : public QWidget {
    Q_OBJECT
public:
    static QString joinedText(const std::optional<QString>& location, const std::optional<QString>& notes);

    // `expectedWidth`: the width the text will have once placed (0: not known).
    EventNotesLocationView(const std::optional<QString>& location, const std::optional<QString>& notes,
                           std::shared_ptr<UrlOpening> urlOpener, int expectedWidth = 0,
                           QWidget* parent = nullptr);
    LinkTextView* textView() const { return textView_; }

private:
    LinkTextView* textView_;
};

} // namespace kavri
