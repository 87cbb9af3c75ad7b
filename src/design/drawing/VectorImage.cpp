/*
 * Loads recorded pictures from the application's resources and draws them at any size. The
 * constructor fills the picture and its size; a size left empty marks the image invalid, and
 * drawing then does nothing. vectorIcon() wraps an image in an icon engine that scales it to each
 * request, while tintedImage() paints it into a transparent image and replaces its colours.
 */
#include "design/drawing/VectorImage.h"

#include <QApplication>
#include <QDataStream>
#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

namespace kavri {

namespace {

// Written by tools/pictures: the magic, the version, the image's own size, then the picture.
constexpr quint32 pictureMagic = 0x4b504943; // "KPIC"
constexpr quint16 pictureVersion = 1;

// A picture's own name, never a path that leads out of the pictures' folder.
bool isPictureName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/'));
}

QString resourcePath(const QString& name) {
    return QStringLiteral(":/pictures/") + name;
}

// Renders afresh for each request; paint() goes through pixmap(), so both share the fitting and
// the disabled or selected look.
class VectorIconEngine final : public QIconEngine {
public:
    explicit VectorIconEngine(const QString& name)
        : name_(name)
        , image_(name) {}

    QIconEngine* clone() const override { return new VectorIconEngine(name_); }
    QString key() const override { return QStringLiteral("kavri-picture"); }
    QString iconName() override { return name_; }
    bool isNull() override { return !image_.isValid(); }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        // A 40x20 image asked for at 32x32 gives 32x16.
        return image_.defaultSize().scaled(QSizeF(size), Qt::KeepAspectRatio).toSize();
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        // At ratio 2 a 16x16 rectangle asks for 32x32 pixels; marking the result with the same
        // ratio brings a square image back to 16x16 when drawn.
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap drawn = pixmap((QSizeF(rect.size()) * scale).toSize(), mode, state);
        drawn.setDevicePixelRatio(scale);
        QRectF target(QPointF(), drawn.deviceIndependentSize());
        target.moveCenter(QRectF(rect).center());
        painter->drawPixmap(target.topLeft(), drawn);
    }

    // In device pixels: the icon sets the density of what it hands out.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const QSize fitted = actualSize(size, mode, state);
        if (fitted.isEmpty())
            return {};
        QPixmap pixmap(fitted);
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            image_.render(painter, QRectF(QPointF(), QSizeF(fitted)));
        }
        if (mode == QIcon::Disabled || mode == QIcon::Selected) {
            // The same greyed look the style gives every other icon.
            if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
                QStyleOption option;
                option.palette = QApplication::palette();
                const QPixmap styled = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
                if (!styled.isNull())
                    return styled;
            }
        }
        return pixmap;
    }

private:
    QString name_;
    VectorImage image_;
};

} // namespace

VectorImage::VectorImage(const QString& name) {
    if (!isPictureName(name))
        return;
    QFile file(resourcePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return;
    QDataStream in(&file);
    // The stream version fixes how the size and the picture are encoded, so it has to match the
    // one used for writing.
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint16 version = 0;
    QSizeF size;
    in >> magic >> version;
    if (magic != pictureMagic || version != pictureVersion)
        return;
    in >> size >> picture_;
    // The size is set last and only after a complete read: a truncated file may leave something in
    // picture_, but isValid() stays false.
    if (in.status() == QDataStream::Ok)
        size_ = size;
}

bool VectorImage::exists(const QString& name) {
    return isPictureName(name) && QFile::exists(resourcePath(name));
}

void VectorImage::render(QPainter& painter, const QRectF& target) const {
    if (!isValid() || target.isEmpty())
        return;
    painter.save();
    painter.translate(target.topLeft());
    // Maps the image's own size onto the target: a 24x24 image drawn into 48x12 is scaled by 2
    // across and 0.5 down. The isValid() check above rules out a zero divisor.
    painter.scale(target.width() / size_.width(), target.height() / size_.height());
    painter.drawPicture(QPointF(), picture_);
    painter.restore();
}

QIcon vectorIcon(const QString& name) {
    // Only the file's presence is checked here; if its content fails to load, the engine's
    // isNull() reports it.
    if (!VectorImage::exists(name))
        return {};
    return QIcon(new VectorIconEngine(name));
}

QImage tintedImage(const QString& name, const QSizeF& size, qreal scale, const QColor& color) {
    const VectorImage image(name);
    if (!image.isValid() || size.isEmpty())
        return {};
    QImage tinted((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    {
        QPainter painter(&tinted);
        painter.setRenderHint(QPainter::Antialiasing);
        // The image's pixel ratio is still 1 here, so the target is in device pixels: size 16x16
        // at scale 2 fills 32x32.
        image.render(painter, QRectF(QPointF(), size * scale));
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(tinted.rect(), color);
    }
    tinted.setDevicePixelRatio(scale);
    return tinted;
}

} // namespace kavri
