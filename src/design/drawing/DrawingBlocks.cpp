#include "design/drawing/DrawingBlocks.h"

#include "design/drawing/RoundedOutline.h"

#include "design/buttons/ButtonStyle.h"
#include "design/drawing/HoverShortcutTooltip.h"
#include "design/drawing/VectorImage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTextLayout>

#include <memory>

namespace kavri {

namespace {

const VectorImage* image(const QString& name) {
    static QHash<QString, std::shared_ptr<VectorImage>> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        auto loaded = std::make_shared<VectorImage>(name);
        it = cache.insert(name, loaded->isValid() ? loaded : nullptr);
    }
    return it->get();
}

// A picture as drawn: by name, size, density and tint.
struct DrawnImageKey {
    QString name;
    QSizeF size;
    qreal scale = 1;
    std::optional<QRgba64> tint;
    bool operator==(const DrawnImageKey&) const = default;
};

size_t qHash(const DrawnImageKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.name, key.size.width(), key.size.height(), key.scale,
                      key.tint ? quint64(*key.tint) : quint64(0), key.tint.has_value());
}

// The picture fitted into `rect`, centred, keeping its proportions.
QRectF fittedInto(const VectorImage& picture, const QRectF& rect) {
    QSizeF size = picture.defaultSize();
    size.scale(rect.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(rect.center());
    return target;
}

// The picture drawn at `target` on a transparent image of `canvas` (device-independent pixels) at
// density `dpr`; with `tint`, in that one colour. An image painted on keeps its paint engine, with
// the buffers its strokes grew, for as long as it lives: what is handed back is a copy without one.
QImage pictureImage(const VectorImage& picture, const QSizeF& canvas, const QRectF& target, qreal dpr,
                    const std::optional<QColor>& tint = std::nullopt) {
    QImage image((canvas * dpr).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        picture.render(painter, target);
        if (tint) {
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(QRectF(QPointF(), canvas), *tint);
        }
    }
    return image.copy();
}

// The densities of the screens, which icons are drawn at. A screen added later with another
// density shows the nearest, scaled.
QList<qreal> screenRatios() {
    QList<qreal> ratios;
    for (const QScreen* screen : QGuiApplication::screens())
        if (!ratios.contains(screen->devicePixelRatio()))
            ratios << screen->devicePixelRatio();
    if (ratios.isEmpty())
        ratios << 1.0;
    return ratios;
}

// The lines of `text` that fit `width`, the last one cut with an ellipsis when more remain.
QStringList laidOutLines(const QString& text, const QFont& font, int width, int maximumLines) {
    QStringList lines;
    const QFontMetrics metrics(font);
    if (maximumLines <= 1 || width <= 0) {
        lines << metrics.elidedText(text, Qt::ElideRight, qMax(width, 0));
        return lines;
    }
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (lines.size() < maximumLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() == maximumLines - 1) {
            lines << metrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

} // namespace

bool drawMenuImage(QPainter& painter, const QRectF& rect, const QString& name,
                   const std::optional<QColor>& tint) {
    const VectorImage* picture = image(name);
    if (!picture || rect.isEmpty())
        return false;
    const QRectF target = fittedInto(*picture, rect);
    const QSizeF size = target.size();
    // Turned or scaled, the picture is drawn as it stands, to stay sharp; so is an illustration,
    // larger than an icon, that would hold its pixels for good.
    const bool iconSized = size.width() <= 24 && size.height() <= 24;
    if (!tint && (!iconSized || painter.worldTransform().type() > QTransform::TxTranslate)) {
        picture->render(painter, target);
        return true;
    }
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Drawn pictures are kept: rows and buttons draw theirs at every paint of the menu. The few
    // names, sizes and colours in use bound the cache; it starts again should it ever grow past them.
    static QHash<DrawnImageKey, QImage> drawn;
    const DrawnImageKey key{name, target.size(), dpr, tint ? std::optional(tint->rgba64()) : std::nullopt};
    auto it = drawn.constFind(key);
    if (it == drawn.constEnd()) {
        if (drawn.size() >= 256)
            drawn.clear();
        it = drawn.insert(key, pictureImage(*picture, size, QRectF(QPointF(), size), dpr, tint));
    }
    painter.drawImage(target.topLeft(), *it);
    return true;
}

QIcon menuIcon(const QString& name, QSize size) {
    // One icon per name and size for the whole process: a button draws its icon through Qt's
    // shared pixmap cache, which keeps a copy per icon object, so a new icon at every build of a
    // view would fill that cache up to its limit. The pixmaps are made at the screens' ratios, so
    // drawing one scales nothing, and drawn straight from the picture: the pictures kept for
    // painting are not kept again for icons.
    static QHash<QString, QIcon> icons;
    const QString key = QStringLiteral("%1@%2x%3").arg(name).arg(size.width()).arg(size.height());
    if (auto it = icons.constFind(key); it != icons.constEnd())
        return *it;
    if (icons.isEmpty() && qApp) // pixmaps go with the application, not after it
        QObject::connect(qApp, &QObject::destroyed, [] { icons.clear(); });
    QIcon icon;
    if (const VectorImage* picture = image(name)) {
        const QSizeF canvas(size);
        const QRectF target = fittedInto(*picture, QRectF(QPointF(), canvas));
        for (const qreal ratio : screenRatios())
            icon.addPixmap(QPixmap::fromImage(pictureImage(*picture, canvas, target, ratio)));
    }
    icons.insert(key, icon);
    return icon;
}

bool hiddenFromUser(const QWidget* widget) {
    if (widget->isVisible())
        return false;
    if (widget->window()->testAttribute(Qt::WA_WState_Created))
        return true;
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            return true;
    return false;
}

namespace {

// Follows the pointer over the control for its card.
class HoverFollower final : public QObject {
public:
    HoverFollower(QWidget* control, HoverShortcutTooltip* tooltip)
        : QObject(control)
        , tooltip_(tooltip) {
        control->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Enter)
            tooltip_->setShow(true);
        else if (event->type() == QEvent::Leave || event->type() == QEvent::Hide)
            tooltip_->setShow(false);
        return false;
    }

private:
    HoverShortcutTooltip* tooltip_;
};

} // namespace

HoverShortcutTooltip* setHoverShortcutTooltip(QWidget* control, const QString& description,
                                              const QString& shortcut, QPointF offset,
                                              Qt::Alignment alignment) {
    auto* tooltip = new HoverShortcutTooltip(
        control, description, shortcut.isEmpty() ? std::nullopt : std::optional<QString>(shortcut), offset,
        alignment);
    new HoverFollower(control, tooltip);
    return tooltip;
}

TextLine::TextLine(const QString& text, const TextStyle& style, std::optional<NamedColor> color,
                   QWidget* parent)
    : QWidget(parent)
    , text_(text)
    , font_(style.font())
    , color_(color) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TextLine::setText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    updateGeometry();
    update();
}

void TextLine::setColor(std::optional<NamedColor> color) {
    color_ = color;
    update();
}

void TextLine::setMaximumLines(int lines) {
    maximumLines_ = qMax(1, lines);
    updateGeometry();
}

QSize TextLine::sizeHint() const {
    const QFontMetrics metrics(font_);
    const int width = metrics.horizontalAdvance(text_);
    int lines = 1;
    if (maximumLines_ > 1 && this->width() > 0)
        lines = qMax(1, static_cast<int>(laidOutLines(text_, font_, this->width(), maximumLines_).size()));
    // Whole pixels: a width rounded down would cut the text it was measured for.
    return {width + 2, metrics.height() * lines};
}

QSize TextLine::minimumSizeHint() const {
    return {0, QFontMetrics(font_).height()};
}

const QStringList& TextLine::lines() {
    if (linesText_ != text_ || linesWidth_ != width() || linesMaximum_ != maximumLines_) {
        lines_ = laidOutLines(text_, font_, width(), maximumLines_);
        linesText_ = text_;
        linesWidth_ = width();
        linesMaximum_ = maximumLines_;
    }
    return lines_;
}

void TextLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font_);
    painter.setPen(color_ ? namedColor(*color_, this) : palette().color(QPalette::WindowText));
    const int lineHeight = QFontMetrics(font_).height();
    const QStringList& shown = lines();
    shapedLines_.resize(shown.size());
    int y = (height() - lineHeight * static_cast<int>(shown.size())) / 2;
    for (qsizetype index = 0; index < shown.size(); ++index) {
        painter.drawStaticText(QPointF(0, y), shapedLines_[index].of(shown[index], font_));
        y += lineHeight;
    }
}

ImageView::ImageView(const QString& name, QSize size, std::optional<NamedColor> tint, QWidget* parent)
    : QWidget(parent)
    , name_(name)
    , tint_(tint) {
    setFixedSize(size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ImageView::setName(const QString& name) {
    name_ = name;
    update();
}

void ImageView::setRotation(qreal degrees) {
    rotation_ = degrees;
    update();
}

void ImageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (rotation_ != 0) {
        painter.translate(rect().center());
        painter.rotate(rotation_);
        painter.translate(-rect().center());
    }
    drawMenuImage(painter, rect(), name_,
                  tint_ ? std::optional<QColor>(namedColor(*tint_, this)) : std::nullopt);
}

ColorBox::ColorBox(std::optional<NamedColor> fill, std::optional<NamedColor> outline, qreal cornerRadius,
                   QWidget* parent)
    : QWidget(parent)
    , fill_(fill)
    , outline_(outline)
    , cornerRadius_(cornerRadius) {
    followOpacity();
}

void ColorBox::setFill(std::optional<NamedColor> fill) {
    fill_ = fill;
    fixedFill_.reset();
    followOpacity();
    update();
}

void ColorBox::setFixedFill(const QColor& color) {
    fixedFill_ = color;
    followOpacity();
    update();
}

void ColorBox::followOpacity() {
    // A square box in an opaque colour (every named colour is) paints each pixel of its
    // rectangle: said so, Qt paints nothing of what lies beneath it.
    const bool opaque =
        cornerRadius_ <= 0 && !outline_ && (fixedFill_ ? fixedFill_->alpha() == 255 : fill_.has_value());
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

void ColorBox::paintEvent(QPaintEvent*) {
    if (!fixedFill_ && !fill_ && !outline_)
        return;
    QPainter painter(this);
    // A square box (the menu's page, as large as the window) is filled as a rectangle: the same
    // pixels as its path, without the path's rasterising.
    if (cornerRadius_ <= 0 && !outline_) {
        if (fixedFill_)
            painter.fillRect(rect(), *fixedFill_);
        else if (fill_)
            painter.fillRect(rect(), namedColor(*fill_, this));
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, cornerRadius_ > 0);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = cornerRadius_ > 0 ? roundedRectPath(box, cornerRadius_) : [&] {
        QPainterPath p;
        p.addRect(rect());
        return p;
    }();
    if (fixedFill_)
        painter.fillPath(shape, *fixedFill_);
    else if (fill_)
        painter.fillPath(shape, namedColor(*fill_, this));
    if (outline_)
        painter.fillPath(roundedOutline(box, qMax<qreal>(cornerRadius_, 0), 1), namedColor(*outline_, this));
}

Divider::Divider(NamedColor color, QWidget* parent)
    : QWidget(parent)
    , color_(color) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), namedColor(color_, this));
}

} // namespace kavri
