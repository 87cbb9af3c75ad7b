#pragma once

#include "calendar/events/TimelineItem.h"
#include "menu/day/list/DayViewModel.h"
#include "menu/shell/ChildPopover.h"
#include "platform/Container.h"

#include <QPointer>
#include <QScrollArea>

#include <memory>

class QHBoxLayout;
class QVBoxLayout;

namespace kavri {

class ActivityIndicator;
class ColorBox;
class EventView;
class HoverShortcutTooltip;
class ReflectYourDayView;
class ReflectionReminding;
class WorkDayOperating;
class StyledButton;
class TextLine;

// The day list: today's header (title, count, refresh, ad-hoc meeting), today's events and
// completed goals in time order, the reflect-on-your-day card (above today's rows at the end of a
// working day not yet reflected on, below them otherwise), tomorrow's header and events. A click
// on an event opens its detail beside the row. Kept while the menu is closed, it follows the day
// through its model and is renewed at each opening.
// Rows are made as they come near the visible part: a day of hundreds of meetings would otherwise
// hold a widget for each from the first opening.
class DayView final : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int cellHeight = 32;
    // Rows made at once: more than the menu shows.
    static constexpr int rowsPerBatch = 20;

    explicit DayView(Container& container, QWidget* parent = nullptr);
    ~DayView() override;

    const std::shared_ptr<DayViewModel>& viewModel() const { return viewModel_; }
    // Today's rows (events then completed goals) or tomorrow's, in display order.
    std::vector<TimelineItemPtr> timelineItems(bool tomorrow) const;
    // The event rows made so far, in display order.
    QList<EventView*> eventRows() const;
    // Makes every row of both sections.
    void makeAllRows();
    StyledButton* refreshButton() const { return refreshButton_; }
    TextLine* refreshFailedNote() const { return refreshFailedNote_; }
    StyledButton* adhocButton() const { return adhocButton_; }
    TextLine* todayCount() const { return todayCount_; }
    TextLine* tomorrowTitle() const { return tomorrowTitle_; }
    TextLine* tomorrowCount() const { return tomorrowCount_; }
    ChildPopover* detailPopover() const { return detailPopover_; }
    ReflectYourDayView* reflectCard() const { return reflectCard_; }
    // Whether the reflect card sits above today's rows.
    bool reflectCardAboveToday() const;

    // The ad-hoc button's hover card.
    HoverShortcutTooltip* adhocTooltip() const { return adhocTooltip_; }
    // Readies a list kept from an earlier opening to show as a new one would: at the top, no
    // refresh in progress, its goals, reflection card and the keys it names as they are now.
    void renew();

    void refreshClicked();
    // The refresh of the day's button and its key, also offered while the list is not built.
    static void refreshUnbuilt(EventsAggregating& events);
    void adhocMeetingClicked();
    void reflectionEntryTapped();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makeHeader(bool tomorrow);
    void renderSection(bool tomorrow);
    void renderHeader(bool tomorrow, std::size_t rows);
    void renderAdhocTooltip();
    void addRow(ColorBox* box, const TimelineItemPtr& item, int index);
    std::size_t madeRows(bool tomorrow) const;
    // Makes a section's rows not made yet, where they belong, up to (not including) `upTo`.
    void makeRows(bool tomorrow, std::size_t upTo);
    void makeRowsNearView();
    EventView* rowFor(const QString& id);
    void renderRefreshState();
    void openEventDetail(const AnyEventPtr& event);
    void followEventDetail();
    void renderReflectionCard();

    Container& container_;
    std::shared_ptr<DayViewModel> viewModel_;
    std::shared_ptr<Clock> clock_;
    std::shared_ptr<const DateConverting> dateConverter_;
    TimeFormat timeFormat_;
    QVBoxLayout* column_;
    TextLine* todayTitle_ = nullptr;
    TextLine* todayCount_ = nullptr;
    TextLine* tomorrowTitle_ = nullptr;
    TextLine* tomorrowCount_ = nullptr;
    StyledButton* refreshButton_ = nullptr;
    ActivityIndicator* spinner_ = nullptr;
    TextLine* refreshFailedNote_ = nullptr;
    StyledButton* adhocButton_ = nullptr;
    HoverShortcutTooltip* adhocTooltip_ = nullptr;
    ColorBox* todayBox_ = nullptr;
    ColorBox* tomorrowBox_ = nullptr;
    // A section's items, whose first rows are made, and the space that stands in for the rest.
    struct LaterRows {
        std::vector<TimelineItemPtr> items;
        QWidget* space = nullptr;
    };
    LaterRows laterRows_[2];
    std::shared_ptr<ReflectionReminding> reflectionReminder_;
    std::shared_ptr<const WorkDayOperating> workDayOperator_;
    ReflectYourDayView* reflectCard_ = nullptr;
    QPointer<ChildPopover> detailPopover_;
    QString detailRowId_;
    CancellableSet cancellables_;
};

} // namespace kavri
