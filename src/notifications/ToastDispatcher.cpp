/*
 * Keeps one toast on screen at a time and at most one reminder built ahead of its show. Every
 * window is made by makeWindow, which numbers it, and put up by showWindow, which first retires
 * the toast before it. prepareMeetingReminder leaves a finished window in prepared_, and
 * showMeetingReminder takes it over if event, title and lead still match, or else builds a new
 * one. Callers keep the returned identity to close or time that toast and no later one; 0 means no
 * toast. Clicks, timers and signals reach the dispatcher through weak pointers, so they do nothing
 * once it is gone.
 */
#include "notifications/ToastDispatcher.h"

#include "core/PreferenceKeys.h"
#include "notifications/GoalSettingReminderView.h"
#include "notifications/MeetingReminderView.h"
#include "notifications/ToastParts.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "platform/RawEnum.h"
#include "platform/notifications/NotificationWindowType.h"
#include "platform/popover/ClicksAbovePopups.h"
#include "platform/popover/PopoverPlacement.h"
#include "platform/sound/SoundPlaying.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace kavri {

ToastWindow::ToastWindow(QWidget* content, ToastIdentity identity)
    : QWidget(nullptr, notificationWindowFlags())
    , content_(content)
    , closeButton_(new ToastCloseButton(this))
    , identity_(identity) {
    // A toast must not take the keyboard focus from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(QStringLiteral("Kavri toast"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Ties the window to its content's size hint, so it resizes when the content does, for example
    // when a new title wraps to a second line.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(content_);
    closeButton_->raise();
    // Its buttons work while the menu is open beneath it.
    takeOwnClicksAbovePopups(this);
}

void ToastWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // Deletion waits for the event loop, so the close event and the slots of closed() finish on a
    // live window. A window shown again by then is kept.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible())
            deleteLater();
    });
    Q_EMIT closed();
}

void ToastWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Keeps the button in the top right corner at each new width, above the content it overlaps.
    closeButton_->move(width() - closeButton_->width(), 0);
    closeButton_->raise();
}

ToastDispatcher::ToastDispatcher(Dependencies dependencies)
    : d_(std::move(dependencies)) {
    // The dispatcher lives as long as the process, longer than the application object: its
    // window goes while widgets can still be deleted.
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            delete window_.data();
            delete prepared_.data();
        });
}

ToastDispatcher::~ToastDispatcher() {
    // Widgets can't be deleted once the application object is gone. If aboutToQuit has already
    // deleted the windows, the guarded pointers are null and these deletes do nothing.
    if (QCoreApplication::instance()) {
        delete window_.data();
        delete prepared_.data();
    }
}

QPoint ToastDispatcher::placement(const QRect& availableGeometry, const QSize& windowSize) {
    // QRect::right() is the last column inside the rectangle, hence the 1. For an area at (0, 32)
    // of 1920 by 1048 and a window 360 wide, x is 1919 + 1 − 360 = 1560 and y is 32.
    return {availableGeometry.right() + 1 - windowSize.width(), availableGeometry.top()};
}

bool ToastDispatcher::isShown(ToastIdentity toast) const {
    return shown_ && toast != 0 && window_ && window_->identity() == toast;
}

namespace {

// Names what a prepared window was built for. The lead is included because it decides which
// buttons the view has, and a changed title makes the prepared window unusable.
QString reminderKey(const AnyEventPtr& event, const QString& title,
                    const EventNotificationPromptPreferences& preferences) {
    return (event ? event->identifier() : QString()) + QLatin1Char('\n') + title + QLatin1Char('\n') +
           QString::number(toRaw(preferences.joinNotificationTimePreference));
}

} // namespace

ToastIdentity ToastDispatcher::showMeetingReminder(const AnyEventPtr& event, const QString& title,
                                                   const EventNotificationPromptPreferences& preferences,
                                                   MeetingReminderActions actions) {
    if (prepared_ && preparedKey_ == reminderKey(event, title, preferences)) {
        ToastWindow* window = prepared_;
        // Cleared before showWindow, which drops whatever is still prepared and would otherwise
        // delete the very window it is about to show. The `actions` passed to this call go unused
        // here: the window keeps those it was prepared with.
        prepared_.clear();
        preparedExpiry_.cancel();
        return showWindow(window);
    }
    return showContent([=, this] { return makeReminderView(event, title, preferences, actions); });
}

QWidget* ToastDispatcher::makeReminderView(const AnyEventPtr& event, const QString& title,
                                           const EventNotificationPromptPreferences& preferences,
                                           const MeetingReminderActions& actions) const {
    const bool scheduleOnStart =
        preferences.joinNotificationTimePreference == JoinEventNotificationTime::atStart;
    return new MeetingReminderView(event, title, scheduleOnStart, actions,
                                   d_.makeInsights ? d_.makeInsights(event) : nullptr);
}

QScreen* ToastDispatcher::targetScreen() const {
    return d_.screen ? d_.screen() : QGuiApplication::primaryScreen();
}

// The timer that shows a reminder then only maps a window: the widgets, their layout, the native
// window and the glyphs its first paint draws are all made here, a moment before.
void ToastDispatcher::prepareMeetingReminder(const AnyEventPtr& event, const QString& title,
                                             const EventNotificationPromptPreferences& preferences,
                                             MeetingReminderActions actions) {
    const QString key = reminderKey(event, title, preferences);
    // The same reminder prepared twice keeps its first window, its first actions and its running
    // expiry.
    if (prepared_ && preparedKey_ == key)
        return;
    dropPrepared();
    QScreen* screen = targetScreen();
    if (!screen)
        return;
    auto* window = makeWindow(makeReminderView(event, title, preferences, actions), screen);
    // Drawn once off screen: the fonts' glyphs and the images are cached for the real paint.
    QImage warm(window->size(), QImage::Format_ARGB32_Premultiplied);
    warm.fill(Qt::transparent);
    window->render(&warm, QPoint(), QRegion(), QWidget::DrawChildren);
    prepared_ = window;
    preparedKey_ = key;
    if (!d_.clock)
        return;
    // A prepared window that is not shown within preparedLifetime is dropped. Without a clock it
    // stays until it is shown, replaced or dropped by another toast.
    QPointer<ToastDispatcher> weak(this);
    preparedExpiry_ = d_.clock->after(preparedLifetime, [weak] {
        if (weak)
            weak->dropPrepared();
    });
}

void ToastDispatcher::dropPrepared() {
    preparedExpiry_.cancel();
    if (prepared_) {
        prepared_->deleteLater();
        prepared_.clear();
    }
}

ToastIdentity ToastDispatcher::showGoalSettingReminder(std::function<void()> addGoalsCTA,
                                                       std::function<void()> skipCTA) {
    return showContent([=] { return new GoalSettingReminderView(addGoalsCTA, skipCTA); });
}

// Takes a factory rather than a widget so that nothing is built, and left without an owner, when
// there is no screen. In that case the toast on show is closed as well.
ToastIdentity ToastDispatcher::showContent(std::function<QWidget*()> makeContent) {
    // Without a screen there is nowhere to put a toast.
    QScreen* screen = targetScreen();
    if (!screen) {
        closeShownWindow();
        return 0;
    }
    return showWindow(makeWindow(makeContent(), screen));
}

ToastWindow* ToastDispatcher::makeWindow(QWidget* content, QScreen* screen) {
    // The number is given at building, not at showing, so a prepared window that is dropped uses
    // one up too.
    auto* window = new ToastWindow(content, ++lastIdentity_);
    QPointer<ToastDispatcher> weak(this);
    connect(window->closeButton(), &QAbstractButton::clicked, this, [weak] {
        if (!weak)
            return;
        weak->shown_ = false;
        weak->closeAction()();
    });
    // Closed from outside (Escape over the menu): gone, as its close button leaves it.
    connect(window, &ToastWindow::closed, this, [weak, window] {
        // The comparison keeps a window that has already been replaced from marking its successor
        // as not shown.
        if (weak && weak->window_ == window)
            weak->shown_ = false;
    });
    // The size must be settled before the move, since the placement counts the window's width back
    // from the right edge.
    window->adjustSize();
    window->setScreen(screen);
    // Below the panels, or below a bar the desktop reserves no room for.
    window->move(placement(popoverArea(screen->geometry(), screen->availableGeometry()), window->size()));
    markAsNotificationWindow(window);
    return window;
}

void ToastDispatcher::closeShownWindow() {
    if (!window_)
        return;
    shown_ = false;
    window_->close();
    window_->deleteLater();
}

ToastIdentity ToastDispatcher::showWindow(ToastWindow* window) {
    // The old toast goes before window_ is reassigned, so its closed signal still finds itself
    // current and shown_ is set to true only afterwards.
    closeShownWindow();
    // A reminder prepared for another show is not going to be shown.
    dropPrepared();
    window_ = window;
    window->show();
    shown_ = true;
    playNotificationSound();
    return window->identity();
}

void ToastDispatcher::playNotificationSound() {
    if (!d_.sound || !Preferences::get(PreferenceKeys::playSoundForNotificationsEnabled))
        return;
    const auto option = Preferences::get(PreferenceKeys::selectedSoundForNotification);
    d_.sound->play(QStringLiteral("notification_sound_") + toRaw(option));
}

void ToastDispatcher::close() {
    shown_ = false;
    if (window_)
        window_->close();
}

// Does nothing for a toast that was closed or replaced, so a late call can't take down a newer
// one.
void ToastDispatcher::close(ToastIdentity toast) {
    if (isShown(toast))
        close();
}

std::function<void()> ToastDispatcher::closeAction() {
    if (!closeAction_) {
        QPointer<ToastDispatcher> weak(this);
        // Made once and handed out again on each call. It closes whichever toast is up when it
        // runs, not the one that was up when it was fetched.
        closeAction_ = [weak] {
            if (weak)
                weak->close();
        };
    }
    return closeAction_;
}

// `expired` runs when the delay ends without a check that the toast is still up; only the closing
// depends on that. Nothing is armed for identity 0 or without a clock.
void ToastDispatcher::autoClose(ToastIdentity toast, std::chrono::seconds delay,
                                std::function<void()> expired) {
    if (toast == 0 || !d_.clock)
        return;
    QPointer<ToastDispatcher> weak(this);
    autoCloses_[toast] = d_.clock->after(delay, [weak, toast, expired = std::move(expired)] {
        if (!weak)
            return;
        // The entry goes before the callback, which may show the next toast.
        auto spent = std::move(weak->autoCloses_[toast]);
        weak->autoCloses_.erase(toast);
        if (expired)
            expired();
        // Closes by identity, so a toast that the callback has just put up stays.
        weak->close(toast);
    });
}

} // namespace kavri
