/*
 * Builds the goals reminder card with two buttons, each of which runs the callback passed in. The
 * buttons are created before the constructor body, because the layout and the click connections
 * there need them.
 */
#include "notifications/GoalSettingReminderView.h"

#include "core/Localization.h"
#include "design/buttons/PrimaryButtonStyle.h"
#include "design/buttons/SecondaryButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "design/tokens/Typography.h"

namespace kavri {

GoalSettingReminderView::GoalSettingReminderView(std::function<void()> addGoalsCTA,
                                                 std::function<void()> skipCTA, QWidget* parent)
    : ToastCard(NamedColor::brandTertiaryPurple, parent)
    , addGoals_(new StyledButton(localized(QStringLiteral("goal_checkoff_reminder_add_goals")),
                                 std::make_shared<PrimaryButtonStyle>(ButtonStyleFont::minor)))
    , skip_(new StyledButton(
          localized(QStringLiteral("goal_checkoff_reminder_skip")),
          std::make_shared<SecondaryButtonStyle>(ButtonStyleFont::minor, reminderToastForeground, false))) {
    setObjectName(QStringLiteral("GoalSettingReminderView"));
    // This is the class's own constant, 360 by 107, which hides QWidget's size().
    setFixedSize(size);
    layOutReminderToast(
        this,
        {{localized(QStringLiteral("goal_checkoff_reminder_title")), Typography::headline()},
         {localized(QStringLiteral("goal_checkoff_reminder_description")), Typography::body()}},
        {addGoals_, skip_});

    // The callback is copied into the connection and may be empty; the click then has no effect
    // here.
    connect(addGoals_, &QAbstractButton::clicked, this, [addGoalsCTA] {
        if (addGoalsCTA)
            addGoalsCTA();
    });
    connect(skip_, &QAbstractButton::clicked, this, [skipCTA] {
        if (skipCTA)
            skipCTA();
    });
}

} // namespace kavri
