#include "MenuCardsGallery.h"

#include "account/UserServiceHTTPHandling.h"
#include "design/tokens/NamedColor.h"
#include "design/tokens/Typography.h"
#include "menu/focus/InviteFriendView.h"
#include "platform/Clock.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kavri {

namespace {

// Answers invitations at once without a back-end: an address at ".invalid" is refused.
class GalleryUserService final : public UserServicing {
public:
    std::optional<UserProfile> currentUserProfile() const override { return std::nullopt; }
    Publisher<std::optional<UserProfile>> currentUserProfilePublisher() const override {
        return just<std::optional<UserProfile>>(std::nullopt);
    }
    void setProfile(const UserProfile&) override {}
    Publisher<RequestResult<UserProfile>> fetchProfile(const QString&) override {
        return empty<RequestResult<UserProfile>>();
    }
    Publisher<EmptyResponse, NetworkingError> sendMagicLink(const QString&) override { return none(); }
    Publisher<RequestResult<AuthenticationResponse>> authenticate(const QString&) override {
        return empty<RequestResult<AuthenticationResponse>>();
    }
    Publisher<EmptyResponse, NetworkingError> logout(const QString&) override { return none(); }
    Publisher<EmptyResponse, NetworkingError> logoutAll() override { return none(); }
    Publisher<RequestResult<UserProfile>> updateFocusEventCalendar(const QString&) override {
        return empty<RequestResult<UserProfile>>();
    }
    void updateSlackPauseNotificationsInFocus(bool) override {}
    void updateSlackShareFocusGoalInStatus(bool) override {}
    void updateShowEvents(std::optional<bool>, std::optional<bool>, std::optional<bool>, std::optional<bool>,
                          std::optional<bool>, std::optional<bool>) override {}
    void updateEventNotificationTime(qint64) override {}
    Publisher<EmptyResponse, NetworkingError> inviteFriend(const QString& email) override {
        if (email.endsWith(QLatin1String(".invalid")))
            return fail<EmptyResponse, NetworkingError>(
                NetworkingError(APIErrorCode::unspecified, std::nullopt,
                                QStringLiteral("Invitations cannot be sent to this address")));
        return just<EmptyResponse, NetworkingError>(EmptyResponse{});
    }
    Publisher<QString, NetworkingError> referralLink() override { return empty<QString, NetworkingError>(); }

private:
    static Publisher<EmptyResponse, NetworkingError> none() {
        return empty<EmptyResponse, NetworkingError>();
    }
};

class Page final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), namedColor(NamedColor::backgroundPrimary, this));
    }
};

} // namespace

std::unique_ptr<QWidget> makeMenuCardsGallery(ColorScheme scheme) {
    auto page = std::make_unique<Page>();
    auto* column = new QVBoxLayout(page.get());
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(10);
    auto service = std::make_shared<GalleryUserService>();
    auto clock = std::make_shared<SystemClock>();
    const auto card = [&](std::optional<UserInvitationViewState> state, const QString& address) {
        auto model = std::make_shared<InviteFriendViewModel>(
            InviteFriendViewModel::Dependencies{service, service, clock}, state);
        if (!address.isEmpty())
            model->setEmailAddress(address);
        auto* view = new InviteFriendView(model);
        view->setFixedWidth(384);
        return view;
    };
    auto* title = new QLabel(QStringLiteral("Invite-a-friend card"));
    title->setFont(Typography::captionEmphasized().font());
    column->addWidget(title);
    column->addWidget(card(std::nullopt, {}));
    column->addWidget(card(UserInvitationViewState::email(), QStringLiteral("grace@example")));
    column->addWidget(card(UserInvitationViewState::email(), QStringLiteral("grace hopper")));
    column->addWidget(card(UserInvitationViewState::success(), QStringLiteral("Grace.Hopper@Example.com")));
    column->addWidget(card(UserInvitationViewState::failure(QStringLiteral("User already exists")), {}));
    column->addStretch(1);
    overrideColorScheme(page.get(), scheme);
    return page;
}

} // namespace kavri
