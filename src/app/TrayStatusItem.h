#pragma once

#include "app/StatusBarControlling.h"

#include <QObject>
#include <QSystemTrayIcon>
#include <QWidget>

#include <memory>

namespace kavri {

// The application's tray icon and the menu window it opens next to the pointer.
class TrayStatusItem final : public QObject, public StatusBarControlling {
    Q_OBJECT
public:
    explicit TrayStatusItem(QObject* parent = nullptr);
    ~TrayStatusItem() override;

    void showMenu() override;
    void toggleMenu() override;
    bool isMenuShown() const override;

private:
    // The container outlives the application object; the widgets must not.
    void release();

    std::unique_ptr<QWidget> menu_;
    std::unique_ptr<QSystemTrayIcon> tray_;
};

} // namespace kavri
