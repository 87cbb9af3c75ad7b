/*
 * Shows a list of event changes as rows of text and rebuilds them all on each setUpdates call. The
 * first unanswered invitation among them also gets reply buttons, whose clicks run the two
 * closures given at construction. The button pointers follow the current rows, so a caller must
 * fetch them again after each rebuild.
 */
#include "notifications/ReminderInsightsList.h"

#include "core/Localization.h"
#include "design/buttons/ButtonStyleModifier.h"
#include "design/buttons/StyledButton.h"
#include "design/tokens/TextStyling.h"
#include "design/tokens/Typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kavri {

ReminderInsightsList::ReminderInsightsList(std::function<void()> accept, std::function<void()> decline,
                                           QWidget* parent)
    : QWidget(parent)
    , acceptAction_(std::move(accept))
    , declineAction_(std::move(decline)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
}

void ReminderInsightsList::setUpdates(const std::vector<EventUpdate>& updates) {
    auto* column = layout();
    // takeAt passes the layout item to the caller, hence the delete below. The row itself goes by
    // deleteLater: if a reply's action leads back here, the clicked button survives until its
    // handler has returned.
    while (auto* item = column->takeAt(0)) {
        if (auto* w = item->widget())
            w->deleteLater();
        delete item;
    }
    // The old buttons go with their rows, so the pointers are cleared before the loop. The loop
    // also relies on this to tell whether buttons were already made.
    accept_ = decline_ = nullptr;
    using Kind = EventChangeType::Kind;
    for (const auto& update : updates) {
        auto* row = new QWidget(this);
        auto* line = new QVBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        auto* text =
            new QLabel(update.type.emoji() + QStringLiteral("  ") + update.type.localizedText(), row);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        styleText(text, Typography::body(), NamedColor::textPrimary);
        line->addWidget(text);
        // Only the first such update gets buttons: with two of them in the list, the second row is
        // text alone, as accept_ is already set.
        if (update.type.kind == Kind::eventNotRespondedYet && !accept_) {
            const auto style =
                ButtonStyleModifier{ButtonStyleModifier::CustomButtonType::secondary, ButtonStyleFont::minor}
                    .makeStyle();
            // The row is the parent of both buttons, so deleting the row deletes them.
            accept_ = new StyledButton(localized(QStringLiteral("event_update_accept")), style, row);
            decline_ = new StyledButton(localized(QStringLiteral("event_update_decline")), style, row);
            connect(accept_, &QAbstractButton::clicked, this, [this] {
                if (acceptAction_)
                    acceptAction_();
            });
            connect(decline_, &QAbstractButton::clicked, this, [this] {
                if (declineAction_)
                    declineAction_();
            });
            // The reply buttons under the sentence, so the sentence keeps the row's width.
            auto* replies = new QHBoxLayout;
            replies->setSpacing(6);
            replies->addWidget(accept_);
            replies->addWidget(decline_);
            replies->addStretch(1);
            line->addLayout(replies);
        }
        column->addWidget(row);
        // Rows added to a list on screen stay hidden unless shown.
        row->show();
    }
}

} // namespace kavri
