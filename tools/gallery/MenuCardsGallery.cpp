/*
 * Builds one page of sample menu cards and images that runs without a back-end. The page function
 * first switches the application's colour scheme, then fills a single column with image tiles,
 * focus tool-tips and invite-a-friend cards, and finally puts the earlier scheme back. The cards
 * use real view models fed by a stub user service that holds no profile and answers invitations by
 * itself. The painted tiles look up their colours on every paint, while other widgets fix theirs
 * when made, so the order of the scheme calls matters. Widgets are made without a parent and gain
 * one when their layout joins the page, which then deletes them.
 */
#include "MenuCardsGallery.h"

#include "DesignGallery.h"

#include "account/UserServiceHTTPHandling.h"
#include "design/buttons/IconButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/tokens/NamedColor.h"
#include "design/tokens/TextStyling.h"
#include "design/tokens/Typography.h"
#include "menu/focus/FocusToolTips.h"
#include "menu/focus/InviteFriendView.h"
#include "platform/Clock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kavri {

namespace {

// Answers invitations at once without a back-end: an address at ".invalid" is refused.
class GalleryUserService final : public UserServicing {
public:
    std::optional<UserProfile> currentUserProfile() const override { return std::nullopt; }
    // Agrees with currentUserProfile(): the one value handed out is an empty profile, so a
    // subscriber and a direct reader both see nobody signed in.
    Publisher<std::optional<UserProfile>> currentUserProfilePublisher() const override {
        return just<std::optional<UserProfile>>(std::nullopt);
    }
    void setProfile(const UserProfile&) override {}
    ProfileRequestMark profileRequestLeaves() override { return {}; }
    // The answer goes back unchanged, but setProfile() drops it, so currentUserProfile() still
    // gives nullopt afterwards. The mark is ignored, which is why profileRequestLeaves() can
    // return a default one.
    UserProfile setProfileAnswer(const UserProfile& answer, ProfileRequestMark) override {
        setProfile(answer);
        return answer;
    }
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
    // Shared by the requests that have no outcome to show here: the caller gets a publisher built
    // by empty(), carrying neither a response nor an error.
    static Publisher<EmptyResponse, NetworkingError> none() {
        return empty<EmptyResponse, NetworkingError>();
    }
};

// A surface in one of the named colours.
class Surface final : public QWidget {
public:
    explicit Surface(NamedColor fill, qreal radius = 0)
        : fill_(fill)
        , radius_(radius) {}

protected:
    // The colour is looked up here rather than in the constructor, and with this widget as
    // context, so a scheme set on the page after construction still reaches the surface. A radius
    // of 0 gives square corners.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(namedColor(fill_, this));
        painter.drawRoundedRect(QRectF(rect()), radius_, radius_);
    }

private:
    NamedColor fill_;
    qreal radius_;
};

// One of the application's images as its view draws it: on the view's ground (a circle for the
// round controls), tinted where the view tints it.
class ImageTile final : public QWidget {
public:
    struct Look {
        QString name;
        QSize size;
        NamedColor ground;
        // When left out, paintEvent() passes nullopt on to drawMenuImage() instead of a colour.
        std::optional<NamedColor> tint = std::nullopt;
        int circle = 0; // the control's diameter; 0: a plain tile
    };
    explicit ImageTile(Look look)
        : look_(std::move(look)) {
        // The tile leaves 12 points on each side of the circle or, without one, of the image. A
        // circle of 20 gives a 44 by 44 tile; the 96 by 59 confetti gives 120 by 83. With a circle
        // set, the image size plays no part, so an image larger than the circle plus its margin
        // would be cut off.
        const QSize inner = look_.circle ? QSize(look_.circle, look_.circle) : look_.size;
        setFixedSize(inner + QSize(24, 24));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(namedColor(look_.ground, this));
        if (look_.circle) {
            QRectF circle(0, 0, look_.circle, look_.circle);
            circle.moveCenter(QRectF(rect()).center());
            // The square behind the circle must be filled first or it would cover the circle.
            // fillRect() takes its own colour and leaves the painter's brush alone, so the ellipse
            // is still drawn in the ground colour.
            painter.fillRect(rect(), namedColor(NamedColor::backgroundSecondary, this));
            painter.drawEllipse(circle);
        } else {
            painter.drawRoundedRect(QRectF(rect()), 6, 6);
        }
        // The image is centred on the same point as the circle and drawn last, so that it lies on
        // top of the ground.
        QRectF image(QPointF(), QSizeF(look_.size));
        image.moveCenter(QRectF(rect()).center());
        drawMenuImage(painter, image, look_.name,
                      look_.tint ? std::optional(namedColor(*look_.tint, this)) : std::nullopt);
    }

private:
    Look look_;
};

// The cells get their parent only when the row joins a column that is already installed on a
// widget. Bottom alignment keeps captions level under controls of different heights, and the
// closing stretch takes the spare width so that the cells stay together on the left.
void addRow(QVBoxLayout* column, std::initializer_list<QWidget*> cells) {
    auto* row = new QHBoxLayout;
    row->setSpacing(18);
    for (QWidget* cell : cells)
        row->addWidget(cell, 0, Qt::AlignBottom);
    row->addStretch(1);
    column->addLayout(row);
}

// The box takes over the content as its child but has no parent itself, so the caller must put it
// in a layout or delete it.
QWidget* onGround(QWidget* content, NamedColor ground, int margin = 8) {
    auto* box = new Surface(ground, 6);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(content);
    return box;
}

// A round icon button with one of the images, as the running and just-ended cards make it:
// the image takes the button's label colour.
QWidget* iconButton(const QString& image, QSize imageSize, int diameter, NamedColor ground) {
    // The margin of 12 set at the end matches the one ImageTile leaves, so a button of diameter 28
    // sits in a box of 52 and one of 16 in a box of 40.
    auto* button = new StyledButton(QString(), std::make_shared<IconButtonStyle>(
                                                   ThemeColor(NamedColor::strokeSecondary), false, QMargins(),
                                                   ButtonStyleFont::major, BorderType::circle, 4));
    button->setIcon(menuIcon(image, imageSize));
    button->setIconSize(imageSize);
    button->setFixedSize(diameter, diameter);
    return onGround(button, ground, 12);
}

// The images the focus cards, their tool-tips and the settings pages draw, each as its view
// draws it.
void addImages(QVBoxLayout* column) {
    using Look = ImageTile::Look;
    // Braced values fill Look in order: name, size, ground, then optionally tint and circle.
    // Entries that stop after the ground are plain, untinted tiles.
    const auto tile = [](Look look, const QString& caption) {
        return captioned(new ImageTile(look), caption);
    };
    column->addWidget(text(QStringLiteral("Images"), Typography::headline(), NamedColor::textPrimary));
    const NamedColor purple = NamedColor::brandPrimaryPurple;
    addRow(column,
           {tile({"pauseFocusButton", {20, 20}, purple, NamedColor::textWhite, 20}, QStringLiteral("pause")),
            tile({"startButton", {20, 20}, purple, NamedColor::textWhite, 20}, QStringLiteral("resume")),
            tile({"stopFocusButton", {20, 20}, purple, NamedColor::textWhite, 20}, QStringLiteral("stop")),
            captioned(iconButton(QStringLiteral("editButton"), {10, 10}, 16, NamedColor::backgroundSecondary),
                      QStringLiteral("edit goal")),
            captioned(iconButton(QStringLiteral("restartFocusButton"), {20, 20}, 28, purple),
                      QStringLiteral("restart")),
            tile({"confetti", {96, 59}, purple}, QStringLiteral("confetti"))});
    const NamedColor card = NamedColor::backgroundSecondary;
    addRow(column,
           {tile({"genericCalendarIcon", {28, 28}, card}, QStringLiteral("calendar conflict")),
            tile({"slack", {18, 18}, card}, QStringLiteral("Slack error")),
            tile({"google_calendar_icon", {18, 18}, card}, QStringLiteral("Google error")),
            tile({"slack", {16, 16}, NamedColor::backgroundPrimary}, QStringLiteral("community button")),
            tile({"notificationsWalkthrough", {346, 64}, NamedColor::backgroundPrimary},
                 QStringLiteral("permission tip"))});

    column->addWidget(
        text(QStringLiteral("Focus tool-tips"), Typography::headline(), NamedColor::textPrimary));
    // Both tools report a false status, Slack without a text and Google with one, so a single
    // tool-tip covers both forms.
    struct Failing final : IntegrationStatusReading {
        std::optional<FocusIntegrationToolStatus> slackIntegrationToolStatus() const override {
            return FocusIntegrationToolStatus{false, std::nullopt, std::nullopt};
        }
        std::optional<FocusIntegrationToolStatus> googleIntegrationToolStatus() const override {
            return FocusIntegrationToolStatus{false, QStringLiteral("The calendar could not be reached."),
                                              132};
        }
        bool showErrorToolTip() const override { return true; }
        bool shouldSubscribeAgain() const override { return true; }
    } failing;
    const std::pair<QString, QString> conflict{
        QStringLiteral("Calendar conflict"),
        QStringLiteral("An event takes place during this focus session.")};
    auto* warning = new FocusWarning(conflict.first, conflict.second);
    warning->setFixedWidth(300);
    addRow(column, {captioned(onGround(warning, card), QStringLiteral("conflict warning")),
                    captioned(onGround(new FocusErrorToolTip(failing, conflict, false, nullptr), card),
                              QStringLiteral("integration errors"))});
}

} // namespace

std::unique_ptr<QWidget> makeMenuCardsGallery(ColorScheme scheme) {
    // The tool-tips take their colours when they are made, in the scheme of the moment, as in
    // the menu.
    const ColorScheme surrounding = applicationColorScheme();
    // Must come before any widget is made. The scheme is application-wide, so the earlier value is
    // kept above and restored just before returning.
    setApplicationColorScheme(scheme);
    auto page = std::make_unique<Surface>(NamedColor::backgroundPrimary);
    auto* column = new QVBoxLayout(page.get());
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(10);
    auto service = std::make_shared<GalleryUserService>();
    auto clock = std::make_shared<SystemClock>();
    // Each card has a model of its own, so their states and addresses don't mix, while the service
    // and clock are shared. The service fills two of the dependencies. An empty address skips the
    // setter and leaves the model's initial one in place.
    const auto card = [&](std::optional<UserInvitationViewState> state, const QString& address) {
        auto model = std::make_shared<InviteFriendViewModel>(
            InviteFriendViewModel::Dependencies{service, service, clock}, state);
        if (!address.isEmpty())
            model->setEmailAddress(address);
        auto* view = new InviteFriendView(model);
        view->setFixedWidth(384);
        return view;
    };
    addImages(column);
    column->addWidget(
        text(QStringLiteral("Invite-a-friend card"), Typography::headline(), NamedColor::textPrimary));
    column->addWidget(card(std::nullopt, {}));
    // This address has no dot after the @, and the next has no @ at all. Neither ends in
    // ".invalid", so the stub service would accept both if they reached inviteFriend().
    column->addWidget(card(UserInvitationViewState::email(), QStringLiteral("grace@example")));
    column->addWidget(card(UserInvitationViewState::email(), QStringLiteral("grace hopper")));
    column->addWidget(card(UserInvitationViewState::success(), QStringLiteral("Grace.Hopper@Example.com")));
    column->addWidget(card(UserInvitationViewState::failure(QStringLiteral("User already exists")), {}));
    column->addStretch(1);
    // Painting happens after the application's scheme has been put back, so widgets that look up
    // colours at that time need the scheme fixed on the page itself.
    overrideColorScheme(page.get(), scheme);
    setApplicationColorScheme(surrounding);
    return page;
}

} // namespace kavri
