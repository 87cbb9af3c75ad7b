#pragma once

#include "app/RouterWindow.h"
#include "core/routing/SettingsWindowRouting.h"

#include <QObject>

#include <functional>

namespace kavri {

// The settings window, 640 x 640. Released when it closes; the next open builds a new one.
class SettingsRouter final : public QObject, public SettingsWindowRouting {
    Q_OBJECT
public:
    using RootViewFactory = std::function<QWidget*()>;

    explicit SettingsRouter(RootViewFactory makeSettingsView, QObject* parent = nullptr);

    // For a factory that needs the router itself.
    void setRootViewFactory(RootViewFactory makeSettingsView) {
        makeSettingsView_ = std::move(makeSettingsView);
    }

    void openSettingsWindow() override;
    QWidget* window() const override { return window_.get(); }

private:
    RootViewFactory makeSettingsView_;
    RouterWindowPtr window_;
};

} // namespace kavri
