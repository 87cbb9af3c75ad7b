#pragma once

#include "app/FocusPopupRouting.h"
#include "platform/Reactive.h"

#include <QObject>

#include <functional>
#include <memory>

namespace kavri {

class Clock;
class PopoverWindow;

// A transient 244 x 213 pop-up without an arrow under the status item, showing the jackpot
// celebration; its reels start spinning a second after it opens. The pop-up is made once, its
// view at the first celebration, and both are reused.
class FocusPopupRouter final : public QObject, public FocusPopupRouting {
    Q_OBJECT
public:
    // The celebration view; when it is also a JackpotAnimating its reels are driven.
    using JackpotViewFactory = std::function<QWidget*()>;

    FocusPopupRouter(JackpotViewFactory makeJackpotView, std::shared_ptr<Clock> clock,
                     QObject* parent = nullptr);
    ~FocusPopupRouter() override;

    void showPopup(const QRect& statusItem) override;
    void closePopup() override;

    PopoverWindow& popover() const { return *popover_; }

    static constexpr QSize contentSize{244, 213};
    static constexpr std::chrono::milliseconds spinDelay{1000};

private:
    JackpotAnimating* jackpot() const;

    JackpotViewFactory makeJackpotView_;
    std::shared_ptr<Clock> clock_;
    std::unique_ptr<PopoverWindow> popover_;
    CancellableSet spins_;
};

} // namespace kavri
