/*
 * Draws and sets up the pieces a goal row is built from. The frame repaints itself from a
 * background colour and an outline flag, and its setters schedule a repaint just when a value
 * changes. The factories hand back plain widgets that the caller places and connects, so no goal
 * data or saving logic lives here.
 */
#include "menu/goals/GoalRowParts.h"

#include "core/Localization.h"
#include "design/buttons/IconButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "design/drawing/VectorImageView.h"
#include "design/tokens/ColorScheme.h"
#include "design/tokens/PlaceholderColor.h"
#include "design/tokens/TextStyling.h"
#include "design/tokens/Typography.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace kavri {

GoalRowFrame::GoalRowFrame(QWidget* parent)
    : QWidget(parent) {
    setFixedHeight(height);
    // Has Qt repaint the row whenever the pointer enters or leaves it.
    setAttribute(Qt::WA_Hover);
}

void GoalRowFrame::setBackground(NamedColor color) {
    if (color == background_)
        return;
    background_ = color;
    update();
}

void GoalRowFrame::setOutlined(bool outlined) {
    if (outlined == outlined_)
        return;
    outlined_ = outlined;
    update();
}

void GoalRowFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), namedColor(background_, this));
    if (outlined_) {
        // A 1-wide pen is centred on its path, so the rectangle moves in by half a pixel. On a 100
        // × 28 row it runs from 0.5 to 99.5 and from 0.5 to 27.5, filling exactly the outermost
        // pixels instead of being half cut off.
        painter.setPen(QPen(namedColor(NamedColor::accentNegative, this), 1));
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

namespace {

class GoalCheckBox final : public StyledButton {
public:
    // The checked state is fixed at construction: a click emits the button's signal but does not
    // change the mark, so showing another state takes a new box.
    GoalCheckBox(bool checked, QWidget* parent)
        : StyledButton(QString(),
                       std::make_shared<IconButtonStyle>(NamedColor::strokeSecondary, false, QMargins(),
                                                         ButtonStyleFont::major, BorderType::roundedRectangle,
                                                         2),
                       parent)
        , checked_(checked) {
        setFixedSize(16, 16);
    }

protected:
    QSize labelSizeHint() const override { return {16, 16}; }
    void paintLabel(QPainter& painter, const QRect& rect, const QColor&) const override {
        if (!checked_)
            return;
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect), 2, 2);
        painter.fillPath(box, namedColor(NamedColor::brandPrimaryPurple, this));
        const QRectF r(rect);
        QPainterPath check;
        // The tick is placed in fractions of the rectangle. In a 16 × 16 one at the origin it goes
        // from (3.52, 8.32) down to (6.72, 11.52) and up to (12.48, 4.8).
        check.moveTo(r.left() + r.width() * 0.22, r.top() + r.height() * 0.52);
        check.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.72);
        check.lineTo(r.left() + r.width() * 0.78, r.top() + r.height() * 0.30);
        painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(check);
        painter.restore();
    }

private:
    bool checked_;
};

} // namespace

StyledButton* makeGoalCheckBox(bool checked, QWidget* parent) {
    return new GoalCheckBox(checked, parent);
}

QString goalPlaceholder() {
    return localized(QStringLiteral("goal_view_enter_your_goal_of_the_day"));
}

void setUpGoalField(QLineEdit* field) {
    field->setFrame(false);
    field->setPlaceholderText(goalPlaceholder());
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    styleText(field, Typography::body(), NamedColor::textTertiary);
    // Copied after the styling, so that only the base colour differs from the palette the field
    // has by then.
    QPalette transparent = field->palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(transparent);
    keepPlaceholderColor(field, goalPlaceholderOpacity);
}

QWidget* makeGoalIcon(const QString& name, QWidget* parent) {
    return new VectorImageView(name, QSize(16, 16), parent);
}

} // namespace kavri
