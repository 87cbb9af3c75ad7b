#include "notifications/GoalSettingReminderView.h"

#include "core/Localization.h"
#include "design/buttons/PrimaryButtonStyle.h"
#include "design/buttons/SecondaryButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "design/tokens/TextStyling.h"
#include "design/tokens/Typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kavri {

GoalSettingReminderView::GoalSettingReminderView(std::function<void()> addGoalsCTA,
                                                 std::function<void()> skipCTA, QWidget* parent)
    : ToastCard(NamedColor::brandTertiaryPurple, parent)
    , addGoals_(new StyledButton(localized(QStringLiteral("goal_checkoff_reminder_add_goals")),
                                 std::make_shared<PrimaryButtonStyle>(ButtonStyleFont::minor)))
    , skip_(new StyledButton(localized(QStringLiteral("goal_checkoff_reminder_skip")),
                             std::make_shared<SecondaryButtonStyle>(ButtonStyleFont::minor,
                                                                    NamedColor::brandPrimaryPurple, false))) {
    setObjectName(QStringLiteral("GoalSettingReminderView"));
    setFixedSize(size);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);

    auto* message = new QHBoxLayout;
    message->setSpacing(14);
    message->addWidget(new VectorImageView(QStringLiteral("AppColorIcon"), QSize(18, 26)));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(localized(QStringLiteral("goal_checkoff_reminder_title")));
    styleText(title, Typography::headline(), NamedColor::brandPrimaryPurple);
    auto* description = new QLabel(localized(QStringLiteral("goal_checkoff_reminder_description")));
    styleText(description, Typography::body(), NamedColor::brandPrimaryPurple);
    texts->addWidget(title);
    texts->addWidget(description);
    message->addLayout(texts);
    message->addStretch(1);
    column->addLayout(message);
    column->addStretch(1);

    column->addLayout(toastButtonRow({addGoals_, skip_}));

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
