#pragma once

// Pieces both goal rows use: the 28-high frame with its failure outline, the 16 × 16 check box,
// the text field and the cross icon.

#include "design/tokens/NamedColor.h"

#include <QWidget>

class QLineEdit;

namespace kavri {

class StyledButton;

class GoalRowFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 28;

    explicit GoalRowFrame(QWidget* parent = nullptr);

    void setBackground(NamedColor color);
    NamedColor background() const { return background_; }
    // The 1-wide "accentNegative" outline.
    void setOutlined(bool outlined);
    bool outlined() const { return outlined_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    NamedColor background_ = NamedColor::backgroundPrimary;
    bool outlined_ = false;
};

// The check box: "check" on "brandPrimaryPurple" when checked, empty otherwise.
StyledButton* makeGoalCheckBox(bool checked, QWidget* parent = nullptr);

// Goal fields fade their placeholder a little further than other fields.
constexpr qreal goalPlaceholderOpacity = 0.6;

// What a goal row shows where it holds no text yet, and its field's placeholder.
QString goalPlaceholder();

// The borderless field a goal is typed into: its placeholder, its type on a clear background.
void setUpGoalField(QLineEdit* field);

// A fixed-size image from the resources, scaled smoothly.
QWidget* makeGoalIcon(const QString& name, QWidget* parent = nullptr);

} // namespace kavri
