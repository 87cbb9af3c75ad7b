/*
 * Draws the invite card as three stacked pages: the invitation, the address field and the result
 * line. Clicks and typing go to the view model; its changed signal brings control back to
 * refresh(), which sets the page, the field, the warning and the buttons from the model's state.
 * No click switches a page directly. The result line carries its colours inside its rich text, so
 * it is built again on painting and on a change of palette. makeInviteFriendView() supplies a card
 * with its own model.
 */
#include "menu/focus/InviteFriendView.h"

#include "core/Localization.h"
#include "design/buttons/SmallGrayButtonStyle.h"
#include "design/buttons/SpecialButtonStyles.h"
#include "design/buttons/StyledButton.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/tokens/PlaceholderColor.h"
#include "design/tokens/TextStyling.h"
#include "design/tokens/Typography.h"
#include "menu/goals/GoalRowParts.h"
#include "platform/Container.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace kavri {

namespace {

using Kind = UserInvitationViewState::Kind;

// The address field's row with its outline.
class EmailRow final : public QWidget {
public:
    void setInvalid(bool invalid) {
        if (invalid == invalid_)
            return;
        invalid_ = invalid;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!invalid_)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(namedColor(NamedColor::accentNegative, this), 1));
        // The half-pixel inset centres the 1 px pen on the outermost pixels: in a row 100 px wide
        // the line's centre runs from 0.5 to 99.5 and covers pixels 0 and 99, where an outline on
        // the bare rectangle would be half cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }

private:
    bool invalid_ = false;
};

QHBoxLayout* pageRow(QWidget* page) {
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    return row;
}

QWidget* accentBar() {
    auto* bar = new ColorBox(NamedColor::brandOrange);
    bar->setFixedWidth(5);
    bar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    return bar;
}

// HexArgb keeps the colour's alpha, which the plain name() drops. The text is escaped because the
// typed address and the failure message end up in rich text here, and must show as written.
QString colored(const QString& text, NamedColor color, const QWidget* widget) {
    return QStringLiteral("<span style=\"color:%1\">%2</span>")
        .arg(namedColor(color, widget).name(QColor::HexArgb), text.toHtmlEscaped());
}

} // namespace

InviteFriendView::InviteFriendView(std::shared_ptr<InviteFriendViewModel> viewModel,
                                   std::function<void()> toggleShow, QWidget* parent)
    : QWidget(parent)
    , viewModel_(std::move(viewModel))
    , toggleShow_(std::move(toggleShow))
    , pages_(new QStackedLayout(this)) {
    setObjectName(QStringLiteral("inviteFriendView"));
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // One pixel is left free on each side so that the pages do not cover the border drawn in
    // paintEvent().
    pages_->setContentsMargins(1, 1, 1, 1);
    // The order of these three calls fixes the page numbers that refresh() and currentPage() use.
    pages_->addWidget(makeInvitationPage());
    pages_->addWidget(makeEmailPage());
    pages_->addWidget(makeResultPage());
    connect(viewModel_.get(), &InviteFriendViewModel::changed, this, &InviteFriendView::refresh);
    // Needs all three pages, as it reaches into the widgets they create; it also shows the state
    // the model already has.
    refresh();
}

// Builds the two-button column that the first two pages share. The buttons come back through the
// reference parameters, so the members passed in are set only by this call, and the upper button's
// signal must be connected after it.
QWidget* InviteFriendView::makeButtonColumn(StyledButton*& upper, StyledButton*& dismiss, const QString& icon,
                                            const QString& textKey) {
    auto* column = new QWidget;
    column->setFixedWidth(buttonColumnWidth);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // Each button takes half of what the layout's 1 px margins leave: (56 - 2) / 2 = 27, so two of
    // them fill the 54 px with no gap.
    const QSize half(buttonColumnWidth, (height - 2) / 2);
    upper = new StyledButton(localized(textKey), std::make_shared<CustomCornerButtonStyle>(false, 0));
    upper->setIcon(menuIcon(icon, QSize(16, 16)));
    upper->setIconSize(QSize(16, 16));
    upper->setFixedSize(half);
    dismiss = new StyledButton(localized(QStringLiteral("invite_friend_dismiss")),
                               std::make_shared<SmallGrayButtonStyle>());
    dismiss->setIcon(menuIcon(QStringLiteral("close"), QSize(16, 16)));
    dismiss->setIconSize(QSize(16, 16));
    dismiss->setFixedSize(half);
    connect(dismiss, &QAbstractButton::clicked, this, &InviteFriendView::dismiss);
    stack->addWidget(upper);
    stack->addWidget(dismiss);
    return column;
}

QWidget* InviteFriendView::makeInvitationPage() {
    auto* page = new QWidget;
    auto* row = pageRow(page);
    row->addWidget(accentBar());
    // The figure is shown as written; the string tables have no text for it.
    auto* emoji = new QLabel(QString::fromUtf8("\U0001F46F\u200D"));
    emoji->setFont(emojiFont(24));
    row->addWidget(emoji);
    row->addWidget(new TextLine(localized(QStringLiteral("invite_friend_invitation_title")),
                                Typography::body(), NamedColor::textPrimary));
    row->addStretch(1);
    row->addWidget(makeButtonColumn(inviteButton_, inviteDismiss_, QStringLiteral("inviteFriend"),
                                    QStringLiteral("invite_friend_invite")));
    connect(inviteButton_, &QAbstractButton::clicked, this,
            [this] { viewModel_->setViewState(UserInvitationViewState::email()); });
    return page;
}

QWidget* InviteFriendView::makeEmailPage() {
    auto* page = new QWidget;
    auto* row = pageRow(page);
    auto* padded = new QVBoxLayout;
    padded->setContentsMargins(4, 4, 4, 4);
    auto* emailRow = new EmailRow;
    // Kept as a plain QWidget because the header cannot name a class from this unnamed namespace;
    // refresh() casts it back, so nothing but an EmailRow may be stored here.
    emailRow_ = emailRow;
    auto* fieldRow = new QHBoxLayout(emailRow);
    fieldRow->setContentsMargins(8, 0, 10, 0);
    fieldRow->setSpacing(6);
    field_ = new QLineEdit;
    field_->setObjectName(QStringLiteral("inviteEmailField"));
    field_->setFrame(false);
    field_->setPlaceholderText(localized(QStringLiteral("invite_friend_enter_email")));
    styleText(field_, Typography::body(), NamedColor::textTertiary);
    QPalette transparent = field_->palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    field_->setPalette(transparent);
    keepPlaceholderColor(field_, goalPlaceholderOpacity);
    field_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    fieldRow->addWidget(field_, 1);
    warning_ = new ImageView(QStringLiteral("alertSign"), QSize(16, 16));
    fieldRow->addWidget(warning_);
    padded->addWidget(emailRow);
    row->addLayout(padded, 1);
    row->addWidget(makeButtonColumn(sendButton_, emailDismiss_, QStringLiteral("check"),
                                    QStringLiteral("invite_friend_send")));
    // textEdited fires for the user's typing but not for setText(), so the text that refresh()
    // writes is not sent back to the model.
    connect(field_, &QLineEdit::textEdited, viewModel_.get(), &InviteFriendViewModel::setEmailAddress);
    connect(field_, &QLineEdit::returnPressed, viewModel_.get(), &InviteFriendViewModel::sendInvitation);
    connect(sendButton_, &QAbstractButton::clicked, viewModel_.get(), &InviteFriendViewModel::sendInvitation);
    return page;
}

QWidget* InviteFriendView::makeResultPage() {
    auto* page = new QWidget;
    auto* row = pageRow(page);
    row->addWidget(accentBar());
    resultImage_ = new ImageView(QStringLiteral("checkCircle"), QSize(16, 16));
    row->addWidget(resultImage_);
    resultLine_ = new QLabel;
    resultLine_->setObjectName(QStringLiteral("inviteResultLine"));
    resultLine_->setTextFormat(Qt::RichText);
    resultLine_->setWordWrap(true);
    resultLine_->setFont(Typography::body().font());
    resultLine_->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so eventFilter() watches for the release; the whole line
    // reacts, not just its link-coloured end.
    resultLine_->installEventFilter(this);
    row->addWidget(resultLine_, 1);
    row->addStretch(0);
    return page;
}

int InviteFriendView::currentPage() const {
    return pages_->currentIndex();
}

QColor InviteFriendView::outlineColor() const {
    return viewModel_->isEmailValid() ? QColor(Qt::transparent)
                                      : namedColor(NamedColor::accentNegative, this);
}

void InviteFriendView::refresh() {
    const auto& state = viewModel_->viewState();
    pages_->setCurrentIndex(state.kind == Kind::invitation ? 0 : state.kind == Kind::email ? 1 : 2);
    // Writing the same text again would move the cursor to the end while the user types in the
    // middle.
    if (field_->text() != viewModel_->emailAddress())
        field_->setText(viewModel_->emailAddress());
    const bool invalid = !viewModel_->isEmailValid();
    static_cast<EmailRow*>(emailRow_)->setInvalid(invalid);
    warning_->setVisible(invalid);
    const bool canProgress = viewModel_->canProgress();
    for (StyledButton* upper : {inviteButton_, sendButton_}) {
        upper->setEnabled(canProgress);
        // Dimmed while it cannot act; an effect only then, as a full-opacity one adds nothing.
        if (canProgress) {
            // Passing null also deletes the installed effect, as the button owns it. The branch
            // below adds one only when none is there, so repeated refreshes keep the same object.
            upper->setGraphicsEffect(nullptr);
        } else if (!upper->graphicsEffect()) {
            auto* dimmed = new QGraphicsOpacityEffect(upper);
            dimmed->setOpacity(0.2);
            upper->setGraphicsEffect(dimmed);
        }
    }
    renderResultLine();
    update();
}

// A success line has three pieces: the text, the address from the model and the offer to send
// another, which alone has the link colour. They are joined with nothing between them, so spacing
// has to come from the localized texts.
QString InviteFriendView::resultLineHtml() const {
    const auto& state = viewModel_->viewState();
    if (state.kind == Kind::success)
        return colored(localized(QStringLiteral("invite_friend_view_your_invitation_success")),
                       NamedColor::textPrimary, this) +
               colored(viewModel_->emailAddress(), NamedColor::textPrimary, this) +
               colored(localized(QStringLiteral("invite_friend_view_send_another")), NamedColor::textLink,
                       this);
    if (state.kind == Kind::failure)
        return colored(state.message, NamedColor::textPrimary, this) +
               colored(localized(QStringLiteral("invite_friend_view_try_again")), NamedColor::textLink, this);
    return {};
}

void InviteFriendView::renderResultLine() {
    const auto kind = viewModel_->viewState().kind;
    if (kind != Kind::success && kind != Kind::failure)
        return;
    resultImage_->setName(kind == Kind::success ? QStringLiteral("checkCircle")
                                                : QStringLiteral("alertSign"));
    const QString html = resultLineHtml();
    // This also runs from paintEvent(), and changing a label there asks for another paint; the
    // comparison keeps that from repeating.
    if (resultLine_->text() != html)
        resultLine_->setText(html);
}

void InviteFriendView::dismiss() {
    // The view must outlive the callback, since viewModel_ is used right after it.
    if (toggleShow_)
        toggleShow_();
    viewModel_->dismissInvitation();
}

bool InviteFriendView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == resultLine_ && event->type() == QEvent::MouseButtonRelease) {
        const Kind kind = viewModel_->viewState().kind;
        // Only the model is changed here; the page follows through refresh() when the model
        // reports the change.
        if (kind == Kind::success || kind == Kind::failure)
            viewModel_->setViewState(UserInvitationViewState::email());
    }
    return QWidget::eventFilter(watched, event);
}

void InviteFriendView::changeEvent(QEvent* event) {
    // The lines carry their colours: draw them again in the new scheme.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refresh();
    QWidget::changeEvent(event);
}

void InviteFriendView::paintEvent(QPaintEvent*) {
    // The line's colours are resolved in the scheme the card is drawn in.
    renderResultLine();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    // Filled before it is stroked, so the fill does not cover the inner half of the line.
    painter.fillPath(shape, namedColor(NamedColor::backgroundSecondary, this));
    painter.setPen(QPen(namedColor(NamedColor::strokeSecondary, this), 1));
    painter.drawPath(shape);
}

QWidget* makeInviteFriendView(Container& container) {
    // Each call makes a new model, so two cards do not share one. No toggleShow is given, which
    // leaves Dismiss to the model alone, and the widget has no parent, so the caller must take
    // ownership.
    return new InviteFriendView(std::make_shared<InviteFriendViewModel>(InviteFriendViewModel::Dependencies{
        container.resolve<UserServiceHTTPHandling>(), container.resolve<UserProfileManagement>(),
        container.resolve<Clock>()}));
}

} // namespace kavri
