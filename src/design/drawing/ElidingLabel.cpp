#include "design/drawing/ElidingLabel.h"

#include <QEvent>

namespace kavri {

ElidingLabel::ElidingLabel(QWidget* parent)
    : LineLabel(parent) {
    setTextFormat(Qt::PlainText);
}

void ElidingLabel::setFullText(const QString& text) {
    if (text == fullText_ && !QLabel::text().isEmpty())
        return;
    fullText_ = text;
    elide();
    updateGeometry();
}

QSize ElidingLabel::sizeHint() const {
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(fullText_) + margins.left() + margins.right(),
            QLabel::sizeHint().height()};
}

QSize ElidingLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidingLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidingLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        elide();
        updateGeometry();
    }
}

void ElidingLabel::elide() {
    // Until a layout gives it its width, as much as its maximum width holds.
    const QMargins margins = contentsMargins();
    const int width = testAttribute(Qt::WA_Resized) ? contentsRect().width()
                                                    : maximumWidth() - margins.left() - margins.right();
    // Measured as the size hint measures, so a text given the width it asked for stays whole
    // (the eliding measure can come out a pixel wider).
    const QFontMetrics metrics = fontMetrics();
    const QString shown = metrics.horizontalAdvance(fullText_) <= width
                              ? fullText_
                              : metrics.elidedText(fullText_, Qt::ElideRight, width);
    if (shown != QLabel::text())
        QLabel::setText(shown);
}

} // namespace kavri
