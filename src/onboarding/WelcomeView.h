#pragma once

#include <QUrl>
#include <QWidget>

#include <memory>

namespace kavri {

class GIFView;
class StyledButton;
class UrlOpening;

// The first screen of onboarding: the greeting, the introduction video's animated thumbnail
// (a click plays the video in the browser), the set-up button and how to reopen the
// application from its status item.
class WelcomeView final : public QWidget {
    Q_OBJECT
public:
    WelcomeView(std::shared_ptr<UrlOpening> urlOpener, QUrl introVideoPage, QWidget* parent = nullptr);

    // Moves onboarding to the sign-in screen through the stored step code.
    static void setUpMyAccountClicked();

    StyledButton* setUpButton() const { return setUpButton_; }
    GIFView* videoThumbnail() const { return thumbnail_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeIconBlock();
    QWidget* makeReopenHint();

    std::shared_ptr<UrlOpening> urlOpener_;
    QUrl introVideoPage_;
    GIFView* thumbnail_ = nullptr;
    StyledButton* setUpButton_ = nullptr;
};

} // namespace kavri
