#pragma once

// Small pieces every toast shares: the card, the row of its buttons and the round close button.

#include "design/drawing/VectorImageView.h"
#include "design/tokens/NamedColor.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <initializer_list>

class QHBoxLayout;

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

// The row of a toast's buttons under its message: indented to the message's text beside the
// icon, the buttons toastButtonGap apart, the rest of the row empty.
QHBoxLayout* toastButtonRow(std::initializer_list<QWidget*> buttons);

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
