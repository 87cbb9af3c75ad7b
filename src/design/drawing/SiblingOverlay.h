#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

namespace kavri {

// A see-through sibling of a widget, drawn just below or just above it and following it as it
// moves, resizes, shows, hides, changes parent or stacking, or gains or loses the keyboard focus.
// Subclasses say where it lies; they call follow() once constructed and whenever what they draw
// changes its reach.
class SiblingOverlay : public QWidget {
    Q_OBJECT
public:
    enum class Side { below, above };

    SiblingOverlay(QWidget* widget, Side side);

    QWidget* followed() const { return followed_; }

protected:
    // Where it lies, in the parent's coordinates, while the widget is shown; nullopt hides it.
    virtual std::optional<QRect> placement() const = 0;
    void follow();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> followed_;
    Side side_;
};

} // namespace kavri
