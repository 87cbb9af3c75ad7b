#pragma once

// The reflection toast: icon and two lines, the reflect button, and a later button whose menu
// offers 30 minutes, 1 hour or ignore for today. It only runs the actions it was given.

#include "notifications/ToastParts.h"
#include "review/ReflectionReminder.h"

#include <QFrame>
#include <QPointer>

class QLabel;

namespace kavri {

class StyledButton;

// The later menu: a popup that opens below its button, with an arrow pointing at it, and
// grabs the pointer as popups do, so that a click elsewhere closes it.
class ReflectionLaterMenu final : public QFrame {
    Q_OBJECT
public:
    ReflectionLaterMenu(const ReflectionReminderActions& actions, QWidget* parent = nullptr);
    // Opens below `anchor`, the arrow under its centre.
    void popUpBelow(QWidget* anchor);
    QLabel* row(int index) const { return rows_.at(index); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int arrowHeight = 8;
    std::vector<std::function<void()>> answers_;
    std::vector<QLabel*> rows_;
    int arrowX_ = 0;
};

class ReflectionReminderView final : public ToastCard {
    Q_OBJECT
public:
    static constexpr QSize size{360, 107};

    explicit ReflectionReminderView(ReflectionReminderActions actions, QWidget* parent = nullptr);

    StyledButton* reflectButton() const { return reflect_; }
    StyledButton* laterButton() const { return later_; }
    bool showLaterPopup() const { return menu_ && menu_->isVisible(); }
    ReflectionLaterMenu* laterMenu() const { return menu_; }

private:
    ReflectionReminderActions actions_;
    StyledButton* reflect_;
    StyledButton* later_;
    QPointer<ReflectionLaterMenu> menu_;
};

} // namespace kavri
