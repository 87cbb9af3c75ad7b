#pragma once

#include "app/FocusPopupRouting.h"

#include <QObject>
#include <QSize>

#include <functional>
#include <memory>

class QWidget;

namespace kavri {

class PopoverWindow;

// The focus-end pop-up: one pop-up window, made once and shown under the status item as often
// as a session ends.
class FocusPopupRouter final : public QObject, public FocusPopupRouting {
    Q_OBJECT
public:
    static constexpr QSize contentSize{244, 213};

    // `content` fills the pop-up; the router owns it.
    explicit FocusPopupRouter(QWidget* content, QObject* parent = nullptr);
    ~FocusPopupRouter() override;

    void showPopup(const StatusItem& statusItem) override;
    void closePopup() override;

    const PopoverWindow& popover() const { return *popover_; }

private:
    std::unique_ptr<PopoverWindow> popover_;
};

} // namespace kavri
