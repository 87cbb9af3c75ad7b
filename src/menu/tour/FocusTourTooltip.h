#pragma once

#include "menu/tour/FocusTourTooltipViewModel.h"

#include <QWidget>

#include <memory>

class QLabel;

namespace kavri {

class StyledButton;

// An arrow of the tour's navigation: reacts to a tap while enabled, dimmed while disabled.
class FocusTourArrow final : public QWidget {
    Q_OBJECT
public:
    FocusTourArrow(bool pointsBack, QWidget* parent = nullptr);
    void setActive(bool active);
    bool isActive() const { return active_; }
    qreal opacity() const { return active_ ? 1.0 : 0.1; }

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pointsBack_;
    bool active_ = true;
};

// The purple tool-tip of the tour's current step: end tour, title, the step's description and
// the back/next arrows around the step counter.
class FocusTourTooltip final : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 340;

    explicit FocusTourTooltip(std::shared_ptr<FocusTourTooltipViewModel> viewModel,
                              QWidget* parent = nullptr);

    FocusTourArrow* backArrow() const { return back_; }
    FocusTourArrow* nextArrow() const { return next_; }
    QLabel* counter() const { return counter_; }
    QLabel* description() const { return description_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    std::shared_ptr<FocusTourTooltipViewModel> viewModel_;
    StyledButton* endTour_;
    QLabel* description_;
    QLabel* counter_;
    FocusTourArrow* back_;
    FocusTourArrow* next_;
};

} // namespace kavri
