#include "app/FocusPopupRouter.h"

#include "platform/popover/PopoverWindow.h"
#include "platform/tray/StatusItem.h"

namespace kavri {

FocusPopupRouter::FocusPopupRouter(QWidget* content, QObject* parent)
    : QObject(parent)
    , popover_(std::make_unique<PopoverWindow>()) {
    popover_->setContentSize(contentSize);
    popover_->setContent(content);
}

FocusPopupRouter::~FocusPopupRouter() = default;

void FocusPopupRouter::showPopup(const StatusItem& statusItem) {
    closePopup();
    popover_->show(statusItem.popupAnchor());
}

void FocusPopupRouter::closePopup() {
    if (popover_->isShown())
        popover_->close();
}

} // namespace kavri
