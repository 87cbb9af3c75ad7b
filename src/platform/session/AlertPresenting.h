#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace kavri {

// A question or notice with its buttons, first button first.
struct Alert {
    QString title;
    QString message;
    QStringList buttons;
    // Every button acts on the user's data (drawn as destructive).
    bool destructive = false;
    // A modal alert blocks the application's other windows until answered; a notice that
    // something else may settle (a sign-in in another window) is not modal.
    bool modal = true;
    // The window the alert is about, which it sits over; without one, the application's active
    // window when that is an ordinary window.
    QPointer<QWidget> over = {};
};

class AlertPresenting {
public:
    virtual ~AlertPresenting() = default;
    // Shows the alert above every window of the application, over its window, and returns at
    // once (a window not on the screen yet is waited for a moment); `chosen`
    // later gets the index of the button the user picked, or -1 when the alert went away
    // without one.
    virtual void present(const Alert& alert, std::function<void(int chosen)> chosen) = 0;
    // Takes down the alerts with this title that are still up, as if they went away without a
    // button (their `chosen` gets -1).
    virtual void dismiss(const QString& title) = 0;
};

} // namespace kavri
