#include "app/ForceUpdateView.h"

#include "core/Analytics.h"
#include "core/Localization.h"
#include "core/MailComposing.h"
#include "core/WebAddresses.h"
#include "core/routing/AppUpdateHandling.h"
#include "design/buttons/PrimaryButtonStyle.h"
#include "design/buttons/SecondaryButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/drawing/VectorImageView.h"
#include "design/tokens/TextStyling.h"
#include "onboarding/TextRunsLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kavri {

ForceUpdateView::ForceUpdateView(std::shared_ptr<AppUpdateHandling> updateHandler,
                                 std::shared_ptr<MailComposing> mailComposer, std::function<void()> quit,
                                 QWidget* parent)
    : QWidget(parent)
    , updateHandler_(std::move(updateHandler))
    , mailComposer_(std::move(mailComposer))
    , quit_(std::move(quit)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 10);
    outer->addStretch(1);

    auto* inner = new QVBoxLayout;
    inner->setSpacing(20);
    inner->addWidget(new VectorImageView(QStringLiteral("kavri"), QSize(60, 60), this), 0, Qt::AlignHCenter);
    auto* title = new QLabel(localized(QStringLiteral("force_update_title")), this);
    styleText(title, Typography::bodyLarge(), NamedColor::textPrimary);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    inner->addWidget(title);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    quitButton_ = new StyledButton(
        localized(QStringLiteral("quit_app")),
        std::make_shared<SecondaryButtonStyle>(ButtonStyleFont::major, NamedColor::brandPrimaryPurple, false),
        this);
    updateButton_ = new StyledButton(localized(QStringLiteral("force_update")),
                                     std::make_shared<PrimaryButtonStyle>(ButtonStyleFont::major), this);
    buttons->addWidget(quitButton_);
    buttons->addWidget(updateButton_);
    buttons->addStretch(1);
    inner->addLayout(buttons);
    outer->addLayout(inner);
    outer->addStretch(1);

    outer->addWidget(new Divider(NamedColor::strokeSecondary, this));
    contactLine_ = new TextRunsLabel({{localized(QStringLiteral("updating_trouble_message")),
                                       Typography::body(), NamedColor::textSecondary},
                                      {supportEmailAddress(), Typography::subtitle(), NamedColor::textLink}},
                                     this);
    contactLine_->setClickable(true);
    outer->addWidget(contactLine_);

    connect(quitButton_, &QAbstractButton::clicked, this, &ForceUpdateView::quitClicked);
    connect(updateButton_, &QAbstractButton::clicked, this, &ForceUpdateView::updateClicked);
    connect(contactLine_, &TextRunsLabel::clicked, this, &ForceUpdateView::contactClicked);
}

void ForceUpdateView::quitClicked() {
    quit_();
}

void ForceUpdateView::updateClicked() {
    updateHandler_->checkForUpdates();
}

void ForceUpdateView::contactClicked() {
    logAnalyticsEvent(QStringLiteral("contactTeamEmailClicked"),
                      {{QStringLiteral("page"), QStringLiteral("forceUpdateWindow")}});
    mailComposer_->compose(QStringLiteral("Kavri App: Force Update"), {supportEmailAddress()},
                           QStringLiteral("Please enter your email details"));
}

} // namespace kavri
