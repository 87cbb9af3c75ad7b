#pragma once

// The one toast window: a frameless, never-activated window at the top right of the primary
// screen's work area. Each show makes a new window and closes the one that was up.

#include "calendar/contracts/ToastDispatching.h"
#include "platform/Reactive.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>

class QScreen;

namespace kavri {

class Clock;
class SoundPlaying;
class ToastCloseButton;

// A toast window: its content with the close button over the top-right corner.
class ToastWindow final : public QWidget {
    Q_OBJECT
public:
    ToastWindow(QWidget* content, ToastIdentity identity);
    QWidget* content() const { return content_; }
    ToastCloseButton* closeButton() const { return closeButton_; }
    ToastIdentity identity() const { return identity_; }

Q_SIGNALS:
    // Closed, by the dispatcher or from outside it (Escape over the open menu). Once the event
    // that closed it is delivered, the window deletes itself: its native window, pixels and
    // widgets go back at once, not when the next toast comes.
    void closed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* content_;
    ToastCloseButton* closeButton_;
    ToastIdentity identity_;
};

class ToastDispatcher final : public QObject, public ToastDispatching {
    Q_OBJECT
public:
    struct Dependencies {
        std::shared_ptr<SoundPlaying> sound;
        // The insights box of a meeting reminder; null shows none.
        std::function<QWidget*(const AnyEventPtr&)> makeInsights;
        // The screen toasts go on; the primary screen when not given.
        std::function<QScreen*()> screen;
        // Runs the auto-closes.
        std::shared_ptr<Clock> clock;
    };

    explicit ToastDispatcher(Dependencies dependencies);
    ~ToastDispatcher() override;

    bool shown() const override { return shown_; }
    bool isShown(ToastIdentity toast) const override;
    ToastIdentity showMeetingReminder(const AnyEventPtr& event, const QString& title,
                                      const EventNotificationPromptPreferences& preferences,
                                      MeetingReminderActions actions) override;
    void prepareMeetingReminder(const AnyEventPtr& event, const QString& title,
                                const EventNotificationPromptPreferences& preferences,
                                MeetingReminderActions actions) override;
    ToastIdentity showGoalSettingReminder(std::function<void()> addGoalsCTA,
                                          std::function<void()> skipCTA) override;
    ToastIdentity showContent(std::function<QWidget*()> makeContent) override;
    void close() override;
    void close(ToastIdentity toast) override;
    std::function<void()> closeAction() override;
    void autoClose(ToastIdentity toast, std::chrono::seconds delay, std::function<void()> expired) override;
    // Auto-closes not run yet; each leaves when it runs.
    std::size_t pendingAutoCloses() const { return autoCloses_.size(); }

    // The window last shown, until it is closed and deleted.
    ToastWindow* window() const { return window_; }
    // The reminder built ahead and not shown yet; null when none.
    ToastWindow* preparedWindow() const { return prepared_; }
    // How long a prepared reminder waits for its show before it is given back.
    static constexpr std::chrono::seconds preparedLifetime{60};
    static QPoint placement(const QRect& availableGeometry, const QSize& windowSize);

private:
    QWidget* makeReminderView(const AnyEventPtr& event, const QString& title,
                              const EventNotificationPromptPreferences& preferences,
                              const MeetingReminderActions& actions) const;
    QScreen* targetScreen() const;
    ToastWindow* makeWindow(QWidget* content, QScreen* screen);
    void closeShownWindow();
    ToastIdentity showWindow(ToastWindow* window);
    void dropPrepared();
    void playNotificationSound();

    Dependencies d_;
    QPointer<ToastWindow> window_;
    QPointer<ToastWindow> prepared_;
    // Event, title and lead of the prepared reminder.
    QString preparedKey_;
    AnyCancellable preparedExpiry_;
    bool shown_ = false;
    ToastIdentity lastIdentity_ = 0;
    std::function<void()> closeAction_;
    std::map<ToastIdentity, AnyCancellable> autoCloses_;
};

} // namespace kavri
