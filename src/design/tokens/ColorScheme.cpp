/*
 * Holds the application's scheme in one static value and lets a widget override it through a
 * dynamic property. colorSchemeAt() walks up the parents to the nearest pin and falls back to the
 * application's scheme. Both setters store the new value before they notify the widgets, so a
 * widget that asks while handling the event gets the new scheme.
 */
#include "design/tokens/ColorScheme.h"

#include "design/tokens/SchemePalette.h"

#include <QApplication>
#include <QCoreApplication>
#include <QVariant>
#include <QWidget>

namespace kavri {

namespace {

constexpr const char* pinnedSchemeProperty = "kavriColorScheme";

ColorScheme& currentApplicationScheme() {
    static ColorScheme scheme = ColorScheme::light;
    return scheme;
}

} // namespace

void notifySubtree(QWidget* root) {
    QEvent event(colorSchemeChangeEventType());
    QCoreApplication::sendEvent(root, &event);
    root->update();
    const auto children = root->findChildren<QWidget*>();
    for (QWidget* child : children) {
        QEvent childEvent(colorSchemeChangeEventType());
        QCoreApplication::sendEvent(child, &childEvent);
        child->update();
    }
}

ColorScheme applicationColorScheme() {
    return currentApplicationScheme();
}

void setApplicationColorScheme(ColorScheme scheme) {
    if (currentApplicationScheme() == scheme)
        return;
    currentApplicationScheme() = scheme;
    // Without a QApplication there are no widgets to tell; the stored value still serves later
    // callers.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    applySchemePalette(scheme);
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows)
        notifySubtree(window);
}

void overrideColorScheme(QWidget* root, std::optional<ColorScheme> scheme) {
    // Setting an invalid QVariant removes a dynamic property, so colorSchemeAt() then passes this
    // widget by.
    root->setProperty(pinnedSchemeProperty, scheme ? QVariant(static_cast<int>(*scheme)) : QVariant());
    notifySubtree(root);
}

ColorScheme colorSchemeAt(const QWidget* widget) {
    // Asked at every painting of every widget: the widget's own dynamic properties are looked at
    // first, as a lookup by name goes through all the properties its classes declare.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (!w->dynamicPropertyNames().contains(pinnedSchemeProperty))
            continue;
        const QVariant pinned = w->property(pinnedSchemeProperty);
        if (pinned.isValid())
            return static_cast<ColorScheme>(pinned.toInt());
    }
    return applicationColorScheme();
}

QEvent::Type colorSchemeChangeEventType() {
    // registerEventType() gives a new number at each call; the static keeps one for senders and
    // receivers to share.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace kavri
