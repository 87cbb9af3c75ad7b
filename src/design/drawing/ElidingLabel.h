#pragma once

#include "design/drawing/LineLabel.h"

namespace kavri {

// One line of plain text that shows as much of its text as its width allows, cut with an
// ellipsis at the end: it asks for the whole text's width (within its maximum width) and can be
// given less, so a long text never widens what holds it.
class ElidingLabel final : public LineLabel {
    Q_OBJECT
public:
    explicit ElidingLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return fullText_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();

    QString fullText_;
};

} // namespace kavri
