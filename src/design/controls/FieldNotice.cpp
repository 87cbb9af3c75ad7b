#include "design/controls/FieldNotice.h"

#include "design/tokens/NamedColor.h"
#include "design/tokens/TextStyling.h"
#include "design/tokens/Typography.h"

#include <QEvent>
#include <QPainter>
#include <QScreen>

namespace kavri {

FieldNotice::FieldNotice(QWidget* window)
    : QLabel(window, Qt::ToolTip | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("fieldNotice"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setContentsMargins(10, 6, 10, 6);
    // Light text on dark in the light scheme, dark on light in the dark one, like its fill.
    styleText(this, Typography::caption(), NamedColor::backgroundPrimary);
    // Clicks go on to what lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

FieldNotice* FieldNotice::showFor(QWidget* field, const QString& text) {
    QWidget* window = field ? field->window() : nullptr;
    if (!window)
        return nullptr;
    auto* notice = window->findChild<FieldNotice*>(QStringLiteral("fieldNotice"), Qt::FindDirectChildrenOnly);
    if (!notice)
        notice = new FieldNotice(window);
    notice->setText(text);
    notice->attach(field);
    return notice;
}

void FieldNotice::attach(QWidget* field) {
    if (field_)
        field_->removeEventFilter(this);
    field_ = field;
    field->installEventFilter(this);
    // As wide as the text on one line, up to the limit; as high as the text wrapped to that width.
    const QMargins margins = contentsMargins();
    const int width =
        qMin(widest, fontMetrics().horizontalAdvance(text()) + margins.left() + margins.right() + 1);
    setFixedSize(width, heightForWidth(width));
    move(placeBeside(QRect(field->mapToGlobal(QPoint(0, 0)), field->size()), parentWidget()));
    show();
    raise();
}

QPoint FieldNotice::placeBeside(const QRect& field, const QWidget* window) const {
    const QRect screen = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    const int top = qBound(screen.top(), field.top(), qMax(screen.top(), screen.bottom() + 1 - height()));
    if (frame.left() - gap - width() >= screen.left())
        return {frame.left() - gap - width(), top};
    if (frame.right() + 1 + gap + width() <= screen.right() + 1)
        return {frame.right() + 1 + gap, top};
    // No room beside the window: over it, below the field, or above it at the window's bottom.
    const QRect inside = frame.adjusted(gap, gap, -gap, -gap);
    const int left = qBound(inside.left(), field.left(), qMax(inside.left(), inside.right() + 1 - width()));
    const int below = field.bottom() + 1 + gap;
    return {left, below + height() <= inside.bottom() + 1 ? below
                                                          : qMax(inside.top(), field.top() - gap - height())};
}

bool FieldNotice::eventFilter(QObject* watched, QEvent* event) {
    // A key that reaches the field says the keyboard came after all.
    const QEvent::Type type = event->type();
    if (watched == field_ && (type == QEvent::FocusOut || type == QEvent::Hide || type == QEvent::KeyPress))
        hide();
    return QLabel::eventFilter(watched, event);
}

void FieldNotice::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(namedColor(NamedColor::textPrimary, this));
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
    painter.end();
    QLabel::paintEvent(event);
}

} // namespace kavri
