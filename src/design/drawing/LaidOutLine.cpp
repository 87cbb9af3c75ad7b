/*
 * Keeps one laid-out text that both methods share, so the reference either of them returns shows
 * the latest text asked for and has to be drawn before the next call.
 */
#include "design/drawing/LaidOutLine.h"

#include <QFontMetrics>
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
    // Another text drawn through `of` replaces any cut one.
    cutWidth_ = -1;
    return laidOut_;
}

const QStaticText& LaidOutLine::elided(const QString& text, const QFont& font, int width) {
    if (cutWidth_ == width && uncut_ == text && font_ == font)
        return laidOut_;
    // `of` resets cutWidth_ to -1, so the key of the cut is stored after this call.
    of(QFontMetrics(font).elidedText(text, Qt::ElideRight, width), font);
    uncut_ = text;
    cutWidth_ = width;
    return laidOut_;
}

} // namespace kavri
