#include "app/FocusPopupRouter.h"

#include "platform/Clock.h"
#include "platform/popover/PopoverWindow.h"

#include <QCoreApplication>
#include <QPointer>

namespace kavri {

FocusPopupRouter::FocusPopupRouter(JackpotViewFactory makeJackpotView, std::shared_ptr<Clock> clock,
                                   QObject* parent)
    : QObject(parent)
    , makeJackpotView_(std::move(makeJackpotView))
    , clock_(std::move(clock))
    , popover_(std::make_unique<PopoverWindow>()) {
    popover_->setContentSize(contentSize);
    // The pop-up's window must not outlive the application object.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { popover_.reset(); });
}

FocusPopupRouter::~FocusPopupRouter() = default;

JackpotAnimating* FocusPopupRouter::jackpot() const {
    return popover_ ? dynamic_cast<JackpotAnimating*>(popover_->content()) : nullptr;
}

void FocusPopupRouter::showPopup(const QRect& statusItem) {
    if (statusItem.isEmpty() || !popover_)
        return;
    // Made at the first celebration: its emoji reels and title font would otherwise hold heap
    // from start, for a pop-up many days never show.
    if (!popover_->content() && makeJackpotView_)
        popover_->setContent(makeJackpotView_());
    closePopup();
    popover_->show(statusItem);
    if (QWidget* window = popover_->window())
        window->activateWindow();
    QPointer<FocusPopupRouter> weak(this);
    clock_
        ->after(spinDelay,
                [weak] {
                    if (!weak)
                        return;
                    if (auto* reels = weak->jackpot())
                        reels->scrollReelsToBottom();
                })
        .store(spins_);
}

void FocusPopupRouter::closePopup() {
    if (popover_)
        popover_->close();
    if (auto* reels = jackpot())
        reels->scrollReelsToTop();
}

} // namespace kavri
