#pragma once

// A small progress indicator that animates while asked to: a spinner (hidden while stopped),
// or an indeterminate bar.

#include <QWidget>

class QVariantAnimation;

namespace kavri {

class ActivityIndicator final : public QWidget {
    Q_OBJECT
public:
    enum class Style { spinning, bar };

    explicit ActivityIndicator(Style style = Style::spinning, QWidget* parent = nullptr);

    // Starts or stops the animation; asking for the state it is already in is harmless.
    void setAnimating(bool animating);
    bool isAnimating() const;
    Style style() const { return style_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintSpinner(QPainter& painter) const;
    void paintBar(QPainter& painter) const;

    Style style_;
    QVariantAnimation* animation_;
};

} // namespace kavri
