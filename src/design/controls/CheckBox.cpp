/*
 * Draws a small tick box with an optional title and keeps its on/off state in the outer widget. A
 * click on the inner button calls setSelected(), which stores the state, repaints the button and
 * then emits the signal. The button keeps no state of its own: while painting, it asks its owner
 * whether to draw the fill and the mark.
 */
#include "design/controls/CheckBox.h"

#include "design/drawing/VectorImage.h"

#include "design/buttons/IconButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "design/tokens/TextStyling.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace kavri {

namespace {

constexpr qreal boxCornerRadius = 2.0;

// The box: its label is the selection fill with the check mark, under the style's border.
class CheckBoxBox final : public StyledButton {
public:
    // The owner is still being constructed when it is passed in, so the constructor may only store
    // the pointer; it is first read while painting.
    CheckBoxBox(ThemeColor selectionColor, const CheckBox* owner)
        : StyledButton(QString(), std::make_shared<IconButtonStyle>(
                                      NamedColor::strokeSecondary, false, QMargins(), ButtonStyleFont::major,
                                      BorderType::roundedRectangle, boxCornerRadius))
        , selectionColor_(std::move(selectionColor))
        , owner_(owner) {
        setFixedSize(CheckBox::boxSize, CheckBox::boxSize);
    }

    void paintLabel(QPainter& painter, const QRect& rect, const QColor& color) const override {
        if (!owner_->isSelected())
            return;
        painter.fillPath(roundedRectPath(rect, boxCornerRadius),
                         selectionColor_.resolved(colorSchemeAt(this)));
        paintCheckMark(painter, rect, color);
    }

private:
    // The mark is rendered for the screen's pixel ratio in the style's colour. If no image comes
    // back, the box still shows its fill.
    void paintCheckMark(QPainter& painter, const QRect& rect, const QColor& color) const {
        const QSize size(12, 12);
        const QImage mark = tintedImage(QStringLiteral("check"), size, devicePixelRatioF(), color);
        if (mark.isNull())
            return;
        QRect target(QPoint(0, 0), size);
        target.moveCenter(rect.center());
        painter.drawImage(target, mark);
    }

    ThemeColor selectionColor_;
    const CheckBox* owner_;
};

} // namespace

CheckBox::CheckBox(ThemeColor selectionColor, std::optional<QString> title, QWidget* parent)
    : QWidget(parent)
    , box_(new CheckBoxBox(std::move(selectionColor), this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The box was created without a parent; the layout makes it a child of this widget, which then
    // deletes it.
    layout->addWidget(box_, 0, Qt::AlignVCenter);
    if (title) {
        layout->addSpacerItem(new QSpacerItem(5, 0, QSizePolicy::Maximum, QSizePolicy::Minimum));
        title_ = new QLabel(*title, this);
        title_->setWordWrap(true);
        title_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        title_->setTextFormat(Qt::PlainText);
        styleText(title_, Typography::body(), NamedColor::textSecondary);
        layout->addWidget(title_, 1);
    }
    connect(box_, &QAbstractButton::clicked, this, [this] { setSelected(!selected_); });
}

// A wrapping label asks for less than its one-line width, so its share of the hint is swapped for
// the measured text. With a hint of 113, a label hint of 80 and text 200 wide, the result is 113 -
// 80 + 200 = 233.
QSize CheckBox::sizeHint() const {
    const QSize hint = QWidget::sizeHint();
    if (!title_)
        return hint;
    const QFontMetrics metrics = title_->fontMetrics();
    const int oneLine = metrics.horizontalAdvance(title_->text());
    return QSize(hint.width() - title_->sizeHint().width() + oneLine, std::max(boxSize, metrics.height()));
}

// Setting the same value does nothing, so a slot that writes the value back cannot loop. The state
// is stored before the signal, so slots read the new one.
void CheckBox::setSelected(bool selected) {
    if (selected_ == selected)
        return;
    selected_ = selected;
    box_->update();
    Q_EMIT selectedChanged(selected_);
}

} // namespace kavri
