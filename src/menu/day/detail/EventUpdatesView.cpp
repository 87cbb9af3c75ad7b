/*
 * Shows an event's updates as a column of rows, each an emoji beside at most three lines of text,
 * and rebuilds that column from scratch whenever the view model announces updates or the user
 * expands or collapses the list. Collapsed, it holds at most shownRows updates and a button
 * reveals the rest. The reminder form has no title and puts accept and decline buttons under an
 * update about an unanswered invitation; those buttons only call the functions given to the
 * constructor.
 */
#include "menu/day/detail/EventUpdatesView.h"

#include "core/Localization.h"
#include "design/buttons/SecondaryButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "design/buttons/TertiaryButtonStyle.h"
#include "design/drawing/DrawingBlocks.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kavri {

namespace {

// Both functions are copied into the click handlers, so the row does not depend on the caller's
// copies; an empty one leaves its button without effect. With the holder as context, the
// connections end when render deletes the row.
QWidget* replyRow(const std::function<void()>& accept, const std::function<void()>& decline) {
    auto* holder = new QWidget;
    holder->setFixedHeight(24);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* acceptButton =
        new StyledButton(localized(QStringLiteral("event_reminder_accept_invite_cta")),
                         std::make_shared<TertiaryButtonStyle>(ButtonStyleFont::minor, NamedColor::textLink,
                                                               false, true, QMargins(0, 4, 5, 4)));
    acceptButton->setIcon(menuIcon(QStringLiteral("check"), QSize(12, 12)));
    QObject::connect(acceptButton, &QAbstractButton::clicked, holder, [accept] {
        if (accept)
            accept();
    });
    auto* declineButton = new StyledButton(
        localized(QStringLiteral("event_reminder_decline_invite_cta")),
        std::make_shared<TertiaryButtonStyle>(ButtonStyleFont::minor, NamedColor::textTertiary, false, false,
                                              QMargins(2, 4, 5, 4)));
    declineButton->setIcon(menuIcon(QStringLiteral("close"), QSize(16, 16)));
    QObject::connect(declineButton, &QAbstractButton::clicked, holder, [decline] {
        if (decline)
            decline();
    });
    row->addWidget(acceptButton);
    auto* bar = new Divider(NamedColor::strokePrimary);
    bar->setFixedSize(1, 14);
    row->addWidget(bar);
    row->addWidget(declineButton);
    row->addStretch(1);
    return holder;
}

} // namespace

EventUpdatesView::EventUpdatesView(std::shared_ptr<EventUpdatesViewModel> viewModel, bool isReminder,
                                   std::function<void()> acceptCTA, std::function<void()> declineCTA,
                                   QWidget* parent)
    : QWidget(parent)
    , viewModel_(std::move(viewModel))
    , isReminder_(isReminder)
    , acceptCTA_(std::move(acceptCTA))
    , declineCTA_(std::move(declineCTA)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // A reminder gets no title, which is why render tests title_ before it writes the count.
    if (!isReminder_) {
        title_ = new TextLine(QString(), Typography::captionEmphasized(), NamedColor::textPrimary);
        title_->setContentsMargins(0, 8, 0, 8);
        layout->addWidget(title_);
    }
    auto* rowsHolder = new QWidget;
    rows_ = new QVBoxLayout(rowsHolder);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(6);
    layout->addWidget(rowsHolder);
    viewMore_ =
        new StyledButton(QString(), std::make_shared<SecondaryButtonStyle>(
                                        ButtonStyleFont::minor, NamedColor::brandPrimaryPurple, false));
    viewMore_->setObjectName(QStringLiteral("insightsViewMore"));
    viewMore_->setIconSize(QSize(12, 12));
    connect(viewMore_, &QAbstractButton::clicked, this, &EventUpdatesView::toggleExpanded);
    layout->addWidget(viewMore_);
    // Connected and rendered last, because render writes to rows_, viewMore_ and title_.
    connect(viewModel_.get(), &EventUpdatesViewModel::allUpdatesChanged, this, &EventUpdatesView::render);
    render();
}

void EventUpdatesView::toggleExpanded() {
    expanded_ = !expanded_;
    render();
}

// Reads the texts back from the row widgets, so updates held back by the collapsed state are
// missing.
QStringList EventUpdatesView::shownTexts() const {
    QStringList texts;
    for (auto* line : findChildren<TextLine*>(QStringLiteral("insightText")))
        texts << line->text();
    return texts;
}

void EventUpdatesView::render() {
    const auto& updates = viewModel_->allUpdates();
    const auto count = static_cast<qsizetype>(updates.size());
    if (title_)
        title_->setText(localized(QStringLiteral("event_detail_insights_title")) +
                        QStringLiteral(" (%1)").arg(count));
    // takeAt gives up the layout item but leaves its widget a child of the holder, so both are
    // deleted; otherwise the old rows would stay on screen with the new ones.
    QLayoutItem* item;
    while ((item = rows_->takeAt(0)) != nullptr) {
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < count; ++i) {
        if (i >= shownRows && !expanded_)
            break;
        const auto& type = updates[static_cast<std::size_t>(i)].type;
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setAlignment(Qt::AlignTop);
        auto* emoji = new TextLine(type.emoji(), Typography::caption(), std::nullopt);
        emoji->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        line->addWidget(emoji, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        auto* text = new TextLine(type.localizedText(), Typography::caption(), NamedColor::textPrimary);
        text->setObjectName(QStringLiteral("insightText"));
        text->setMaximumLines(3);
        // Ignored keeps a long text's preferred width from widening the row: the text gets the
        // width the emoji leaves.
        text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts->addWidget(text);
        if (isReminder_ && type.kind == EventChangeType::Kind::eventNotRespondedYet)
            texts->addWidget(replyRow(acceptCTA_, declineCTA_));
        line->addLayout(texts, 1);
        rows_->addWidget(row);
        // Dividers stand only between the rows of a collapsed list: none after the last update or
        // the last shown row, and none once expanded. If shownRows were 3, five updates would give
        // dividers after rows 0 and 1, and two updates just one, after row 0.
        if (i != count - 1 && !expanded_ && i != shownRows - 1) {
            auto* divider = new Divider(NamedColor::strokeTertiary);
            divider->setContentsMargins(18, 0, 0, 0);
            auto* indented = new QWidget;
            auto* indent = new QHBoxLayout(indented);
            indent->setContentsMargins(18, 0, 0, 0);
            indent->addWidget(divider);
            rows_->addWidget(indented);
        }
    }
    // A list of exactly shownRows updates needs no button. The collapsed label counts all updates,
    // not just the hidden ones.
    viewMore_->setVisible(count > shownRows);
    viewMore_->setText(
        expanded_ ? localized(QStringLiteral("menu_daily_view_event_updates_view_less"))
                  : localizedWithCount(QStringLiteral("menu_daily_view_event_updates_view_more"), count));
    // Positive angles turn clockwise in Qt, so an arrow pointing right points down while collapsed
    // (90) and up while expanded (-90). The pixmap is asked for at 24 although the icon is shown
    // at 12, which keeps detail on dense screens.
    QTransform turn;
    turn.rotate(expanded_ ? -90 : 90);
    viewMore_->setIcon(
        QIcon(menuIcon(QStringLiteral("arrowRight"), QSize(12, 12)).pixmap(24, 24).transformed(turn)));
}

} // namespace kavri
