#pragma once

// Shows an HTML snippet (or a document made by htmlAttributedString) read-only, and sends
// every link the user follows to the browser through the URL opener instead of navigating.
// Only links with a scheme the opener opens go out; others are ignored. Rendering loads
// nothing from the network or the file system: every resource is a blank image, so an image
// in an invitation is never requested or read. The view has no size of its own; its users give
// it one.

#include <QTextBrowser>

#include <memory>

namespace kavri {

class UrlOpening;

class HTMLView final : public QTextBrowser {
    Q_OBJECT
public:
    // A null opener uses the application's.
    explicit HTMLView(QString htmlString = {}, std::shared_ptr<UrlOpening> opener = nullptr,
                      QWidget* parent = nullptr);

    QString htmlString() const { return htmlString_; }
    void setHtmlString(const QString& htmlString);
    // Shows a prepared document (the view takes it over).
    void showDocument(std::unique_ptr<QTextDocument> document);

    QVariant loadResource(int type, const QUrl& name) override;

Q_SIGNALS:
    // A link was followed and handed to the opener.
    void linkOpened(const QUrl& url);

private:
    void follow(const QUrl& link);

    QString htmlString_;
    std::shared_ptr<UrlOpening> opener_;
};

} // namespace kavri
