/*
 * Builds the tip shown for the demo meeting: a title, a description composed once from the
 * shortcut, and a skip button. The tip holds no state that changes later. Skipping stores the new
 * onboarding state in the preferences and then calls the close function it was given.
 */
#include "menu/tour/JoinDemoMeetingToolTip.h"

#include "core/Analytics.h"
#include "core/Localization.h"
#include "core/PreferenceKeys.h"
#include "design/buttons/SecondaryButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "design/controls/FocusRing.h"
#include "design/tokens/NamedColor.h"
#include "design/tokens/TextStyling.h"
#include "design/tokens/Typography.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kavri {

// An empty shortcutText selects the text that speaks of no shortcut; otherwise the shortcut is
// appended to the other text. The close function may be empty, in which case skipping only stores
// and logs.
JoinDemoMeetingToolTip::JoinDemoMeetingToolTip(const QString& shortcutText, std::function<void()> close,
                                               QWidget* parent)
    : QWidget(parent)
    , close_(std::move(close))
    , skip_(new StyledButton(localized(QStringLiteral("join_demo_meeting_tooltip_skip")),
                             std::make_shared<SecondaryButtonStyle>(ButtonStyleFont::minor,
                                                                    NamedColor::textWhite, false,
                                                                    QMargins(24, 8, 24, 8))))
    , description_(shortcutText.isEmpty()
                       ? localized(QStringLiteral("join_demo_meeting_tooltip_description_without_shortcut"))
                       : localized(QStringLiteral("join_demo_meeting_tooltip_description")) +
                             localizedWithArgument(QStringLiteral(" %@"), shortcutText)) {
    setObjectName(QStringLiteral("JoinDemoMeetingToolTip"));
    // The link colour's ring would hardly show on the tip's purple.
    FocusRing::setColorWithin(this, NamedColor::textWhite);
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    // With the fixed width of 340, this leaves 340 - 2 * 24 = 292 pixels for the texts to wrap in.
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(10);
    auto* title = new QLabel(localized(QStringLiteral("join_demo_meeting_tooltip_join_demo")));
    styleText(title, Typography::headline(), NamedColor::textWhite);
    // A QLabel otherwise detects rich text by itself, and a translation that looked like markup
    // would be rendered as such.
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    column->addWidget(title);
    auto* description = new QLabel(description_);
    description->setObjectName(QStringLiteral("joinDemoDescription"));
    styleText(description, Typography::body(), NamedColor::textWhite);
    // It names the key the user recorded, whatever its characters.
    description->setTextFormat(Qt::PlainText);
    description->setWordWrap(true);
    column->addWidget(description);
    skip_->setCursor(Qt::PointingHandCursor);
    // The left alignment keeps the button at its own width instead of stretching it over the
    // column.
    column->addWidget(skip_, 0, Qt::AlignLeft);
    connect(skip_, &QAbstractButton::clicked, this, &JoinDemoMeetingToolTip::demoMeetingSkipClicked);
}

// Returns the string composed in the constructor, which is the same one the label shows.
QString JoinDemoMeetingToolTip::descriptionText() const {
    return description_;
}

// Both preferences are written before the close function runs, so whatever reads them on closing
// finds the onboarding on the focus page and the demo event off.
void JoinDemoMeetingToolTip::demoMeetingSkipClicked() {
    Preferences::set(PreferenceKeys::onboardingCurrentStep, focusPageCode);
    logAnalyticsEvent(QStringLiteral("demoMeetingSkipClicked"));
    Preferences::set(PreferenceKeys::demoEvent, false);
    // Kept last because closing the holder may destroy this tool-tip; no member is used after the
    // call.
    if (close_)
        close_();
}

void JoinDemoMeetingToolTip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), namedColor(NamedColor::brandPrimaryPurple, this));
}

} // namespace kavri
