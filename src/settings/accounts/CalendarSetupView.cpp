#include "settings/accounts/CalendarSetupView.h"

#include "core/Localization.h"
#include "core/routing/SettingsWindowRouting.h"
#include "design/buttons/SecondaryButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/tokens/TextStyling.h"
#include "settings/SettingsPageParts.h"
#include "settings/accounts/PlatformLocalized.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kavri {

namespace {

// Takes a localization key, not the text itself. The label wraps, so a long translation grows
// downwards instead of widening the card.
QLabel* captionLine(const QString& key, QWidget* parent) {
    auto* label = new QLabel(localized(key), parent);
    styleText(label, Typography::caption(), NamedColor::textSecondary);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

NoCalendarPlaceholderView::NoCalendarPlaceholderView(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("noCalendarPlaceholderView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 36, 0, 16);
    auto* card = new ColorBox(NamedColor::backgroundSecondary, NamedColor::strokeSecondary, 4, this);
    outer->addWidget(card);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(0);
    column->addWidget(imageLabel(QStringLiteral("AppColorIcon"), {25, 32}, card), 0, Qt::AlignHCenter);
    column->addSpacing(16);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(5);
    texts->addWidget(captionLine(QStringLiteral("calendar_setup_kavri_is_mindful_technology"), card));
    texts->addWidget(captionLine(QStringLiteral("calendar_setup_helping_focus_better"), card));
    texts->addSpacing(10);
    texts->addWidget(captionLine(QStringLiteral("calendar_setup_manage_your_work_day"), card));
    texts->addWidget(captionLine(QStringLiteral("calendar_setup_effective_less_stressed"), card));
    texts->addSpacing(20);
    column->addLayout(texts);
}

CalendarSetupView::CalendarSetupView(std::shared_ptr<SettingsWindowRouting> settingsRouter, QWidget* parent)
    : QWidget(parent)
    , settingsRouter_(std::move(settingsRouter)) {
    setObjectName(QStringLiteral("calendarSetupView"));
    setAutoFillBackground(false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(new NoCalendarPlaceholderView(this));
    // Takes the spare height, so the card stays at the top and the caption and the button's row at
    // the bottom.
    column->addStretch(1);
    column->addWidget(captionLine(QStringLiteral("calendar_setup_view_title"), this));

    auto* row = new ColorBox(NamedColor::backgroundSecondary, NamedColor::strokeSecondary, 4, this);
    row->setObjectName(QStringLiteral("calendarSetupRow"));
    row->setFixedHeight(48);
    auto* items = new QHBoxLayout(row);
    items->setContentsMargins(8, 0, 8, 0);
    items->setSpacing(0);
    // With the row's margin of 8 the icon starts 18 from the left edge.
    items->addSpacing(10);
    items->addWidget(imageLabel(QStringLiteral("calendarSetup"), {12, 12}, row));
    items->addSpacing(10);
    auto* label = new QLabel(localized(QStringLiteral("calendar_setup_view_no_calendars")), row);
    styleText(label, Typography::headline(), NamedColor::textSecondary);
    items->addWidget(label);
    items->addStretch(1);
    setUp_ = new StyledButton(
        platformLocalized(QStringLiteral("calendar_setup_view_set_up")),
        std::make_shared<SecondaryButtonStyle>(ButtonStyleFont::minor, NamedColor::brandPrimaryPurple, false),
        row);
    setUp_->setObjectName(QStringLiteral("setUp"));
    items->addWidget(setUp_);
    column->addWidget(row);
    connect(setUp_, &StyledButton::clicked, this, &CalendarSetupView::setUpClicked);
}

void CalendarSetupView::setUpClicked() {
    // The router may be null; a press then does nothing. The view shares ownership, so a router it
    // was given lasts at least as long as the button.
    if (settingsRouter_)
        openSettingsPage(*settingsRouter_, SettingsElement::calendar);
}

} // namespace kavri
