/*
 * Attaches to a line edit a child object that writes the placeholder colour into the field's
 * palette at once, and again when the field receives a scheme change or ParentChange event.
 */
#include "design/tokens/PlaceholderColor.h"

#include "design/tokens/ColorScheme.h"
#include "design/tokens/NamedColor.h"

#include <QEvent>
#include <QLineEdit>

namespace kavri {

namespace {

class PlaceholderColorKeeper final : public QObject {
public:
    PlaceholderColorKeeper(QLineEdit* field, qreal opacity)
        : QObject(field)
        , opacity_(opacity) {
        field->installEventFilter(this);
        apply(field);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == colorSchemeChangeEventType() || event->type() == QEvent::ParentChange)
            apply(static_cast<QLineEdit*>(watched));
        // False lets the field go on to handle the event itself.
        return false;
    }

private:
    void apply(QLineEdit* field) const {
        QColor color = namedColor(NamedColor::textTertiary, colorSchemeAt(field));
        // Replaces the named colour's own alpha, not scales it: 0.5 gives half opacity whatever it
        // was.
        color.setAlphaF(opacity_);
        QPalette palette = field->palette();
        palette.setColor(QPalette::PlaceholderText, color);
        field->setPalette(palette);
    }

    qreal opacity_;
};

} // namespace

void keepPlaceholderColor(QLineEdit* field, qreal opacity) {
    new PlaceholderColorKeeper(field, opacity);
}

} // namespace kavri
