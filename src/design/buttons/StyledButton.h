#pragma once

// A push button drawn by a ButtonStyle: it tracks hover over its whole rectangle, knows the size
// it had when first drawn, casts the style's outer shadows, and takes the keyboard focus from the
// Tab key, not from a click (the application's FocusRing then shows around it); Return and Enter
// press it then as Space does, whatever the desktop's theme says. The style's own
// `disabled` flag changes only the look; clicks still arrive.

#include "design/buttons/ButtonStyle.h"
#include "design/drawing/LaidOutLine.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QPointer>

#include <memory>
#include <optional>

namespace kavri {

class StyledButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit StyledButton(QWidget* parent = nullptr);
    explicit StyledButton(const QString& text, std::shared_ptr<const ButtonStyle> style = nullptr,
                          QWidget* parent = nullptr);
    ~StyledButton() override;

    void setButtonStyle(std::shared_ptr<const ButtonStyle> style);
    const ButtonStyle* buttonStyle() const { return style_.get(); }
    template <class S> const S* buttonStyleAs() const { return dynamic_cast<const S*>(style_.get()); }

    bool isHovering() const { return hovering_; }
    ButtonState state() const;

    // The size the button had when it was first drawn; nullopt before that.
    std::optional<QSize> firstShownSize() const { return firstShownSize_; }

    QFont labelFont() const;
    // The widget's rectangle less the style's padding and the contents margins (the label's own).
    QRect labelRect() const;
    // Draws the label (icon, then text) centred in `rect` in `color`; icons are tinted.
    virtual void paintLabel(QPainter& painter, const QRect& rect, const QColor& color) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    virtual QSize labelSizeHint() const;

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void setHovering(bool hovering);
    void refreshShadows();
    std::vector<ShadowLayer> wantedShadows() const;

    // What the shadows were last made for. A style's shadows follow the button's state and size
    // only, so a paint in the same ones has nothing to catch up on.
    struct ShadowedLook {
        ButtonState state;
        QSize size;
        bool underlaid = false;
        bool operator==(const ShadowedLook&) const = default;
    };
    ShadowedLook currentLook() const { return {state(), size(), !shadowUnderlay_.isNull()}; }

    // The label as last drawn: its text laid out once, its icon tinted once, while they hold.
    struct DrawnLabel {
        LaidOutLine laidOut;
        qint64 iconKey = 0;
        QSize iconSize;
        qreal scale = 0;
        QColor color;
        QPixmap tinted;
    };
    const QStaticText& laidOutText(const QFont& font) const;
    const QPixmap& tintedIcon(qreal scale, const QColor& color) const;

    std::shared_ptr<const ButtonStyle> style_;
    mutable DrawnLabel drawn_;
    bool hovering_ = false;
    std::optional<QSize> firstShownSize_;
    QPointer<ShadowUnderlay> shadowUnderlay_;
    std::optional<ShadowedLook> shadowedLook_;
};

} // namespace kavri
