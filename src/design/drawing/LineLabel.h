#pragma once

#include "design/drawing/LaidOutLine.h"

#include <QLabel>

namespace kavri {

// A label of one line, drawn where and as QLabel draws it, but shaped once: QLabel lays its text
// out again at every paint, and the menu's labels are painted at every opening. A label that
// wraps, holds rich text, a picture, a selectable or indented text, a mnemonic, more than one line
// or right-to-left text is drawn by QLabel itself.
class LineLabel : public QLabel {
    Q_OBJECT
public:
    explicit LineLabel(QWidget* parent = nullptr);
    explicit LineLabel(const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool drawnAsOneLine() const;

    LaidOutLine line_;
};

} // namespace kavri
