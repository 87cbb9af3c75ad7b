#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QVBoxLayout;

namespace kavri {

class DropdownView;
class FocusCalendarBlockerViewModel;

// The picker of the calendar that receives focus blocker events, over the shared blocker model.
// Picking a calendar logs "setFocusCalendar"; clearing logs nothing.
class FocusCalendarBlockerView final : public QWidget {
    Q_OBJECT
public:
    explicit FocusCalendarBlockerView(std::shared_ptr<FocusCalendarBlockerViewModel> viewModel,
                                      QWidget* parent = nullptr);
    ~FocusCalendarBlockerView() override;

    FocusCalendarBlockerViewModel& viewModel() const { return *viewModel_; }
    DropdownView* dropdown() const { return dropdown_; }
    bool dropdownIsShown() const { return dropdownIsShown_; }
    QLabel* saveError() const { return saveError_; }

private:
    void refresh();
    void rebuildDropdown();

    std::shared_ptr<FocusCalendarBlockerViewModel> viewModel_;
    QVBoxLayout* column_;
    DropdownView* dropdown_ = nullptr;
    std::vector<QString> shownTitles_;
    QLabel* saveError_;
    bool dropdownIsShown_ = false;
};

} // namespace kavri
