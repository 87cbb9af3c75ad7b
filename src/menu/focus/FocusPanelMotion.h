#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

class QPropertyAnimation;
class QWidget;

namespace kavri {

// Slides the focus panel in from its parent's bottom edge (easing out) and back out before
// hiding it. The panel keeps its place in its parent while hidden; only its position moves.
class FocusPanelMotion final : public QObject {
    Q_OBJECT
public:
    static constexpr int durationMilliseconds = 250;

    explicit FocusPanelMotion(QWidget* panel);

    // Where the panel rests while shown, in its parent's coordinates.
    void setTarget(const QRect& target);
    // Shows or hides the panel; without a visible parent at once, else sliding.
    void setShown(bool shown);
    bool isShown() const { return shown_; }
    bool isRunning() const;

Q_SIGNALS:
    // The panel is out of sight: hidden at once or at the end of its slide.
    void hidden();

private:
    QRect below() const;

    QPointer<QWidget> panel_;
    QPropertyAnimation* animation_;
    QRect target_;
    bool shown_ = false;
};

} // namespace kavri
