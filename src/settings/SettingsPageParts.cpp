/*
 * Builds the small widgets that the settings pages are put together from. Most functions create a
 * widget under the given parent, which then owns it, and leave it to the caller to place it in a
 * layout. `addSection` also places what it makes. Two functions change a widget made earlier:
 * `showSaveError` fills the label of `saveErrorLabel`, and `setTextButtonDisabled` restyles a
 * button of `textButton`.
 */
#include "settings/SettingsPageParts.h"

#include "core/Localization.h"
#include "design/buttons/SecondaryButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "design/buttons/TertiaryButtonStyle.h"
#include "design/controls/ColoredToggle.h"
#include "design/controls/DropdownRow.h"
#include "design/controls/DropdownView.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/drawing/VectorImage.h"
#include "design/tokens/PlaceholderColor.h"
#include "design/tokens/TextStyling.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace kavri {

QVBoxLayout* pageColumn(QWidget* owner, int spacing) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->setAlignment(Qt::AlignTop);
    return layout;
}

QLabel* sectionTitle(const QString& key, QWidget* parent) {
    auto* label = new QLabel(localized(key), parent);
    styleText(label, Typography::headline(), NamedColor::textSecondary);
    return label;
}

// The title is already the first item of the returned column, so what the caller adds lands below
// it, 12 apart. The box around them belongs to `owner` and its place to `page`.
QVBoxLayout* addSection(QWidget* owner, QVBoxLayout* page, const QString& titleKey) {
    auto* box = new QWidget(owner);
    auto* layout = pageColumn(box, 12);
    layout->addWidget(sectionTitle(titleKey, box));
    page->addWidget(box);
    return layout;
}

QLabel* bodyText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    styleText(label, Typography::body(), NamedColor::textSecondary);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QLabel* saveErrorLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    // Plain text shows a message with angle brackets as it is written, where Qt might otherwise
    // take it for rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    styleText(label, Typography::caption(), NamedColor::accentNegative);
    label->hide();
    return label;
}

void showSaveError(QLabel* label, const QString& text) {
    label->setText(text);
    // A hidden label takes no room in its layout, so clearing the text also closes the gap under
    // the control.
    label->setVisible(!text.isEmpty());
}

QLabel* imageLabel(const QString& name, QSize size, QWidget* parent) {
    auto* label = new QLabel(parent);
    // The pixmap is made in device pixels and drawn in logical ones. At a ratio of 2, a 24 x 24
    // image gets 48 x 48 pixels while the painter still works in 24 x 24. Without a parent the
    // ratio is 1.
    const qreal scale = parent ? parent->devicePixelRatioF() : 1.0;
    QPixmap pixmap(size * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    VectorImage(name).render(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    // Painting has to end before the label takes the pixmap, as a pixmap should not be copied
    // while a painter is active on it.
    painter.end();
    label->setPixmap(pixmap);
    label->setFixedSize(size);
    return label;
}

QWidget* divider(QWidget* parent) {
    return new Divider(NamedColor::strokeSecondary, parent);
}

SwitchRow switchRow(const QString& descriptionKey, bool on, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* toggle = new ColoredToggle({NamedColor::brandGreen, NamedColor::textDisabled, Qt::white}, row);
    toggle->setCheckable(true);
    // The stored value is the starting position and not a change, so the switch does not slide
    // into it.
    toggle->setCheckedWithoutAnimation(on);
    toggle->setObjectName(descriptionKey);
    layout->addWidget(toggle, 0, Qt::AlignVCenter);
    // The stretch gives the text all the width the switch leaves, and it wraps within that.
    layout->addWidget(bodyText(localized(descriptionKey), row), 1);
    return {row, toggle};
}

StyledButton* textButton(const QString& key, QMargins padding, QWidget* parent) {
    auto* button =
        new StyledButton(localized(key),
                         std::make_shared<TertiaryButtonStyle>(
                             ButtonStyleFont::minor, NamedColor::brandPrimaryPurple, false, true, padding),
                         parent);
    button->setObjectName(key);
    return button;
}

void setTextButtonDisabled(StyledButton* button, bool disabled, QMargins padding) {
    // The disabled look is fixed when a style is made, so a new style replaces the old one.
    // `padding` has to be the one given to `textButton`, or the button changes its size along with
    // its state.
    button->setButtonStyle(std::make_shared<TertiaryButtonStyle>(
        ButtonStyleFont::minor, NamedColor::brandPrimaryPurple, disabled, true, padding));
    // The style changes only the look; this is what stops clicks and keys.
    button->setEnabled(!disabled);
}

StyledButton* outlinedButton(const QString& key, QWidget* parent) {
    auto* button = new StyledButton(
        localized(key),
        std::make_shared<SecondaryButtonStyle>(ButtonStyleFont::minor, NamedColor::brandPrimaryPurple, false),
        parent);
    button->setObjectName(key);
    return button;
}

OutlinedFieldRow::OutlinedFieldRow(const QString& placeholder, QWidget* parent)
    : QWidget(parent) {
    setFixedSize(316, 40);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    field_ = new QLineEdit(this);
    field_->setFrame(false);
    field_->setPlaceholderText(placeholder);
    field_->setTextMargins(8, 0, 0, 0);
    styleText(field_, Typography::body(), NamedColor::textSecondary);
    keepPlaceholderColor(field_);
    // The row draws the field's background.
    QPalette palette = field_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    field_->setPalette(palette);
    field_->setAutoFillBackground(false);
    layout->addWidget(field_, 1);
    // Starts empty, so the field fills the row until the caller adds a button here. The field's
    // stretch of 1 then leaves the button its own width.
    trailing_ = new QHBoxLayout;
    trailing_->setSpacing(0);
    layout->addLayout(trailing_);
}

void OutlinedFieldRow::setOutline(NamedColor color) {
    outline_ = color;
    // `paintEvent` reads the colour, so the new outline shows with the next repaint.
    update();
}

void OutlinedFieldRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(namedColor(outline_, this), 1));
    painter.setBrush(Qt::NoBrush);
    // A pen 1 wide is centred on its path, so the path runs half a point inside the edge. In the
    // 316 x 40 row it goes from 0.5 to 315.5 across and from 0.5 to 39.5 down, and the line is
    // neither cut off nor smeared over two pixels.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

} // namespace kavri
