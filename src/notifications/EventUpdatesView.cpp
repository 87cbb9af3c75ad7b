/*
 * Draws one event's insights as a column of rows that is thrown away and rebuilt on each change.
 * The model's allUpdatesChanged and the view-more button both lead to render, which reads the
 * model's list and expanded_, replaces the rows, adjusts the button and ends with the rendered
 * signal. The reply buttons live inside a row, so they come and go with it and are looked up by
 * object name instead of being kept as members.
 */
#include "notifications/EventUpdatesView.h"

#include "core/Localization.h"
#include "design/buttons/SecondaryButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "design/buttons/TertiaryButtonStyle.h"
#include "design/drawing/VectorImage.h"
#include "design/tokens/TextStyling.h"
#include "design/tokens/Typography.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTransform>
#include <QVBoxLayout>

namespace kavri {

namespace {

const QString acceptName = QStringLiteral("insightAccept");
const QString declineName = QStringLiteral("insightDecline");

// Drawn at the sizes the buttons paint at, so nothing is scaled and cached per icon; the buttons
// draw it in their label's colour.
QIcon templateImage(const QString& name, QSize size, qreal turn = 0) {
    QIcon icon;
    QTransform rotation;
    rotation.rotate(turn);
    // The ratio tells Qt how many pixels make up one point, so the icon holds a variant for
    // ordinary and for double-density screens, both of the same size in points.
    for (const qreal scale : {1.0, 2.0}) {
        auto pixmap =
            QPixmap::fromImage(tintedImage(name, QSizeF(size), scale, Qt::black).transformed(rotation));
        pixmap.setDevicePixelRatio(scale);
        icon.addPixmap(pixmap);
    }
    return icon;
}

QLabel* textLabel(const QString& text, const TextStyle& style, NamedColor color) {
    auto* label = new QLabel(text);
    // Without this, Qt would guess the format and could render markup found in the text.
    label->setTextFormat(Qt::PlainText);
    styleText(label, style, color);
    return label;
}

QFrame* divider(NamedColor color, QSize fixedSize = {}) {
    auto* line = new QFrame;
    line->setFrameShape(fixedSize.isValid() ? QFrame::VLine : QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    // A plain line draws in the text colour, which follows the scheme.
    styleText(line, Typography::caption(), color);
    if (fixedSize.isValid())
        line->setFixedSize(fixedSize);
    else
        line->setFixedHeight(1);
    return line;
}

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
    acceptButton->setObjectName(acceptName);
    acceptButton->setIcon(templateImage(QStringLiteral("check"), QSize(12, 12)));
    acceptButton->setIconSize(QSize(12, 12));
    // The callback is captured by value, so the click does not depend on the reference passed in.
    // It may be empty, as the view's constructor defaults it to nullptr, and calling an empty
    // std::function would throw.
    QObject::connect(acceptButton, &QAbstractButton::clicked, holder, [accept] {
        if (accept)
            accept();
    });
    auto* declineButton = new StyledButton(
        localized(QStringLiteral("event_reminder_decline_invite_cta")),
        std::make_shared<TertiaryButtonStyle>(ButtonStyleFont::minor, NamedColor::textTertiary, false, false,
                                              QMargins(2, 4, 5, 4)));
    declineButton->setObjectName(declineName);
    declineButton->setIcon(templateImage(QStringLiteral("close"), QSize(16, 16)));
    declineButton->setIconSize(QSize(16, 16));
    QObject::connect(declineButton, &QAbstractButton::clicked, holder, [decline] {
        if (decline)
            decline();
    });
    row->addWidget(acceptButton);
    row->addWidget(divider(NamedColor::strokePrimary, QSize(1, 14)));
    row->addWidget(declineButton);
    row->addStretch(1);
    return holder;
}

} // namespace

// The view model must not be null: it is connected to and read here without a check. title_ stays
// null in the reminder, which render tests for.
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
    if (!isReminder_) {
        title_ = textLabel(QString(), Typography::captionEmphasized(), NamedColor::textPrimary);
        title_->setContentsMargins(0, 8, 0, 8);
        layout->addWidget(title_);
    }
    // The rows get a holder of their own, so render can empty that layout without touching the
    // title or the view-more button.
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
    connect(viewModel_.get(), &EventUpdatesViewModel::allUpdatesChanged, this, &EventUpdatesView::render);
    // Comes last because render uses rows_ and viewMore_, which have no value until they are
    // assigned above.
    render();
}

void EventUpdatesView::toggleExpanded() {
    // The choice outlives a rebuild: when the insights change later, an expanded list stays
    // expanded.
    expanded_ = !expanded_;
    render();
}

QStringList EventUpdatesView::shownTexts() const {
    QStringList texts;
    for (auto* line : findChildren<QLabel*>(QStringLiteral("insightText")))
        texts << line->text();
    return texts;
}

// Null when no reply row is shown. Do not keep the pointer: the next render replaces the button,
// even if the insight is still listed.
StyledButton* EventUpdatesView::acceptButton() const {
    return findChild<StyledButton*>(acceptName);
}

StyledButton* EventUpdatesView::declineButton() const {
    return findChild<StyledButton*>(declineName);
}

void EventUpdatesView::render() {
    const auto& updates = viewModel_->allUpdates();
    const auto count = static_cast<qsizetype>(updates.size());
    if (title_)
        title_->setText(localized(QStringLiteral("event_detail_insights_title")) +
                        QStringLiteral(" (%1)").arg(count));
    QLayoutItem* item;
    // takeAt hands over the layout item but not its widget, so the two are disposed of separately.
    while ((item = rows_->takeAt(0)) != nullptr) {
        // A reply button may be the one whose click led here: gone from view now, deleted later.
        if (auto* old = item->widget()) {
            old->hide();
            // Detached at once, because findChild would otherwise still return the old buttons and
            // texts until the deferred deletion runs.
            old->setParent(nullptr);
            old->deleteLater();
        }
        delete item;
    }
    for (qsizetype i = 0; i < count; ++i) {
        // With five insights and the list collapsed, rows 0, 1 and 2 are built and the loop ends
        // at i = 3.
        if (i >= shownRows && !expanded_)
            break;
        const auto& type = updates[static_cast<std::size_t>(i)].type;
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setAlignment(Qt::AlignTop);
        auto* emoji = textLabel(withoutVariationSelectors(type.emoji()), Typography::caption(),
                                NamedColor::textPrimary);
        emoji->setObjectName(QStringLiteral("insightEmoji"));
        emoji->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        line->addWidget(emoji, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        auto* text = textLabel(type.localizedText(), Typography::caption(), NamedColor::textPrimary);
        text->setObjectName(QStringLiteral("insightText"));
        text->setWordWrap(true);
        texts->addWidget(text);
        if (isReminder_ && type.kind == EventChangeType::Kind::eventNotRespondedYet)
            texts->addWidget(replyRow(acceptCTA_, declineCTA_));
        // The stretch gives the text column all the width left beside the fixed-size emoji, and
        // the text wraps within it.
        line->addLayout(texts, 1);
        rows_->addWidget(row);
        // Shown now, not on the next turn, so the size that follows this render counts it.
        row->show();
        // Dividers appear only in the collapsed list, and not after its last row: five insights
        // get them after rows 0 and 1, two insights only after row 0.
        if (i != count - 1 && !expanded_ && i != shownRows - 1) {
            auto* indented = new QWidget;
            auto* indent = new QHBoxLayout(indented);
            indent->setContentsMargins(18, 0, 0, 0);
            indent->addWidget(divider(NamedColor::strokeTertiary));
            rows_->addWidget(indented);
            indented->show();
        }
    }
    // With three insights or fewer there is nothing to unfold, so the button hides, even if the
    // list was expanded earlier.
    viewMore_->setVisible(count > shownRows);
    viewMore_->setText(
        expanded_ ? localized(QStringLiteral("menu_daily_view_event_updates_view_less"))
                  : localizedWithCount(QStringLiteral("menu_daily_view_event_updates_view_more"), count));
    // One image serves both states, turned a quarter clockwise when collapsed and a quarter back
    // when expanded.
    viewMore_->setIcon(templateImage(QStringLiteral("arrowRight"), QSize(12, 12), expanded_ ? -90 : 90));
    // Emitted after the button is settled too, so a listener that measures the view sees its final
    // content.
    Q_EMIT rendered();
}

} // namespace kavri
