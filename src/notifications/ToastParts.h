#pragma once

// Small pieces every toast shares: the card, the layout of a reminder's message and buttons, and
// the round close button.

#include "design/drawing/VectorImageView.h"
#include "design/tokens/NamedColor.h"
#include "design/tokens/Typography.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <initializer_list>

namespace kavri {

// A toast's card: its background colour clipped to a rectangle with 4-point rounded corners.
class ToastCard : public QWidget {
    Q_OBJECT
public:
    explicit ToastCard(NamedColor background, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    NamedColor background_;
};

// The space between two buttons of a toast.
inline constexpr int toastButtonGap = 8;

// What a reminder toast draws on its card: brand purple on the light card and light on the dark
// one, where the two purples lie too close together to read.
inline const ThemeColor reminderToastForeground{NamedColor::brandPrimaryPurple, NamedColor::textPrimary};

// One line of a reminder toast's message.
struct ToastMessageLine {
    QString text;
    TextStyle style;
};

// Lays out a reminder toast on its card: 16 points of margin, the message at the top (the
// application's icon beside its lines) and the buttons at the bottom, indented to the lines and
// toastButtonGap apart. The lines are in reminderToastForeground.
void layOutReminderToast(ToastCard* card, std::initializer_list<ToastMessageLine> lines,
                         std::initializer_list<QWidget*> buttons);

// A cross in brand purple on a white disc, 16 points across with 10 points of space around.
class ToastCloseButton final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int discSize = 16;
    static constexpr int margin = 10;
    explicit ToastCloseButton(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {discSize + 2 * margin, discSize + 2 * margin}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kavri
