#pragma once

#include "calendar/events/AnyEvent.h"
#include "core/Constants.h"
#include "design/buttons/StyledButton.h"
#include "design/drawing/LaidOutLine.h"

namespace kavri {

// One event of the day list: its time in the user's format (or the all-day or multi-day
// label), the calendar's dot, the title, the meeting service's icon and an arrow, over a
// divider; dimmed once the event has ended. A button drawn as a row: a click anywhere on it, or
// Return or Space once the user has tabbed to it, is reported as `clicked`.
class EventView final : public StyledButton {
    Q_OBJECT
public:
    EventView(int cellHeight, AnyEventPtr event, TimeFormat timeFormat, QWidget* parent = nullptr);

    // The shown event; Qt's event handler stays reachable beside it.
    using StyledButton::event;
    const AnyEventPtr& event() const { return event_; }
    static int timeColumnWidth(TimeFormat format) { return format == TimeFormat::military ? 82 : 95; }
    QString timeText() const;
    // 0.3 once the event has ended, else 1.
    qreal contentOpacity() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The top of a line of this font centred in the row.
    qreal centredTop(const QFont& font) const;

    int cellHeight_;
    AnyEventPtr event_;
    TimeFormat timeFormat_;
    // The texts as last drawn, laid out once while they hold.
    LaidOutLine timeLine_;
    LaidOutLine titleLine_;
};

} // namespace kavri
