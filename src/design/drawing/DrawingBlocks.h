#pragma once

// Small drawing blocks the views share: a line of text in a text style and a named colour,
// a box filled with a named colour under an optional outline, and the application's images.

#include "design/drawing/LaidOutLine.h"
#include "design/tokens/NamedColor.h"
#include "design/tokens/Typography.h"

#include <QIcon>
#include <QWidget>

#include <optional>
#include <vector>

class QPainter;

namespace kavri {

// Draws the image `name` of the application's images (":/pictures/<name>", from resources/images/<name>.svg)
// fitted into `rect`; with `tint`, in that one colour. An image that is not there draws nothing and returns
// false.
bool drawMenuImage(QPainter& painter, const QRectF& rect, const QString& name,
                   const std::optional<QColor>& tint = std::nullopt);
// The image as an icon of `size` for buttons (which tint it); a null icon when it is not there.
QIcon menuIcon(const QString& name, QSize size);
// Whether nobody can see `widget` now: it is not visible, and its window has been on screen or
// made ready for it (the menu closed), or it or a parent has been hidden. A widget that was never
// put on screen at all (built and read on its own) does not count as hidden.
bool hiddenFromUser(const QWidget* widget);
// Gives `control` the hover card with its description and key (none when `shortcut` is empty),
// shown while the pointer is over the control.
class HoverShortcutTooltip;
HoverShortcutTooltip* setHoverShortcutTooltip(QWidget* control, const QString& description,
                                              const QString& shortcut, QPointF offset,
                                              Qt::Alignment alignment);

// Text in one style and colour, cut with an ellipsis at its end when it does not fit its lines.
class TextLine : public QWidget {
    Q_OBJECT
public:
    TextLine(const QString& text, const TextStyle& style, std::optional<NamedColor> color,
             QWidget* parent = nullptr);
    void setText(const QString& text);
    const QString& text() const { return text_; }
    // Colour absent: the colour of the widget's palette text (the container's foreground).
    void setColor(std::optional<NamedColor> color);
    void setMaximumLines(int lines);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The lines as they are cut for the present text, width and number of lines.
    const QStringList& lines();

    QString text_;
    QFont font_;
    std::optional<NamedColor> color_;
    int maximumLines_ = 1;
    // The lines as last cut and shaped, kept while what they were cut for holds.
    QStringList lines_;
    QString linesText_;
    int linesWidth_ = -1;
    int linesMaximum_ = 0;
    std::vector<LaidOutLine> shapedLines_;
};

// A fixed-size image, optionally tinted with a named colour.
class ImageView : public QWidget {
    Q_OBJECT
public:
    ImageView(const QString& name, QSize size, std::optional<NamedColor> tint = std::nullopt,
              QWidget* parent = nullptr);
    void setName(const QString& name);
    const QString& name() const { return name_; }
    void setRotation(qreal degrees);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    std::optional<NamedColor> tint_;
    qreal rotation_ = 0;
};

// A filled box; with an outline colour, a rounded rectangle stroked 1 wide over the fill, and
// the fill clipped to it.
class ColorBox : public QWidget {
    Q_OBJECT
public:
    explicit ColorBox(std::optional<NamedColor> fill, std::optional<NamedColor> outline = std::nullopt,
                      qreal cornerRadius = 0, QWidget* parent = nullptr);
    void setFill(std::optional<NamedColor> fill);
    // A fixed colour (a calendar's) in place of the named fill.
    void setFixedFill(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void followOpacity();

    std::optional<NamedColor> fill_;
    std::optional<QColor> fixedFill_;
    std::optional<NamedColor> outline_;
    qreal cornerRadius_;
};

// A 1-high line in a named colour.
class Divider : public QWidget {
    Q_OBJECT
public:
    explicit Divider(NamedColor color = NamedColor::strokePrimary, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    NamedColor color_;
};

} // namespace kavri
