#pragma once

#include <QObject>

class QWidget;

namespace kavri {

// Keys in the application's pop-ups (the menu, the cards beside it) act only where the user sees
// them land. A pop-up takes the keyboard with a grab, whatever window the desktop shows as
// focused; within it:
// - Return, Enter, Space and Select reach a control only while it shows that it holds the
//   keyboard focus and nothing covers it; otherwise they do nothing, and no key of theirs fires;
// - a field that cannot be seen lets go of the focus at the first key, which goes to the pop-up
//   itself, where its letter keys answer;
// - a control takes the focus only from the user (a click, the Tab key): when the one that holds
//   it is hidden or disabled, the focus goes to no control rather than on to the next one.
// One guard, installed on the application, serves every pop-up.
class PopupKeyGuard final : public QObject {
    Q_OBJECT
public:
    explicit PopupKeyGuard(QObject* parent = nullptr);
    ~PopupKeyGuard() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool refusesFocus(QWidget* widget, Qt::FocusReason reason);

    // A Tab key is on its way to a pop-up: the focus it moves is the user's.
    bool tabbing_ = false;
};

// Whether the user can see that `widget` holds the keyboard focus: a field's text cursor or a
// control's focus ring, with nothing laid over it.
bool showsKeyboardFocus(const QWidget* widget);

} // namespace kavri
