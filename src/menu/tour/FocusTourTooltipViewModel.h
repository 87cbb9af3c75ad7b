#pragma once

#include "menu/focus/FocusTourSessionRule.h"
#include "platform/Reactive.h"

#include <QObject>
#include <QString>

#include <optional>

namespace kavri {

// The three-step focus tour over the menu, one instance for the whole application. Each step
// has a flag that is the presentation of its tool-tip; the footer, the focus panel and the
// running card react to the flags, and the tool-tip presenter shows them.
class FocusTourTooltipViewModel final : public QObject, public FocusTourStepObservable {
    Q_OBJECT
public:
    enum class FocusToorStep { firstStep = 1, secondStep = 2, thirdStep = 3 };
    static constexpr int totalStepCount = 3;
    // The stored onboarding step of the walkthrough's notifications page, where the tour ends.
    static constexpr qint64 notificationsPageCode = 24;

    static std::optional<FocusToorStep> stepFromRaw(int raw);
    static QString caseName(FocusToorStep step);
    static QString descriptionKey(FocusToorStep step);
    static int minimumDescriptionHeight(FocusToorStep step);

    explicit FocusTourTooltipViewModel(QObject* parent = nullptr);

    // Whether the tour runs. Written alone (by the walkthrough page) it shows or hides nothing
    // until the next assignment of the step.
    bool showTooltips() const { return showTooltips_; }
    void setShowTooltips(bool show) { showTooltips_ = show; }

    FocusToorStep currentStep() const { return currentStep_; }
    // Every assignment derives the flags again, the same value included.
    void setCurrentStep(FocusToorStep step);

    const CurrentValueSubject<bool>& showFirstStep() const { return showFirstStep_; }
    const CurrentValueSubject<bool>& showSecondStep() const { return showSecondStep_; }
    const CurrentValueSubject<bool>& showThirdStep() const override { return showThirdStep_; }
    const CurrentValueSubject<bool>& flagOf(FocusToorStep step) const;
    // What a closed tool-tip writes into its flag: the flags are not derived again.
    void stepPopoverClosed(FocusToorStep step);

    QString stepCounterText() const;

    void startTour();
    void back();
    void next();
    void endTour();

Q_SIGNALS:
    void currentStepChanged();

private:
    void updateVisibleStep();

    bool showTooltips_ = false;
    FocusToorStep currentStep_ = FocusToorStep::firstStep;
    CurrentValueSubject<bool> showFirstStep_{false};
    CurrentValueSubject<bool> showSecondStep_{false};
    CurrentValueSubject<bool> showThirdStep_{false};
};

} // namespace kavri
