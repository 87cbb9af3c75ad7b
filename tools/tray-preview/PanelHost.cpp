/*
 * Plays the panel's side of the StatusNotifierItem protocol for one item. A change signal or a
 * call to refresh starts property reads, their answers fill the label and icon, and painting draws
 * from those kept values. The reads are asynchronous, so painting and clicks work with whatever
 * arrived last. itemRect alone decides where the item sits, which keeps the drawing, the click
 * area and the reported click position in step.
 */
#include "PanelHost.h"

#include "platform/tray/SniTypes.h"
#include "platform/tray/StatusNotifierItem.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QtEndian>

namespace kavri::preview {

namespace {

const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
// The name sets this connection apart from QDBusConnection::sessionBus(). It is process-wide, so a
// second panel alive at the same time would get the same connection.
const QString connectionName = QStringLiteral("kavri-preview-panel");
constexpr int iconSize = 16;
constexpr int rightMargin = 96;

QImage imageOf(const SniPixmapList& pixmaps) {
    for (const SniPixmap& pixmap : pixmaps) {
        if (pixmap.width != iconSize * 2 && pixmap.width != iconSize)
            continue;
        QImage image(pixmap.width, pixmap.height, QImage::Format_ARGB32);
        const auto* in = reinterpret_cast<const uchar*>(pixmap.data.constData());
        for (int y = 0; y < pixmap.height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            // The pixels come as ARGB in big-endian order, while QRgb is a native integer: the
            // bytes ff 24 24 28 must become 0xff242428 on any machine.
            for (int x = 0; x < pixmap.width; ++x, in += 4)
                line[x] = qFromBigEndian<quint32>(in);
        }
        if (pixmap.width == iconSize * 2)
            return image;
    }
    return {};
}

} // namespace

PanelHost::PanelHost(QString itemService, const QRect& screen)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)
    , itemService_(std::move(itemService))
    , bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName)) {
    registerSniTypes();
    setGeometry(screen.left(), screen.top(), screen.width(), height);
    // One slot serves the three signals and takes no arguments, which Qt allows even where a
    // signal carries some. The new values are read back as properties instead.
    for (const char* signal : {"NewIcon", "XAyatanaNewLabel", "NewTitle"})
        bus_.connect(itemService_, StatusNotifierItem::objectPath, itemInterface, QString::fromLatin1(signal),
                     this, SLOT(itemChanged()));
}

PanelHost::~PanelHost() {
    // Qt keeps a named connection open until it is closed by name; destroying bus_ alone would not
    // end it.
    QDBusConnection::disconnectFromBus(connectionName);
}

void PanelHost::itemChanged() {
    refresh();
}

// Must not block: in the preview program the item is served by this same thread, which could not
// answer while it waited here.
void PanelHost::read(const QString& property, std::function<void(const QVariant&)> apply) {
    auto message = QDBusMessage::createMethodCall(itemService_, StatusNotifierItem::objectPath,
                                                  QStringLiteral("org.freedesktop.DBus.Properties"),
                                                  QStringLiteral("Get"));
    message << itemInterface << property;
    auto* call = new QDBusPendingCallWatcher(bus_.asyncCall(message, 3000), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, apply](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusMessage reply = finished->reply();
        // On an error or a timeout the old value stays, and changed is not emitted.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return;
        // Get returns its value inside a D-Bus variant, which has to be unwrapped before apply
        // sees the value itself.
        apply(reply.arguments().constFirst().value<QDBusVariant>().variant());
        update();
        // Emitted once for each answered property, so one refresh can emit it twice, the first
        // time with only one of the two values new.
        Q_EMIT changed();
    });
}

void PanelHost::refresh() {
    read(QStringLiteral("XAyatanaLabel"), [this](const QVariant& value) { label_ = value.toString(); });
    read(QStringLiteral("IconPixmap"),
         [this](const QVariant& value) { icon_ = imageOf(qdbus_cast<SniPixmapList>(value)); });
}

QRect PanelHost::itemRect() const {
    const int labelWidth = fontMetrics().horizontalAdvance(label_);
    // The 16 at the end is 8 pixels of padding on either side. A label 40 pixels wide gives 16 + 6
    // + 40 + 16 = 78; without a label the item is 32 wide.
    const int width = iconSize + (label_.isEmpty() ? 0 : 6 + labelWidth) + 16;
    return QRect(this->width() - rightMargin - width, 0, width, height);
}

void PanelHost::clickItem() {
    // The panel's rows are 0 to 27, so this y is the first row below it.
    const QPoint at = mapToGlobal(QPoint(itemRect().center().x(), height));
    auto message = QDBusMessage::createMethodCall(itemService_, StatusNotifierItem::objectPath, itemInterface,
                                                  "Activate");
    message << at.x() << at.y();
    bus_.asyncCall(message, 3000);
}

void PanelHost::mousePressEvent(QMouseEvent* event) {
    if (itemRect().contains(event->position().toPoint()))
        clickItem();
}

void PanelHost::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(0x24, 0x24, 0x28));
    painter.setPen(QColor(0xf6, 0xf5, 0xf4));
    // A clock, as panels have one.
    painter.drawText(QRect(width() - rightMargin + 16, 0, rightMargin - 24, height),
                     Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("Tue 09:00"));
    const QRect item = itemRect();
    int x = item.left() + 8;
    // Without an icon the label moves to the left edge, though itemRect still counts the icon's
    // width.
    if (!icon_.isNull()) {
        painter.drawImage(QRect(x, (height - iconSize) / 2, iconSize, iconSize), icon_);
        x += iconSize + 6;
    }
    painter.drawText(QRect(x, 0, item.right() - x, height), Qt::AlignVCenter | Qt::AlignLeft, label_);
}

} // namespace kavri::preview
