#pragma once

#include <QIcon>
#include <QWidget>

namespace kavri {

// What the menu pop-up shows until the day view takes its place: the application's logo on
// the pop-up's background.
class MenuPlaceholderView final : public QWidget {
    Q_OBJECT
public:
    explicit MenuPlaceholderView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // One icon for every paint: each new icon of a vector image renders into the shared pixmap
    // cache again, so a fresh one per opening fills that cache.
    QIcon logo_;
};

} // namespace kavri
