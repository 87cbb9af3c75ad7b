#include "design/bridges/GIFView.h"

#include <QFile>
#include <QMovie>
#include <QPainter>

namespace kavri {

namespace {

QString imagePath(const QString& name) {
    if (name.isEmpty() || name.contains(QLatin1String("..")))
        return {};
    const QString base = name.startsWith(QLatin1String(":/")) ? name : QStringLiteral(":/images/") + name;
    for (const QString& candidate : {base, base + QStringLiteral(".gif")})
        if (QFile::exists(candidate))
            return candidate;
    return {};
}

} // namespace

GIFView::GIFView(const QString& imageName, QWidget* parent)
    : QWidget(parent) {
    const QString path = imagePath(imageName);
    if (path.isEmpty())
        return;
    movie_ = new QMovie(path, QByteArray(), this);
    if (!movie_->isValid()) {
        delete movie_;
        movie_ = nullptr;
        return;
    }
    movie_->setCacheMode(QMovie::CacheAll);
    connect(movie_, &QMovie::frameChanged, this, qOverload<>(&QWidget::update));
    movie_->jumpToFrame(0);
}

bool GIFView::hasImage() const {
    return movie_ != nullptr;
}

QSize GIFView::sizeHint() const {
    return movie_ ? movie_->currentImage().size() : QSize(0, 0);
}

QRectF GIFView::imageRect() const {
    if (!movie_)
        return {};
    QSizeF size = movie_->currentImage().size();
    if (size.isEmpty())
        return {};
    if (size.width() > width() || size.height() > height())
        size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
    QRectF target(QPointF(0, 0), size);
    target.moveCenter(QRectF(rect()).center());
    return target;
}

void GIFView::paintEvent(QPaintEvent*) {
    if (!movie_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(imageRect(), movie_->currentImage());
}

// The animation runs only while the view is on screen.
void GIFView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!movie_)
        return;
    if (movie_->state() == QMovie::Paused)
        movie_->setPaused(false);
    else if (movie_->state() == QMovie::NotRunning)
        movie_->start();
}

void GIFView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (movie_ && movie_->state() == QMovie::Running)
        movie_->setPaused(true);
}

} // namespace kavri
