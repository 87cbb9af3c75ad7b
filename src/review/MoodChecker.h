#pragma once

// The three-emoji mood picker: an emoji shows in colour when selected (with a ring) or hovered,
// and without colour otherwise. It writes the view model's mood when pressed and follows it when
// it changes from outside.

#include "review/Mood.h"

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QWidget>

namespace kavri {

class SummaryViewModel;

class MoodButton final : public QAbstractButton {
    Q_OBJECT
public:
    MoodButton(Mood mood, QWidget* parent = nullptr);
    Mood mood() const { return mood_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    bool isHovered() const { return hovered_; }
    // Whether the emoji is drawn in colour.
    bool inColour() const { return selected_ || hovered_; }
    QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    const QImage& emoji(bool colour);

    Mood mood_;
    bool selected_ = false;
    bool hovered_ = false;
    // The emoji as drawn, in colour and in grey: the colour font's glyphs are images decoded anew
    // at each drawing, and the card paints at every opening of the menu.
    QImage colourEmoji_;
    QImage greyEmoji_;
    QColor keptPen_;
};

class MoodChecker final : public QWidget {
    Q_OBJECT
public:
    explicit MoodChecker(SummaryViewModel* viewModel, QWidget* parent = nullptr);
    MoodButton* button(Mood mood) const { return buttons_[toRaw(mood) - 1]; }
    int selectedIndex() const { return selectedIndex_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    SummaryViewModel* viewModel_;
    MoodButton* buttons_[3];
    int selectedIndex_ = 0;
};

} // namespace kavri
