/*
 * Paints the toast card and the close button, and arranges a reminder's message and buttons on a
 * card. The layout puts the message row first and the button row last, with a stretch between them
 * that takes the spare height. Both widgets look their colours up by name at each paint, so no
 * resolved colour is stored between paints.
 */
#include "notifications/ToastParts.h"

#include "design/tokens/NamedColor.h"
#include "design/tokens/TextStyling.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kavri {

namespace {

// The row of a toast's buttons under its message.
QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons) {
    auto* row = new QHBoxLayout;
    // The icon's width and the gap after it.
    row->setContentsMargins(32, 0, 0, 0);
    // Set here: a nested layout would take its parent's spacing of 0.
    row->setSpacing(toastButtonGap);
    for (QWidget* button : buttons)
        row->addWidget(button);
    // Takes the spare width, so the buttons stay together at the left.
    row->addStretch(1);
    return row;
}

} // namespace

ToastCard::ToastCard(NamedColor background, QWidget* parent)
    : QWidget(parent)
    , background_(background) {}

void ToastCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 4, 4);
    painter.fillPath(path, namedColor(background_, this));
}

void layOutReminderToast(ToastCard* card, std::initializer_list<ToastMessageLine> lines,
                         std::initializer_list<QWidget*> buttons) {
    // The card must not have a layout yet: Qt keeps a widget's first layout and refuses a second.
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);

    auto* message = new QHBoxLayout;
    message->setSpacing(14);
    message->addWidget(new VectorImageView(QStringLiteral("AppColorIcon"), QSize(18, 26)));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    for (const ToastMessageLine& line : lines) {
        auto* label = new QLabel(line.text);
        // QLabel guesses the format by default and would render a line that looks like rich text;
        // this shows its characters as they are.
        label->setTextFormat(Qt::PlainText);
        styleText(label, line.style, reminderToastForeground);
        texts->addWidget(label);
    }
    message->addLayout(texts);
    message->addStretch(1);
    column->addLayout(message);
    column->addStretch(1);

    column->addLayout(buttonRow(buttons));
}

ToastCloseButton::ToastCloseButton(QWidget* parent)
    : QAbstractButton(parent) {
    // 16 + 2 * 10 makes a square of 36 points, so a click in the clear space around the disc also
    // counts.
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    // Neither a click nor the Tab key moves the keyboard focus here.
    setFocusPolicy(Qt::NoFocus);
}

void ToastCloseButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(margin, margin, discSize, discSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(namedColor(NamedColor::textWhite, this));
    painter.drawEllipse(disc);
    // The cross fills the disc less 2 points of padding, like the image it stands for.
    const QRectF cross = disc.adjusted(5, 5, -5, -5);
    QPen pen(namedColor(NamedColor::brandPrimaryPurple, this), 1.6);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
}

} // namespace kavri
