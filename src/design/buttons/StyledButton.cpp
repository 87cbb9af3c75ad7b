/*
 * Connects Qt's widget events to a replaceable style object: events change the hover, pressed or
 * scheme state, state() gathers these, and the style reads them back when it paints. The styles
 * call paintLabel() in turn, which lays out and tints the label through a small cache. Outer
 * shadows live in a separate underlay, and refreshShadows() records the look it made them for, so
 * that paintEvent() can spot a change no signal announced. With no style the button paints nothing
 * but still handles input.
 */
#include "design/buttons/StyledButton.h"

#include "design/controls/FocusRing.h"
#include "design/drawing/Shadow.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

namespace kavri {

namespace {

// Used for both measuring and drawing, which must agree for the label to fit its size hint.
constexpr int iconTextSpacing = 6;

QPixmap tinted(const QIcon& icon, const QSize& size, qreal scale, const QColor& color) {
    QPixmap pixmap = icon.pixmap(size, scale);
    if (pixmap.isNull())
        return pixmap;
    {
        QPainter painter(&pixmap);
        // SourceIn keeps the icon's own alpha and replaces its colour, so shape and soft edges
        // survive the tint. The inner scope ends the painter before the pixmap is copied.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(QRect(QPoint(0, 0), pixmap.size()), color);
    }
    // A pixmap painted on keeps its paint engine for as long as it lives: the button keeps a copy
    // without one.
    return pixmap.copy();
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
    FocusRing::install();
    connect(this, &QAbstractButton::pressed, this, &StyledButton::refreshShadows);
    connect(this, &QAbstractButton::released, this, &StyledButton::refreshShadows);
    // Comes last so that the style's adjust() meets a button whose text and icon size are already
    // set.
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
    // A text of 50 by 14 with an icon of 16 by 16 gives 50 + 16 + 6 = 72 by 16.
    if (!icon().isNull()) {
        const int spacing = text().isEmpty() ? 0 : iconTextSpacing;
        size = QSize(size.width() + iconSize().width() + spacing, qMax(size.height(), iconSize().height()));
    }
    return size;
}

QSize StyledButton::sizeHint() const {
    const QMargins padding = style_ ? style_->padding() : QMargins();
    // The reverse of labelRect(): at this size the label rectangle is exactly labelSizeHint().
    return labelSizeHint().grownBy(padding).grownBy(contentsMargins());
}

QSize StyledButton::minimumSizeHint() const {
    return sizeHint();
}

const QStaticText& StyledButton::laidOutText(const QFont& font) const {
    // Buttons repaint at every opening and hover.
    return drawn_.laidOut.of(text(), font);
}

const QPixmap& StyledButton::tintedIcon(qreal scale, const QColor& color) const {
    const QIcon current = icon();
    // The cache holds one tint, so a new label colour on hover replaces it, and the returned
    // reference then shows the new pixmap.
    if (drawn_.iconKey != current.cacheKey() || drawn_.iconSize != iconSize() || drawn_.scale != scale ||
        drawn_.color != color) {
        drawn_.iconKey = current.cacheKey();
        drawn_.iconSize = iconSize();
        drawn_.scale = scale;
        drawn_.color = color;
        drawn_.tinted = tinted(current, iconSize(), scale, color);
    }
    return drawn_.tinted;
}

void StyledButton::paintLabel(QPainter& painter, const QRect& rect, const QColor& color) const {
    const QFont font = labelFont();
    const bool hasIcon = !icon().isNull();
    const QStaticText* label = text().isEmpty() ? nullptr : &laidOutText(font);
    const qreal naturalWidth = label ? label->size().width() : 0;
    const int textWidth = qRound(naturalWidth);
    const int spacing = hasIcon && textWidth > 0 ? iconTextSpacing : 0;
    const int contentWidth = (hasIcon ? iconSize().width() : 0) + spacing + textWidth;
    // In a rect 100 wide at x 0, a 16 wide icon and a text of 49.6 (rounded to 50) take 16 + 6 +
    // 50 = 72, so the icon starts at 14 and the text at 36. The 0.2 added below centres the text
    // in its rounded width.
    int x = rect.x() + (rect.width() - contentWidth) / 2;
    if (hasIcon) {
        const int y = rect.y() + (rect.height() - iconSize().height()) / 2;
        painter.drawPixmap(QRect(QPoint(x, y), iconSize()), tintedIcon(devicePixelRatioF(), color));
        x += iconSize().width() + spacing;
    }
    if (label) {
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(color);
        painter.drawStaticText(
            QPointF(x + (textWidth - naturalWidth) / 2, rect.y() + (rect.height() - metrics.height()) / 2),
            *label);
    }
}

void StyledButton::paintEvent(QPaintEvent*) {
    // Recorded even without a style and not changed by later resizes; TertiaryButtonStyle sizes
    // its underline from it.
    if (!firstShownSize_)
        firstShownSize_ = size();
    if (!style_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    style_->paint(painter, *this);
    // setDown() changes the pressed look without a signal: catch up once this paint is done.
    if (shadowedLook_ != currentLook())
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

void StyledButton::keyPressEvent(QKeyEvent* event) {
    // Qt's own themes differ on whether Return presses a button; a push button with the focus
    // takes it, as QPushButton does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A held key is swallowed without clicking again, so one press gives one click.
        if (!event->isAutoRepeat())
            click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

bool StyledButton::event(QEvent* event) {
    // Hiding drops the hover so that the button does not reappear in its hovered look.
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
    // The underlay is made only once a visible shadow is wanted and a parent exists, then kept and
    // handed an empty list when the shadows go. Its QPointer turns null if it is destroyed, which
    // changes currentLook() and makes the next paint queue another refresh. The look is stored
    // after the creation so that underlaid is already true in it.
    auto layers = wantedShadows();
    if (!layers.empty() && !shadowUnderlay_ && parentWidget())
        shadowUnderlay_ = new ShadowUnderlay(this);
    // Without a parent the shadows have nowhere to go yet: the next paint tries again.
    if (layers.empty() || shadowUnderlay_)
        shadowedLook_ = currentLook();
    else
        shadowedLook_.reset();
    if (shadowUnderlay_)
        shadowUnderlay_->setLayers(std::move(layers));
}

} // namespace kavri
