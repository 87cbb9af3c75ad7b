#include "app/StatusBarImages.h"

#include "design/drawing/VectorImage.h"

#include <QPainter>
#include <QPixmap>

namespace kavri {

StatusIcon statusBarImage(const QString& name) {
    const QIcon forLightPanel = vectorIcon(name);
    if (forLightPanel.isNull())
        return {};
    const QIcon forDarkPanel = vectorIcon(name + QStringLiteral("-dark-panel"));
    if (forDarkPanel.isNull())
        return {resized(forLightPanel, statusBarImageSize), resized(forLightPanel, statusBarImageSize)};
    // A one-colour glyph: each variant wears a halo of the other's colour, so it stays visible
    // when the desktop does not say (or says wrongly) how light its panel is.
    const QString symbolic =
        VectorImage::exists(name + QStringLiteral("-symbolic")) ? installedSymbolicIconName : QString();
    return {outlined(forLightPanel, forDarkPanel, statusBarImageSize),
            outlined(forDarkPanel, forLightPanel, statusBarImageSize), symbolic};
}

QIcon outlined(const QIcon& glyph, const QIcon& halo, const QSize& size) {
    QIcon result;
    for (const int density : {1, 2}) {
        const QSize pixels = size * density;
        // The glyph shrinks by the halo's width so the halo stays inside the box.
        const QRect inner = QRect(QPoint(0, 0), pixels).adjusted(density, density, -density, -density);
        QPixmap target(pixels);
        target.fill(Qt::transparent);
        QPainter painter(&target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QPixmap haloPixmap = halo.pixmap(inner.size(), 1.0);
        for (int dx = -density; dx <= density; dx += density)
            for (int dy = -density; dy <= density; dy += density)
                if (dx != 0 || dy != 0)
                    painter.drawPixmap(inner.translated(dx, dy), haloPixmap);
        painter.drawPixmap(inner, glyph.pixmap(inner.size(), 1.0));
        painter.end();
        // A pixmap painted on keeps its paint engine for as long as it lives: the icon keeps a
        // copy without one.
        result.addPixmap(target.copy());
    }
    return result;
}

QIcon resized(const QIcon& icon, const QSize& size) {
    QIcon result;
    if (icon.isNull())
        return result;
    for (const int density : {1, 2}) {
        const QSize pixels = size * density;
        QPixmap target(pixels);
        target.fill(Qt::transparent);
        QPainter painter(&target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawPixmap(target.rect(), icon.pixmap(pixels, 1.0));
        painter.end();
        result.addPixmap(target.copy());
    }
    return result;
}

} // namespace kavri
