/*
 * Sets a widget's font once and leaves its colour to a child object that filters the widget's
 * events. That child resolves the colour for the widget's current scheme at creation, on a scheme
 * change or a new parent, and when a later call hands it another colour.
 */
#include "design/tokens/TextStyling.h"

#include <QEvent>
#include <QWidget>

namespace kavri {

namespace {

// Recolours its widget whenever the scheme it draws in may have changed.
class TextColorKeeper final : public QObject {
public:
    TextColorKeeper(QWidget* widget, ThemeColor color)
        : QObject(widget)
        , color_(std::move(color)) {
        widget->installEventFilter(this);
        apply(widget);
    }

    void setColor(ThemeColor color, QWidget* widget) {
        color_ = std::move(color);
        apply(widget);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == colorSchemeChangeEventType() || event->type() == QEvent::ParentChange)
            apply(static_cast<QWidget*>(watched));
        return false;
    }

private:
    void apply(QWidget* widget) const {
        const QColor color = color_.resolved(colorSchemeAt(widget));
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, color);
        // Labels draw with WindowText, text fields with Text; setting both serves either kind.
        palette.setColor(QPalette::Text, color);
        widget->setPalette(palette);
    }

    ThemeColor color_;
};

} // namespace

void styleText(QWidget* widget, const TextStyle& style, ThemeColor color) {
    widget->setFont(style.font());
    // No meta-object of its own, so found by its C++ type.
    for (QObject* child : widget->children()) {
        if (auto* keeper = dynamic_cast<TextColorKeeper*>(child)) {
            keeper->setColor(std::move(color), widget);
            // The colour has been moved from by now, and a second keeper would compete with this
            // one.
            return;
        }
    }
    new TextColorKeeper(widget, std::move(color));
}

} // namespace kavri
