#pragma once

#include <QLabel>

namespace kavri {

// The "Beta" badge: the text on a light purple capsule. Without a translation the text itself
// is shown.
class BetaBadge final : public QLabel {
public:
    explicit BetaBadge(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kavri
