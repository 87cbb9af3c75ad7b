#include "menu/day/detail/EventNotesLocationView.h"

#include "design/bridges/HTMLText.h"
#include "design/tokens/NamedColor.h"
#include "design/tokens/Typography.h"

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

namespace kavri {

namespace {

const QRegularExpression& htmlTagPattern() {
    static const QRegularExpression pattern(QStringLiteral(R"(<\/?[\w\s]*>|<.+[\W]>)"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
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
    return htmlTagPattern().match(text).hasMatch();
}

QVariant LinkTextView::loadResource(int, const QUrl&) {
    ++refusedResources_;
    return {};
}

void LinkTextView::setLinkText(const QString& text) {
    if (looksLikeHtml(text))
        setHtml(text);
    else
        setPlainText(text);
    addDetectedLinks(*document());
    applyLook();
    QTimer::singleShot(0, this, &LinkTextView::updateHeight);
}

void LinkTextView::applyLook() {
    // The text's own fonts and colours give way to the block's; links keep the link look.
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    QTextCharFormat look;
    look.setFont(Typography::caption().font(), QTextCharFormat::FontPropertiesAll);
    look.setForeground(namedColor(NamedColor::textPrimary, this));
    all.mergeCharFormat(look);
    QTextCharFormat link;
    link.setForeground(namedColor(NamedColor::textLink, this));
    link.setFontUnderline(true);
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isAnchor())
                continue;
            QTextCursor cursor(document());
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(link);
        }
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

void LinkTextView::resizeEvent(QResizeEvent* event) {
    QTextBrowser::resizeEvent(event);
    // The height is measured at the final width, once the layout settled.
    QTimer::singleShot(0, this, &LinkTextView::updateHeight);
}

void LinkTextView::updateHeight() {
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
                                               std::shared_ptr<UrlOpening> urlOpener, QWidget* parent)
    : QWidget(parent)
    , textView_(new LinkTextView(std::move(urlOpener))) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(textView_);
    textView_->setFixedHeight(0);
    textView_->setLinkText(joinedText(location, notes));
}

} // namespace kavri
