#pragma once

#include <QFont>
#include <QStaticText>

namespace kavri {

// A line of plain text shaped once and drawn as it is until its text or font changes: shaping
// is most of drawing a line, and the menu's lines are drawn again at every opening.
class LaidOutLine {
public:
    const QStaticText& of(const QString& text, const QFont& font);
    // The text cut with an ellipsis where it is wider than `width`; cutting shapes the text too,
    // so it is done again only when the text, the font or the width changes.
    const QStaticText& elided(const QString& text, const QFont& font, int width);

private:
    QFont font_;
    QStaticText laidOut_;
    QString uncut_;
    int cutWidth_ = -1;
};

} // namespace kavri
