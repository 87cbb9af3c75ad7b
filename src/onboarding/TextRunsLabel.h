#pragma once

// One text made of runs in different text styles and named colours, centred line by line, that
// may react to a click anywhere on it. The colours follow the scheme the label draws in.

#include "design/tokens/NamedColor.h"
#include "design/tokens/Typography.h"

#include <QLabel>

#include <vector>

namespace kavri {

struct TextRun {
    QString text;
    TextStyle style;
    NamedColor color;
};

class TextRunsLabel final : public QLabel {
    Q_OBJECT
public:
    explicit TextRunsLabel(std::vector<TextRun> runs = {}, QWidget* parent = nullptr);

    void setRuns(std::vector<TextRun> runs);
    const std::vector<TextRun>& runs() const { return runs_; }
    // The runs' texts joined, as a reader sees them.
    QString plainText() const;

    // Extra space between lines, in pixels.
    void setLineSpacing(qreal spacing);
    // A clickable label shows the pointing hand and sends clicked().
    void setClickable(bool clickable);

Q_SIGNALS:
    void clicked();

protected:
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void render();

    std::vector<TextRun> runs_;
    qreal lineSpacing_ = 0;
    bool clickable_ = false;
};

} // namespace kavri
