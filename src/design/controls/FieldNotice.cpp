#include "design/controls/FieldNotice.h"

#include "design/tokens/NamedColor.h"
#include "design/tokens/TextStyling.h"
#include "design/tokens/Typography.h"

#include <QEvent>
#include <QPainter>

namespace kavri {

namespace {
constexpr int edge = 8;
} // namespace

FieldNotice::FieldNotice(QWidget* window)
    : QLabel(window) {
    setObjectName(QStringLiteral("fieldNotice"));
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
    QWidget* window = parentWidget();
    const QRect at(field->mapTo(window, QPoint(0, 0)), field->size());
    const int width = qMax(at.width(), 160);
    setFixedWidth(qMin(width, window->width() - 2 * edge));
    adjustSize();
    const int left = qBound(edge, at.left(), qMax(edge, window->width() - edge - this->width()));
    const int below = at.bottom() + 4;
    const int top = below + height() <= window->height() - edge ? below : qMax(edge, at.top() - 4 - height());
    move(left, top);
    show();
    raise();
}

bool FieldNotice::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide))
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
