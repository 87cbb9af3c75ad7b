#pragma once

// The insights box of the meeting reminder: the number of insights with a see-details link,
// and the scrolling list below, at most 120 points high. Nothing at all without insights.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QScrollArea;

namespace kavri {

class EventReminderUpdatesViewModel;
class EventUpdatesView;
class MenuStateObservable;
class StyledButton;

class EventReminderUpdatesView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int maximumListHeight = 120;

    struct Dependencies {
        std::shared_ptr<EventReminderUpdatesViewModel> viewModel;
        // Opens the menu popover.
        std::function<void()> showMenu;
        std::shared_ptr<MenuStateObservable> menuStateObserver;
        std::function<void(const QString& event)> logEvent;
    };

    explicit EventReminderUpdatesView(Dependencies dependencies, QWidget* parent = nullptr);

    QLabel* countLabel() const { return count_; }
    StyledButton* seeDetailsButton() const { return seeDetails_; }
    QScrollArea* listArea() const { return scroll_; }
    // The insights block in its reminder form.
    EventUpdatesView* list() const { return list_; }
    void seeDetails();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void fitList();

    Dependencies d_;
    QWidget* box_;
    QLabel* count_;
    StyledButton* seeDetails_;
    QScrollArea* scroll_;
    EventUpdatesView* list_;
};

} // namespace kavri
