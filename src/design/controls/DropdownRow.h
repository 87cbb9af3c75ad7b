#pragma once

// One row of DropdownView: a title at the leading edge and a trailing mark (the chevron on the
// box's own row, a check mark on the chosen row). A click anywhere in it runs its action. The row
// the arrow keys have reached is drawn highlighted.

#include "design/tokens/NamedColor.h"

#include <QWidget>

#include <functional>

namespace kavri {

class DropdownRow final : public QWidget {
    Q_OBJECT
public:
    enum class RowType { title, selected, normal };

    // The minimum height of every row and the gap above the first option of the open list.
    static constexpr int height = 40;
    static constexpr QMargins insets{12, 6, 12, 6};

    // `showsDropdown` matters for the title row only: its chevron points up while open.
    DropdownRow(QString title, RowType rowType, bool showsDropdown, std::function<void()> action,
                ThemeColor bgColor, QWidget* parent = nullptr);

    QString title() const { return title_; }
    RowType rowType() const { return rowType_; }
    bool showsDropdown() const { return showsDropdown_; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString title_;
    RowType rowType_;
    bool showsDropdown_;
    std::function<void()> action_;
    ThemeColor bgColor_;
    bool highlighted_ = false;
};

} // namespace kavri
