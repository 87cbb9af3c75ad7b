#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace kavri {

// A modal question or notice with its buttons, first button first.
struct Alert {
    QString title;
    QString message;
    QStringList buttons;
    // Every button acts on the user's data (drawn as destructive).
    bool destructive = false;
};

class AlertPresenting {
public:
    virtual ~AlertPresenting() = default;
    // Shows the alert above every window of the application and returns at once; `chosen`
    // later gets the index of the button the user picked, or -1 when the alert went away
    // without one.
    virtual void present(const Alert& alert, std::function<void(int chosen)> chosen) = 0;
};

} // namespace kavri
