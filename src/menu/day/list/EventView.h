#pragma once

#include "calendar/events/AnyEvent.h"
#include "core/Constants.h"

#include <QWidget>

namespace kavri {

// One event of the day list: its time in the user's format (or the all-day or multi-day
// label), the calendar's dot, the title, the meeting service's icon and an arrow, over a
// divider; dimmed once the event has ended. A click anywhere on it is reported.
class EventView final : public QWidget {
    Q_OBJECT
public:
    EventView(int cellHeight, AnyEventPtr event, TimeFormat timeFormat, QWidget* parent = nullptr);

    // The shown event; Qt's event handler stays reachable beside it.
    using QWidget::event;
    const AnyEventPtr& event() const { return event_; }
    static int timeColumnWidth(TimeFormat format) { return format == TimeFormat::military ? 82 : 95; }
    QString timeText() const;
    // 0.3 once the event has ended, else 1.
    qreal contentOpacity() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int cellHeight_;
    AnyEventPtr event_;
    TimeFormat timeFormat_;
};

} // namespace kavri
