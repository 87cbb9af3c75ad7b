/*
 * Shows the accounts of a CalendarViewModel as cards and passes presses back to it. The
 * constructor builds the fixed parts once; render() runs at its end and at each change of the
 * model, then leaves the cards to rebuildCards() or updateRows(). The cards come from
 * shownAccounts_, a copy of the model's accounts, and rows_ and disconnects_ follow its order by
 * index. A request queue that is not empty makes the page busy: boxes are greyed and their presses
 * ignored. The alert about inaccessible accounts waits until the page is chosen and no other such
 * alert is open.
 */
#include "settings/accounts/CalendarView.h"

#include "core/Analytics.h"
#include "core/Localization.h"
#include "design/bridges/ActivityIndicator.h"
#include "design/buttons/IconButtonStyle.h"
#include "design/buttons/PrimaryButtonStyle.h"
#include "design/buttons/SecondaryButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "design/controls/ScrollBarStyle.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/tokens/TextStyling.h"
#include "platform/Container.h"
#include "platform/session/AlertPresenting.h"
#include "settings/SettingsPageParts.h"
#include "settings/accounts/CalendarRow.h"
#include "settings/accounts/CalendarSetupView.h"
#include "settings/accounts/CalendarViewModel.h"
#include "settings/accounts/PlatformLocalized.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTextDocument>
#include <QVBoxLayout>

namespace kavri {

namespace {

// One inaccessible-accounts alert in the whole application at a time, whichever page asks. The
// answer holds the token: a presenter that drops an alert without answering frees the place.
std::weak_ptr<void> openAlert;

QLabel* styledLabel(const QString& text, const TextStyle& style, NamedColor color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    styleText(label, style, color);
    return label;
}

// The key is the provider's calendar id without the account, so a calendar listed under two
// accounts shows the spinner in both rows.
bool isPendingSubscription(const CalendarRequestQueue& queue, const QString& calendarId) {
    return queue.count(CalendarViewRequestType::singleSubscription(calendarId)) > 0;
}

} // namespace

// The alert presenter is optional: without a registered one the page works but never shows the
// alert.
CalendarView::CalendarView(Container& container, bool showAccessoryViews,
                           std::function<void()> nextButtonAction, QWidget* parent)
    : CalendarView(CalendarViewModel::make(container),
                   Options{showAccessoryViews, std::move(nextButtonAction)},
                   container.isRegistered<AlertPresenting>() ? container.resolve<AlertPresenting>() : nullptr,
                   parent) {}

CalendarView::CalendarView(std::unique_ptr<CalendarViewModel> viewModel, Options options,
                           std::shared_ptr<AlertPresenting> alerts, QWidget* parent)
    : QWidget(parent)
    , viewModel_(std::move(viewModel))
    , options_(std::move(options))
    , alerts_(std::move(alerts)) {
    setObjectName(QStringLiteral("calendarView"));
    const int side = options_.showAccessoryViews ? 24 : 0;
    auto* stack = new QVBoxLayout(this);
    // Both forms end 16 above the bottom edge: the plain one through this margin, the one with
    // accessory views through the spacing after its next button.
    stack->setContentsMargins(side, 0, side, options_.showAccessoryViews ? 0 : 16);
    stack->setSpacing(8);

    if (options_.showAccessoryViews) {
        auto* title = styledLabel(localized(QStringLiteral("google_calendars")), Typography::title(),
                                  NamedColor::textPrimary, this);
        title->setAlignment(Qt::AlignHCenter);
        stack->addWidget(title);
        auto* subtitle = styledLabel(localized(QStringLiteral("google_calendars_subscribe")),
                                     Typography::bodyLarge(), NamedColor::textSecondary, this);
        subtitle->setAlignment(Qt::AlignHCenter);
        subtitle->setWordWrap(true);
        stack->addWidget(subtitle);
    }

    // Title row with the refresh control.
    titleRow_ = new QWidget(this);
    titleRow_->setObjectName(QStringLiteral("calendarsTitleRow"));
    auto* titleItems = new QHBoxLayout(titleRow_);
    titleItems->setContentsMargins(0, 8, 0, 0);
    titleItems->addWidget(styledLabel(platformLocalized(QStringLiteral("onboarding_tab_title_calendars")),
                                      Typography::headline(), NamedColor::textPrimary, titleRow_));
    titleItems->addStretch(1);
    refresh_ = new StyledButton(QString(),
                                std::make_shared<IconButtonStyle>(NamedColor::textTertiary, false, QMargins(),
                                                                  ButtonStyleFont::major,
                                                                  BorderType::roundedRectangle, 4),
                                titleRow_);
    refresh_->setObjectName(QStringLiteral("refresh"));
    refresh_->setIcon(menuIcon(QStringLiteral("refresh"), {16, 16}));
    refresh_->setIconSize({16, 16});
    refresh_->setFixedSize(24, 24);
    titleItems->addWidget(refresh_);
    refreshSpinner_ = new ActivityIndicator(ActivityIndicator::Style::spinning, titleRow_);
    // As large as the refresh button, so the title row keeps its shape when render() swaps the
    // two.
    refreshSpinner_->setFixedSize(24, 24);
    titleItems->addWidget(refreshSpinner_);
    stack->addWidget(titleRow_);
    connect(refresh_, &StyledButton::clicked, this, [this] {
        logAnalyticsEvent(QStringLiteral("refreshGoogleCalendarsClicked"));
        viewModel_->refresh();
    });

    error_ = styledLabel(QString(), Typography::caption(), NamedColor::accentNegative, this);
    error_->setObjectName(QStringLiteral("calendarError"));
    // The message may be the back-end's own words: shown as written.
    error_->setTextFormat(Qt::PlainText);
    error_->setWordWrap(true);
    stack->addWidget(error_);

    placeholder_ = new NoCalendarPlaceholderView(this);
    stack->addWidget(placeholder_);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("calendarAccounts"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->viewport()->setAutoFillBackground(false);
    styleScrollBars(scroll_);
    auto* cards = new QWidget(scroll_);
    cards->setAutoFillBackground(false);
    cardColumn_ = new QVBoxLayout(cards);
    cardColumn_->setContentsMargins(0, 0, 0, 0);
    cardColumn_->setSpacing(8);
    // This stretch must stay the last item: it holds the cards at the top, and rebuildCards()
    // inserts each card just before it.
    cardColumn_->addStretch(1);
    scroll_->setWidget(cards);
    cards->setAutoFillBackground(false); // setWidget turned it on
    stack->addWidget(scroll_, 1);

    // The warning, like the next button further down, is made only with accessory views, so
    // render() tests both pointers before using them.
    if (options_.showAccessoryViews) {
        warning_ = new QWidget(this);
        warning_->setObjectName(QStringLiteral("selectCalendarWarning"));
        auto* items = new QHBoxLayout(warning_);
        items->setContentsMargins(4, 0, 0, 0);
        items->setSpacing(0);
        items->addWidget(imageLabel(QStringLiteral("alertSignWired"), {24, 24}, warning_));
        items->addSpacing(10);
        items->addWidget(styledLabel(localized(QStringLiteral("calendars_screen_select_calendar_title")),
                                     Typography::caption(), NamedColor::accentNegative, warning_));
        items->addStretch(1);
        stack->addWidget(warning_);
    }

    auto* add = new ColorBox(NamedColor::backgroundSecondary, NamedColor::strokeSecondary, 4, this);
    add->setObjectName(QStringLiteral("addAccountRow"));
    add->setFixedHeight(48);
    auto* addItems = new QHBoxLayout(add);
    addItems->setContentsMargins(10, 0, 10, 0);
    addItems->setSpacing(0);
    addItems->addWidget(imageLabel(QStringLiteral("google_calendar_icon"), {12, 12}, add));
    addItems->addSpacing(10);
    addItems->addWidget(styledLabel(localized(QStringLiteral("google_calendars_add")), Typography::headline(),
                                    NamedColor::textSecondary, add));
    addItems->addStretch(1);
    connect_ = new StyledButton(
        platformLocalized(QStringLiteral("google_calendars_connect")),
        std::make_shared<SecondaryButtonStyle>(ButtonStyleFont::minor, NamedColor::brandPrimaryPurple, false),
        add);
    connect_->setObjectName(QStringLiteral("connect"));
    addItems->addWidget(connect_);
    stack->addWidget(add);
    connect(connect_, &StyledButton::clicked, this, [this] { viewModel_->connectAccount(); });

    if (options_.showAccessoryViews) {
        next_ = new StyledButton(localized(QStringLiteral("onboarding_step_next")), nullptr, this);
        next_->setObjectName(QStringLiteral("next"));
        stack->addWidget(next_, 0, Qt::AlignHCenter);
        stack->addSpacing(16);
        connect(next_, &StyledButton::clicked, this, [this] {
            // Asks the model again at the press instead of relying on the enabled state left by
            // the last render().
            if (!viewModel_->hasSubscribedCalendars())
                return;
            // Runs a copy, so the function survives even if the action deletes this view.
            if (const auto action = options_.nextButtonAction)
                action();
        });
    }

    connect(viewModel_.get(), &CalendarViewModel::changed, this, &CalendarView::render);
    // The first pass comes once the widgets exist, since render() uses most of them unchecked. It
    // also shows what the model already holds, without waiting for a change.
    render();
}

CalendarView::~CalendarView() = default;

// Allows one change at a time. The rows look disabled while requests are pending but still send
// their presses, so the check of the queue here is what holds them back.
void CalendarView::toggleSubscription(const GCalendar& calendar, const CalendarAccount& account) {
    if (!viewModel_->requestQueue().empty())
        return;
    if (calendar.isSubscribed)
        viewModel_->unsubscribeCalendar(calendar);
    else
        viewModel_->subscribeCalendar(calendar, account.kavriCalendarAccountId);
}

// Accounts are counted in the order of the cards, and an index past the end gives an empty list.
// The pointers are good only until the next rebuildCards().
std::vector<CalendarRow*> CalendarView::rows(std::size_t account) const {
    return account < rows_.size() ? rows_[account] : std::vector<CalendarRow*>{};
}

// Null for an index past the last card. As with rows(), a rebuild retires the button.
StyledButton* CalendarView::disconnectButton(std::size_t account) const {
    return account < disconnects_.size() ? disconnects_[account] : nullptr;
}

// Reads its values afresh from the model, so it can be called again at any time. With no accounts
// after a failed load, for example, it shows the title row and the placeholder, adds the error if
// there is a message, and hides the card list.
void CalendarView::render() {
    const auto& model = *viewModel_;
    const bool busy = !model.requestQueue().empty();
    const bool hasAccounts = !model.accounts().empty();
    // After a failed load the refresh control stays, also without accounts.
    titleRow_->setVisible(hasAccounts || model.loadFailed());
    refresh_->setVisible(!busy);
    refresh_->setEnabled(!busy);
    refreshSpinner_->setVisible(busy);
    refreshSpinner_->setAnimating(busy);
    error_->setText(model.errorMessage());
    error_->setVisible(!model.errorMessage().isEmpty());
    placeholder_->setVisible(!hasAccounts);
    scroll_->setVisible(hasAccounts);
    if (warning_)
        warning_->setVisible(!model.hasSubscribedCalendars());
    if (next_) {
        const bool enabled = model.hasSubscribedCalendars();
        // The style is given the disabled look when it is made, apart from the widget's own
        // enabled state, so the two are changed together.
        next_->setButtonStyle(std::make_shared<PrimaryButtonStyle>(ButtonStyleFont::major, !enabled));
        next_->setEnabled(enabled);
    }
    // The rows are drawn from the copy, so a change in the accounts reaches them only if this
    // comparison sees it. Otherwise the widgets stay and just their inputs are renewed, which is
    // enough for a change in the queue or the colours. On the first pass without accounts both
    // sides are empty and nothing is built.
    if (model.accounts() != shownAccounts_)
        rebuildCards();
    else
        updateRows();
    // Each change of the model gives an alert that could not be shown earlier another chance.
    presentAlertIfAsked();
}

// Throws the cards away and builds them anew from a fresh copy of the accounts. The three lists
// are emptied together and refilled in the same order, because the indexes into them must match
// those of shownAccounts_.
void CalendarView::rebuildCards() {
    // Later: a row's own press may be what led here.
    for (auto* card : cards_) {
        // The old card lives on until the event loop deletes it, so it is hidden and taken out of
        // the layout now; otherwise it could show among the new ones.
        card->hide();
        cardColumn_->removeWidget(card);
        card->deleteLater();
    }
    cards_.clear();
    rows_.clear();
    disconnects_.clear();
    // Copied before the loop: the rows' actions look their calendar up here by index, so the copy
    // must match the cards on screen and not whatever the model holds later.
    shownAccounts_ = viewModel_->accounts();
    auto* content = scroll_->widget();
    for (std::size_t a = 0; a < shownAccounts_.size(); ++a) {
        const auto& account = shownAccounts_[a];
        auto* card = new ColorBox(NamedColor::backgroundSecondary, NamedColor::strokeSecondary, 4, content);
        card->setObjectName(QStringLiteral("accountCard"));
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(0, 0, 0, 8);
        column->setSpacing(6);

        auto* header = new QHBoxLayout;
        header->setContentsMargins(16, 12, 12, 0);
        header->setSpacing(0);
        header->addWidget(imageLabel(QStringLiteral("google_calendar_icon"), {12, 12}, card));
        header->addSpacing(7);
        // Drawn as plain text; a long address gives way to the disconnect button with an ellipsis
        // rather than widening the card.
        auto* email =
            new TextLine(account.providerAccountId, Typography::headline(), NamedColor::textSecondary, card);
        email->setObjectName(QStringLiteral("accountAddress"));
        // The address gives up its own width, which is what lets the button keep its full size.
        email->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // A tool-tip takes text that looks like markup for markup: the address goes in escaped.
        email->setToolTip(Qt::convertFromPlainText(account.providerAccountId, Qt::WhiteSpaceNoWrap));
        header->addWidget(email, 1);
        auto* disconnect = new StyledButton(
            localized(QStringLiteral("google_calendars_disconnect")),
            std::make_shared<SecondaryButtonStyle>(ButtonStyleFont::minor, NamedColor::accentNegative, false),
            card);
        disconnect->setObjectName(QStringLiteral("disconnect"));
        header->addWidget(disconnect);
        column->addLayout(header);
        // The handler keeps its own copy, because `account` refers into shownAccounts_ and the
        // next rebuild replaces that.
        const QString address = account.providerAccountId;
        connect(disconnect, &StyledButton::clicked, this,
                [this, address] { viewModel_->disconnectAccount(address); });
        disconnects_.push_back(disconnect);

        // The notice is added above the calendars; an inaccessible account still lists the ones it
        // has.
        if (!account.isAccessible) {
            auto* notice = new QWidget(card);
            notice->setObjectName(QStringLiteral("inaccessibleNotice"));
            auto* items = new QHBoxLayout(notice);
            items->setContentsMargins(16, 0, 16, 10);
            items->setSpacing(0);
            items->addWidget(imageLabel(QStringLiteral("alertSign"), {10, 10}, notice));
            items->addSpacing(10);
            auto* text = styledLabel(localized(QStringLiteral("google_calendars_inaccessible_message")),
                                     Typography::body(), NamedColor::textSecondary, notice);
            text->setWordWrap(true);
            items->addWidget(text, 1);
            column->addWidget(notice);
        }

        std::vector<CalendarRow*> rows;
        for (std::size_t c = 0; c < account.calendars.size(); ++c) {
            // Starts with empty inputs; updateRows() fills the rows in once the cards are
            // complete.
            auto* row = new CalendarRow({}, card);
            row->setContentsMargins(0, 0, 12, 4);
            // Replaces the row's own height of 24. The extra 4 is the bottom margin set above, so
            // the contents keep their 24.
            row->setFixedHeight(28);
            column->addWidget(row);
            rows.push_back(row);
        }
        rows_.push_back(std::move(rows));
        // Goes in before the closing stretch. With the stretch alone the count is 1 and the first
        // card lands at 0, the second at 1, so the cards keep the order of the accounts.
        cardColumn_->insertWidget(cardColumn_->count() - 1, card);
        cards_.push_back(card);
    }
    updateRows();
}

// Renews the inputs of the existing rows without touching the widgets' layout. It expects rows_ to
// come from the same shownAccounts_ it reads; the bounds in both loops keep it within the shorter
// of the two.
void CalendarView::updateRows() {
    const auto& model = *viewModel_;
    const auto& queue = model.requestQueue();
    const bool busy = !queue.empty();
    for (std::size_t a = 0; a < shownAccounts_.size() && a < rows_.size(); ++a) {
        const auto& account = shownAccounts_[a];
        for (std::size_t c = 0; c < account.calendars.size() && c < rows_[a].size(); ++c) {
            const auto& calendar = account.calendars[c];
            const auto colour = model.calendarColors().find(calendar.color);
            CalendarRowInputs in;
            in.title = calendar.title;
            in.isSelected = calendar.isSubscribed;
            // Any pending request greys the rows of all accounts, while the spinner below appears
            // only for a calendar whose own subscription is pending.
            in.isDisabled = busy;
            in.loading = isPendingSubscription(queue, calendar.providerCalendarId);
            // A line below each calendar but the last: of three, the first two get one.
            in.showSeparator = c + 1 < account.calendars.size();
            // A calendar whose colour key is not in the model's table gets a neutral grey-out tone
            // from the theme instead.
            in.color = colour != model.calendarColors().end()
                           ? colour->second
                           : namedColor(NamedColor::backgroundQuarternary, this);
            // Holds indexes instead of references, as shownAccounts_ may be replaced between this
            // call and the press. The calendar is looked up at the press, and an index that no
            // longer exists is ignored.
            in.action = [this, a, c] {
                if (a < shownAccounts_.size() && c < shownAccounts_[a].calendars.size()) {
                    // Copied because the toggle can lead back to render() and a rebuild, which
                    // would replace the account while the model is still using it.
                    const auto account = shownAccounts_[a];
                    toggleSubscription(account.calendars[c], account);
                }
            };
            rows_[a][c]->setInputs(std::move(in));
        }
    }
}

// An alert the model asked for earlier comes up as soon as the page is chosen. Passing false keeps
// new alerts back but does not close one that is open.
void CalendarView::setChosen(bool chosen) {
    chosen_ = chosen;
    presentAlertIfAsked();
}

// Shows the alert when the page is chosen, the model asks for it, there is an account to name, a
// presenter exists and no other such alert is open. If one of these fails, the model's request is
// left as it is, so a later render() or setChosen() tries again.
void CalendarView::presentAlertIfAsked() {
    auto& model = *viewModel_;
    if (!chosen_ || !model.showingAlert() || model.inAccessibleAccounts().empty() || !alerts_ ||
        !openAlert.expired())
        return;
    // The number has no meaning; only the token's lifetime counts. Once this method returns, the
    // answer's copy is what keeps it alive.
    auto token = std::make_shared<int>(0);
    // Set before presenting, so a render() that comes while the alert is up finds the place taken.
    openAlert = token;
    Alert alert;
    alert.title = localized(QStringLiteral("google_calendars_inaccessible_error_title"));
    alert.message = localizedWithArgument(QStringLiteral("google_calendars_inaccessible_error_message"),
                                          model.inAccessibleAccounts().front().providerAccountId);
    // The order fixes the answers: 0 reconnects and 1 disconnects in the handler below, so the two
    // must be changed together.
    alert.buttons = {localized(QStringLiteral("google_calendars_reconnect")),
                     localized(QStringLiteral("google_calendars_disconnect"))};
    alert.destructive = true;
    alert.over = this;
    // The answer may come after the page and its model are gone; the pointer is null by then.
    QPointer<CalendarViewModel> weak(viewModel_.get());
    alerts_->present(alert, [weak, token](int chosen) {
        // Freed by hand, since the running answer still holds its token, and before the model is
        // called, so that a new alert caused by the calls below is not blocked. It is freed even
        // when the model no longer exists.
        openAlert.reset();
        if (!weak)
            return;
        // Cleared before acting, so a render() caused by the action does not bring the same alert
        // back.
        weak->setShowingAlert(false);
        // An answer other than 0 or 1 does no more than clear the request.
        if (chosen == 0) {
            weak->connectAccount();
        } else if (chosen == 1 && !weak->inAccessibleAccounts().empty()) {
            weak->disconnectAccount(weak->inAccessibleAccounts().front().providerAccountId);
        }
    });
}

} // namespace kavri
