#include "design/bridges/HTMLView.h"

#include "design/bridges/HTMLText.h"

namespace kavri {

HTMLView::HTMLView(QString htmlString, std::shared_ptr<UrlOpening> opener, QWidget* parent)
    : QTextBrowser(parent)
    , opener_(std::move(opener)) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    // Drawn over whatever lies behind it, in either scheme.
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
    viewport()->setAutoFillBackground(false);
    setSearchPaths({});
    document()->setResourceProvider(blankResource);
    connect(this, &QTextBrowser::anchorClicked, this, &HTMLView::follow);
    setHtmlString(htmlString);
}

void HTMLView::setHtmlString(const QString& htmlString) {
    htmlString_ = htmlString;
    setHtml(htmlString);
}

void HTMLView::showDocument(std::unique_ptr<QTextDocument> document) {
    QTextDocument* shown = document.release();
    shown->setParent(this);
    shown->setResourceProvider(blankResource);
    // A document shown before through here is ours to delete; the first one belongs to Qt's
    // text control, which deletes it itself when it is replaced.
    QTextDocument* old = this->document();
    const bool ours = old && old->parent() == this;
    setDocument(shown);
    if (ours)
        delete old;
}

QVariant HTMLView::loadResource(int, const QUrl& name) {
    return blankResource(name);
}

void HTMLView::follow(const QUrl& link) {
    if (openLink(link.toString(), opener_.get()))
        Q_EMIT linkOpened(absoluteLinkURL(link.toString()));
}

} // namespace kavri
