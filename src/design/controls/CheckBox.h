#pragma once

// An 18 x 18 box with a thin grey border that fills with the selection colour and shows a check
// mark while selected, optionally followed by a title. Only the box is clickable.

#include "design/tokens/NamedColor.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace kavri {

class StyledButton;

class CheckBox final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool selected READ isSelected WRITE setSelected NOTIFY selectedChanged)
public:
    static constexpr int boxSize = 18;

    // The title is shown as given (not looked up).
    explicit CheckBox(ThemeColor selectionColor, std::optional<QString> title = std::nullopt,
                      QWidget* parent = nullptr);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

    StyledButton* box() const { return box_; }

    // Wide enough for the title on one line; it wraps only when given less.
    QSize sizeHint() const override;
    QLabel* titleLabel() const { return title_; }

Q_SIGNALS:
    void selectedChanged(bool selected);

private:
    bool selected_ = false;
    StyledButton* box_;
    QLabel* title_ = nullptr;
};

} // namespace kavri
