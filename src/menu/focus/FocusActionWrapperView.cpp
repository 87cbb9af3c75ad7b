/*
 * Holds at most one focus card and swaps it when another is called for. setViewType() asks
 * sameFocusCard() whether the present card still fits; if not, it deletes the card and has the
 * factory for the new kind make the next.
 */
#include "menu/focus/FocusActionWrapperView.h"

#include "calendar/events/AnyEvent.h"

#include <QVBoxLayout>

namespace kavri {

bool sameFocusCard(const FocusActionViewType& a, const FocusActionViewType& b) {
    using Kind = FocusActionViewType::Kind;
    if (a.kind() != b.kind())
        return false;
    if (a.kind() != Kind::suggestForEvent)
        return true;
    // With an event missing on either side, the two match only if both are missing.
    if (!a.event() || !b.event())
        return a.event() == b.event();
    return a.event()->identifier() == b.event()->identifier();
}

FocusActionWrapperView::FocusActionWrapperView(Factories factories, QWidget* parent)
    : QWidget(parent)
    , factories_(std::move(factories)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

QColor FocusActionWrapperView::stripColor(const FocusActionViewType& viewType) {
    return viewType.event() ? viewType.event()->calendarColor() : QColor(Qt::transparent);
}

void FocusActionWrapperView::setViewType(const FocusActionViewType& viewType) {
    // A card that fits is kept with its state, such as a half-typed goal. Without a card the
    // factory is asked again, even for the same type.
    if (viewType_ && card_ && sameFocusCard(*viewType_, viewType))
        return;
    viewType_ = viewType;
    delete card_;
    card_ = nullptr;
    using Kind = FocusActionViewType::Kind;
    switch (viewType.kind()) {
    case Kind::focusEvent:
        card_ = factories_.focusEvent(stripColor(viewType));
        break;
    case Kind::justEnded:
        card_ = factories_.justEnded();
        break;
    case Kind::suggestForEvent:
        // An empty suggestion factory leaves the wrapper without a card.
        if (factories_.suggestForEvent)
            card_ = factories_.suggestForEvent(viewType.event());
        break;
    case Kind::suggestDaily:
        if (factories_.suggestDaily)
            card_ = factories_.suggestDaily();
        break;
    }
    if (card_)
        layout()->addWidget(card_);
}

} // namespace kavri
