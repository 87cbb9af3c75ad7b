/*
 * Lays invisible windows over all screens except the spared rectangles. cover() works out the
 * remaining area as a region and gives each of its rectangles one window from parts_, which grows
 * on demand and is reused by later calls. Hiding keeps the windows, so the queries go by
 * visibility, not by the size of parts_.
 */
#include "platform/popover/OutsideClickCatcher.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <QScreen>

#include <algorithm>

namespace kavri {

namespace {

// One clear rectangle of the cover.
class ClearWindow final : public QWidget {
public:
    ClearWindow()
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
        // A tooltip's window type: compositors give such windows no keyboard.
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    bool event(QEvent* event) override {
        // A hidden part stays in parts_, so its pixel buffer, up to a whole screen's, is shrunk
        // meanwhile.
        if (event->type() == QEvent::Hide)
            if (QBackingStore* store = backingStore())
                store->resize(QSize(1, 1));
        return QWidget::event(event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Source replaces the pixels; the default blending would leave them unchanged under a
        // transparent fill.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
    }
};

} // namespace

OutsideClickCatcher::OutsideClickCatcher() = default;
OutsideClickCatcher::~OutsideClickCatcher() = default;

void OutsideClickCatcher::cover(const QList<QRect>& spared) {
    QRegion region;
    for (const QScreen* screen : QGuiApplication::screens())
        region += screen->geometry();
    for (const QRect& rect : spared)
        region -= rect;
    std::size_t used = 0;
    // Sparing 300x400 at (100, 100) on a single 1920x1080 screen gives four rectangles: above,
    // left, right and below.
    for (const QRect& rect : region) {
        if (used == parts_.size())
            parts_.push_back(std::make_unique<ClearWindow>());
        QWidget* part = parts_[used++].get();
        part->setGeometry(rect);
        part->show();
    }
    // Parts left from a larger cover could otherwise still lie over a spared rectangle.
    for (std::size_t i = used; i < parts_.size(); ++i)
        parts_[i]->hide();
}

void OutsideClickCatcher::hide() {
    for (const auto& part : parts_)
        part->hide();
}

bool OutsideClickCatcher::isCovering() const {
    return std::any_of(parts_.begin(), parts_.end(), [](const auto& part) { return part->isVisible(); });
}

QList<QRect> OutsideClickCatcher::coveredRects() const {
    QList<QRect> rects;
    for (const auto& part : parts_)
        if (part->isVisible())
            rects << part->geometry();
    return rects;
}

} // namespace kavri
