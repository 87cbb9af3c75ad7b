#pragma once

#include <QFont>
#include <QStaticText>

namespace kavri {

// A line of plain text shaped once and drawn as it is until its text or font changes: shaping
// is most of drawing a line, and the menu's lines are drawn again at every opening.
class LaidOutLine {
public:
    const QStaticText& of(const QString& text, const QFont& font);

private:
    QFont font_;
    QStaticText laidOut_;
};

} // namespace kavri
