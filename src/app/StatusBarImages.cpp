#include "app/StatusBarImages.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>

namespace kavri {

namespace {

QIcon namedIcon(const QString& fileName) {
    const QString path = QStringLiteral(":/images/%1.svg").arg(fileName);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

} // namespace

StatusIcon statusBarImage(const QString& name) {
    const QIcon forLightPanel = namedIcon(name);
    if (forLightPanel.isNull())
        return {};
    const QIcon forDarkPanel = namedIcon(name + QStringLiteral("-dark-panel"));
    return {resized(forLightPanel, statusBarImageSize),
            resized(forDarkPanel.isNull() ? forLightPanel : forDarkPanel, statusBarImageSize)};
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
        result.addPixmap(target);
    }
    return result;
}

} // namespace kavri
