#pragma once

#include <QWidget>

#include <functional>

namespace kavri {

// One tab of the walkthrough: a 2-high bar in the state's colour over a badge with the page's
// number (a check mark once done) and its title. A click sends the tab's index to `action`.
class OnboardingFeatureStepView final : public QWidget {
    Q_OBJECT
public:
    enum class State { defaultState, inProgress, done };

    OnboardingFeatureStepView(std::function<void(int index)> action, QString title, State state, int index,
                              QWidget* parent = nullptr);

    State state() const { return state_; }
    int index() const { return index_; }
    const QString& title() const { return title_; }
    // The badge's text: the page's number, or "✓" once done.
    QString badgeText() const;

    QSize sizeHint() const override { return QSize(112, height); }
    QSize minimumSizeHint() const override { return QSize(0, height); }

    static constexpr int height = 32;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void(int)> action_;
    QString title_;
    State state_;
    int index_;
};

} // namespace kavri
