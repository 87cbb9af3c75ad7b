#include "design/buttons/StyledButton.h"

#include "design/drawing/Shadow.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>

namespace kavri {

namespace {

constexpr int iconTextSpacing = 6;

QPixmap tinted(const QIcon& icon, const QSize& size, qreal scale, const QColor& color) {
    QPixmap pixmap = icon.pixmap(size, scale);
    if (pixmap.isNull())
        return pixmap;
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(QPoint(0, 0), pixmap.size()), color);
    return pixmap;
}

} // namespace

StyledButton::StyledButton(QWidget* parent)
    : StyledButton(QString(), nullptr, parent) {}

StyledButton::StyledButton(const QString& text, std::shared_ptr<const ButtonStyle> style, QWidget* parent)
    : QAbstractButton(parent) {
    setText(text);
    setIconSize(QSize(16, 16));
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::pressed, this, &StyledButton::refreshShadows);
    connect(this, &QAbstractButton::released, this, &StyledButton::refreshShadows);
    setButtonStyle(std::move(style));
}

StyledButton::~StyledButton() = default;

void StyledButton::setButtonStyle(std::shared_ptr<const ButtonStyle> style) {
    style_ = std::move(style);
    if (style_)
        style_->adjust(*this);
    updateGeometry();
    update();
    refreshShadows();
}

ButtonState StyledButton::state() const {
    return ButtonState{hovering_, isDown(), colorSchemeAt(this)};
}

QFont StyledButton::labelFont() const {
    if (style_)
        if (auto font = style_->labelFont())
            return *font;
    return font();
}

QRect StyledButton::labelRect() const {
    const QMargins padding = style_ ? style_->padding() : QMargins();
    return rect().marginsRemoved(padding).marginsRemoved(contentsMargins());
}

QSize StyledButton::labelSizeHint() const {
    const QFontMetrics metrics(labelFont());
    QSize size;
    if (!text().isEmpty())
        size = QSize(metrics.horizontalAdvance(text()), metrics.height());
    if (!icon().isNull()) {
        const int spacing = text().isEmpty() ? 0 : iconTextSpacing;
        size = QSize(size.width() + iconSize().width() + spacing, qMax(size.height(), iconSize().height()));
    }
    return size;
}

QSize StyledButton::sizeHint() const {
    const QMargins padding = style_ ? style_->padding() : QMargins();
    return labelSizeHint().grownBy(padding).grownBy(contentsMargins());
}

QSize StyledButton::minimumSizeHint() const {
    return sizeHint();
}

void StyledButton::paintLabel(QPainter& painter, const QRect& rect, const QColor& color) const {
    const QFontMetrics metrics(labelFont());
    const bool hasIcon = !icon().isNull();
    const int textWidth = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    const int spacing = hasIcon && textWidth > 0 ? iconTextSpacing : 0;
    const int contentWidth = (hasIcon ? iconSize().width() : 0) + spacing + textWidth;
    int x = rect.x() + (rect.width() - contentWidth) / 2;
    if (hasIcon) {
        const QPixmap pixmap = tinted(icon(), iconSize(), devicePixelRatioF(), color);
        const int y = rect.y() + (rect.height() - iconSize().height()) / 2;
        painter.drawPixmap(QRect(QPoint(x, y), iconSize()), pixmap);
        x += iconSize().width() + spacing;
    }
    if (textWidth > 0) {
        painter.setFont(labelFont());
        painter.setPen(color);
        painter.drawText(QRect(x, rect.y(), textWidth, rect.height()), Qt::AlignCenter, text());
    }
}

void StyledButton::paintEvent(QPaintEvent*) {
    if (!firstShownSize_)
        firstShownSize_ = size();
    if (!style_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    style_->paint(painter, *this);
    // setDown() changes the pressed look without a signal: catch up once this paint is done.
    const auto& current = shadowUnderlay_ ? shadowUnderlay_->layers() : std::vector<ShadowLayer>{};
    if (wantedShadows() != current)
        QMetaObject::invokeMethod(this, &StyledButton::refreshShadows, Qt::QueuedConnection);
}

void StyledButton::enterEvent(QEnterEvent* event) {
    setHovering(true);
    QAbstractButton::enterEvent(event);
}

void StyledButton::leaveEvent(QEvent* event) {
    setHovering(false);
    QAbstractButton::leaveEvent(event);
}

bool StyledButton::event(QEvent* event) {
    if (event->type() == colorSchemeChangeEventType())
        refreshShadows();
    else if (event->type() == QEvent::Hide)
        setHovering(false);
    return QAbstractButton::event(event);
}

void StyledButton::setHovering(bool hovering) {
    if (hovering_ == hovering)
        return;
    hovering_ = hovering;
    update();
    refreshShadows();
}

std::vector<ShadowLayer> StyledButton::wantedShadows() const {
    std::vector<ShadowLayer> layers;
    if (style_)
        for (auto& layer : style_->outerShadows(*this))
            if (layer.shadow.isVisible())
                layers.push_back(std::move(layer));
    return layers;
}

void StyledButton::refreshShadows() {
    auto layers = wantedShadows();
    if (layers.empty() && !shadowUnderlay_)
        return;
    if (!shadowUnderlay_ && parentWidget())
        shadowUnderlay_ = new ShadowUnderlay(this);
    if (shadowUnderlay_)
        shadowUnderlay_->setLayers(std::move(layers));
}

} // namespace kavri
