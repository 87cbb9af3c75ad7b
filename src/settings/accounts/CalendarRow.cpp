/*
 * Draws one calendar as a row: a pressable box or a spinner on the left, then a coloured dot and
 * the title over an optional line. The widgets are built once in the constructor; setInputs()
 * stores a new set of inputs and render() copies them into the widgets. A press on the box runs
 * the action of the inputs held at that moment, and the row changes its look only when new inputs
 * arrive.
 */
#include "settings/accounts/CalendarRow.h"

#include "design/bridges/ActivityIndicator.h"
#include "design/buttons/IconButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "design/drawing/DrawingBlocks.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kavri {

namespace {

constexpr int boxSide = 18;

// The subscription box: filled with the calendar's colour and checked when subscribed, a plus
// sign on clear when not. The border is the icon style's.
class SubscriptionBox final : public StyledButton {
public:
    explicit SubscriptionBox(QWidget* parent)
        : StyledButton(parent) {
        setObjectName(QStringLiteral("subscriptionBox"));
        setFixedSize(boxSide, boxSide);
        setCursor(Qt::PointingHandCursor);
    }
    // `disabled` changes only the colour of the mark. The widget itself stays enabled, so its
    // clicks still reach the row's action.
    void setLook(bool selected, bool disabled, const QColor& color) {
        selected_ = selected;
        disabled_ = disabled;
        color_ = color;
        setButtonStyle(std::make_shared<IconButtonStyle>(
            selected ? ThemeColor(color) : ThemeColor(NamedColor::strokeSecondary), false, QMargins(),
            ButtonStyleFont::major, BorderType::roundedRectangle, 2));
        update();
    }
    bool selected() const { return selected_; }

    // Ignores the colour it is handed and picks the mark's own: disabled wins over selected, so a
    // greyed subscribed box keeps its fill but changes its check. In the 18 square the outline box
    // is 17 wide, and the check, 3 in from each side, is 11.
    void paintLabel(QPainter& painter, const QRect&, const QColor&) const override {
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const NamedColor mark = disabled_   ? NamedColor::textDisabled
                                : selected_ ? NamedColor::textWhite
                                            : NamedColor::textSecondary;
        if (selected_) {
            QPainterPath shape;
            shape.addRoundedRect(box, 2, 2);
            painter.fillPath(shape, color_);
            drawMenuImage(painter, box.adjusted(3, 3, -3, -3), QStringLiteral("check"),
                          namedColor(mark, this));
            return;
        }
        QFont font = Typography::caption().font();
        painter.setFont(font);
        painter.setPen(namedColor(mark, this));
        painter.drawText(box, Qt::AlignCenter, QStringLiteral("+"));
    }

private:
    bool selected_ = false;
    bool disabled_ = false;
    QColor color_;
};

// Takes a fixed colour or a named one. A named colour is resolved at each paint, not when it is
// set.
class Dot final : public QWidget {
public:
    explicit Dot(QWidget* parent)
        : QWidget(parent) {
        setFixedSize(6, 6);
    }
    void setColor(std::variant<QColor, NamedColor> color) {
        color_ = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(std::holds_alternative<QColor>(color_)
                             ? std::get<QColor>(color_)
                             : namedColor(std::get<NamedColor>(color_), this));
        painter.drawEllipse(rect());
    }

private:
    std::variant<QColor, NamedColor> color_ = NamedColor::textDisabled;
};

} // namespace

CalendarRow::CalendarRow(CalendarRowInputs inputs, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("calendarRow"));
    setAttribute(Qt::WA_StyledBackground, false);
    setMinimumHeight(10);
    setMaximumHeight(24);
    setFixedHeight(24);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 0, 1);
    row->setSpacing(8);
    box_ = new SubscriptionBox(this);
    spinner_ = new ActivityIndicator(ActivityIndicator::Style::spinning, this);
    // The same side as the box, so the title stays in place when render() swaps one for the other.
    spinner_->setFixedSize(boxSide, boxSide);
    row->addWidget(box_, 0, Qt::AlignVCenter);
    row->addWidget(spinner_, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // This stretch and the one after the title centre the title's line and keep the separator at
    // the bottom edge.
    column->addStretch(1);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    dot_ = new Dot(this);
    line->addWidget(dot_, 0, Qt::AlignVCenter);
    title_ = new TextLine(QString(), Typography::body(), NamedColor::textSecondary, this);
    // The title's own width is ignored, so a long one cannot widen the row.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    line->addWidget(title_, 1);
    column->addLayout(line);
    column->addStretch(1);
    separator_ = new Divider(NamedColor::strokeSecondary, this);
    column->addWidget(separator_);
    row->addLayout(column, 1);

    connect(box_, &StyledButton::clicked, this, [this] {
        // Runs a copy: the action may lead to setInputs(), which replaces the stored function
        // while it is still running.
        if (const auto action = inputs_.action)
            action();
    });
    // Last, because render() uses each of the widgets made above.
    setInputs(std::move(inputs));
}

void CalendarRow::setInputs(CalendarRowInputs inputs) {
    inputs_ = std::move(inputs);
    render();
}

bool CalendarRow::separatorShown() const {
    // Asks for the row's own choice: isVisible() would also be false while a parent is not shown.
    return !separator_->isHidden();
}

void CalendarRow::render() {
    const auto& in = inputs_;
    box_->setVisible(!in.loading);
    spinner_->setVisible(in.loading);
    spinner_->setAnimating(in.loading);
    // The members have base types because both classes are local to this file. The casts hold as
    // long as the constructor makes exactly these two.
    static_cast<SubscriptionBox*>(box_)->setLook(in.isSelected, in.isDisabled, in.color);
    static_cast<Dot*>(dot_)->setColor(in.isDisabled
                                          ? std::variant<QColor, NamedColor>(NamedColor::textDisabled)
                                          : std::variant<QColor, NamedColor>(in.color));
    title_->setText(in.title);
    title_->setColor(in.isDisabled ? NamedColor::textDisabled : NamedColor::textSecondary);
    separator_->setVisible(in.showSeparator);
}

} // namespace kavri
