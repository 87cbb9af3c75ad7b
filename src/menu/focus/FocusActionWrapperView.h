#pragma once

#include "calendar/contracts/FocusActionViewType.h"

#include <QWidget>

#include <functional>

namespace kavri {

// Two focus cards are the same card: a running session whatever its event, a suggestion for
// the same event (by identifier), or the same case without a payload.
bool sameFocusCard(const FocusActionViewType& a, const FocusActionViewType& b);

// The focus card for a kind: the running session with its calendar's colour, the celebration of
// a finished one, or (once they exist) the suggestions. Each card is made by a factory the
// composition root supplies, so the models come from the container at every build.
class FocusActionWrapperView final : public QWidget {
    Q_OBJECT
public:
    struct Factories {
        std::function<QWidget*(const QColor& calendarBlockerEventColor)> focusEvent;
        std::function<QWidget*()> justEnded;
        std::function<QWidget*(const AnyEventPtr& event)> suggestForEvent; // may be empty
        std::function<QWidget*()> suggestDaily;                            // may be empty
    };

    FocusActionWrapperView(Factories factories, QWidget* parent = nullptr);
    // Builds the card for `viewType` unless the same card shows already.
    void setViewType(const FocusActionViewType& viewType);
    QWidget* card() const { return card_; }
    // The colour strip's colour for a running-session card: the event's calendar, else clear.
    static QColor stripColor(const FocusActionViewType& viewType);

private:
    Factories factories_;
    std::optional<FocusActionViewType> viewType_;
    QWidget* card_ = nullptr;
};

} // namespace kavri
