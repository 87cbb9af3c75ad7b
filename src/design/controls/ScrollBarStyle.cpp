#include "design/controls/ScrollBarStyle.h"

#include "design/tokens/ColorScheme.h"
#include "design/tokens/NamedColor.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>

namespace kavri {

namespace {

constexpr int thickness = 10;
constexpr int inset = 2;

QString rgba(const QColor& color) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

QColor handleColor(const QScrollBar* bar, bool hovered) {
    // The secondary text colour, dark on light and light on dark, see-through like a scroller.
    QColor color = namedColor(NamedColor::textSecondary, colorSchemeAt(bar));
    color.setAlphaF(hovered ? 0.7 : 0.45);
    return color;
}

// Keeps the bar's style sheet in the colours of the scheme it draws in.
class ScrollBarSchemeKeeper final : public QObject {
public:
    explicit ScrollBarSchemeKeeper(QScrollBar* bar)
        : QObject(bar) {
        bar->installEventFilter(this);
        apply(bar);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Shown: the bar may have moved under a subtree with a pinned scheme since it was made.
        if (event->type() == colorSchemeChangeEventType() || event->type() == QEvent::Show)
            apply(static_cast<QScrollBar*>(watched));
        return false;
    }

private:
    static void apply(QScrollBar* bar) {
        const QString sheet =
            QStringLiteral("QScrollBar { background: transparent; border: none; margin: 0; }"
                           "QScrollBar:vertical { width: %1px; } QScrollBar:horizontal { height: %1px; }"
                           "QScrollBar::handle { background: %3; border-radius: %4px; margin: %2px; }"
                           "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %5; }"
                           "QScrollBar::handle:vertical { min-height: 24px; }"
                           "QScrollBar::handle:horizontal { min-width: 24px; }"
                           "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }"
                           "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
                .arg(thickness)
                .arg(inset)
                .arg(rgba(handleColor(bar, false)))
                .arg(thickness / 2 - inset)
                .arg(rgba(handleColor(bar, true)));
        if (bar->styleSheet() != sheet)
            bar->setStyleSheet(sheet);
    }
};

} // namespace

void styleScrollBars(QAbstractScrollArea* area) {
    for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
        new ScrollBarSchemeKeeper(bar);
}

} // namespace kavri
