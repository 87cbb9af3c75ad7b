#include "design/drawing/LaidOutLine.h"

#include <QTransform>

namespace kavri {

const QStaticText& LaidOutLine::of(const QString& text, const QFont& font) {
    if (laidOut_.text() != text || font_ != font) {
        font_ = font;
        laidOut_ = QStaticText(text);
        laidOut_.setTextFormat(Qt::PlainText);
        laidOut_.setPerformanceHint(QStaticText::AggressiveCaching);
        laidOut_.prepare(QTransform(), font);
    }
    return laidOut_;
}

} // namespace kavri
