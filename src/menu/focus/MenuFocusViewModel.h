#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace kavri {

// Whether the focus set-up panel is open over the menu, and with which goal.
struct FocusMenuViewState {
    bool shown = false;
    std::optional<QString> goal;
    static FocusMenuViewState hidden() { return {}; }
    static FocusMenuViewState showing(std::optional<QString> goal) { return {true, std::move(goal)}; }
    bool operator==(const FocusMenuViewState&) const = default;
};

// The focus panel's state shared by the menu's views; one instance.
class MenuFocusViewModel final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    const FocusMenuViewState& focusViewState() const { return state_; }
    // Showing copies the goal (empty when absent) into the current goal.
    void setFocusViewState(const FocusMenuViewState& state);
    const QString& currentGoal() const { return currentGoal_; }

Q_SIGNALS:
    void focusViewStateChanged();

private:
    FocusMenuViewState state_;
    QString currentGoal_;
};

} // namespace kavri
