#include "settings/FocusCalendarBlockerView.h"

#include "core/Analytics.h"
#include "core/Localization.h"
#include "design/controls/DropdownView.h"
#include "menu/focus/FocusCalendarBlockerViewModel.h"
#include "settings/SettingsPageParts.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace kavri {

FocusCalendarBlockerView::FocusCalendarBlockerView(std::shared_ptr<FocusCalendarBlockerViewModel> viewModel,
                                                   QWidget* parent)
    : QWidget(parent)
    , viewModel_(std::move(viewModel)) {
    column_ = pageColumn(this, 4);
    saveError_ = saveErrorLabel(this);
    column_->addWidget(saveError_);
    rebuildDropdown();
    connect(viewModel_.get(), &FocusCalendarBlockerViewModel::changed, this,
            &FocusCalendarBlockerView::refresh);
    refresh();
}

FocusCalendarBlockerView::~FocusCalendarBlockerView() = default;

void FocusCalendarBlockerView::rebuildDropdown() {
    // The control takes its rows when it is made: new rows make a new control.
    const auto& source = viewModel_->focusCalendarDropdownSource();
    shownTitles_ = source.titles;
    QStringList items;
    for (const auto& title : source.titles)
        items << title;
    QPointer<FocusCalendarBlockerView> self(this);
    auto* model = viewModel_.get();
    auto* dropdown = new DropdownView(
        localized(QStringLiteral("google_calendars_focus_blocker_placeholder")),
        localized(QStringLiteral("google_calendars_focus_blocker_clear_placeholder")), items,
        [] { logAnalyticsEvent(QStringLiteral("setFocusCalendar")); }, nullptr,
        Binding<DropdownView::ItemSelection>(
            [model] { return model->focusCalendarDropdownSource().selectedIndex; },
            [model](const DropdownView::ItemSelection& v) { model->choose(v); }),
        Binding<bool>([self] { return self && self->dropdownIsShown_; },
                      [self](const bool& v) {
                          if (self)
                              self->dropdownIsShown_ = v;
                      }),
        NamedColor::backgroundPrimary, this);
    dropdown->setObjectName(QStringLiteral("blockerDropdown"));
    if (dropdown_) {
        // The layout hands back the old control's item, which is ours to delete.
        delete column_->replaceWidget(dropdown_, dropdown);
        // Made later than the page, the new control would come last in the window's Tab order:
        // it takes the old one's place there too.
        QWidget::setTabOrder(dropdown_, dropdown);
        dropdown_->deleteLater();
        dropdown_->hide();
    } else {
        column_->insertWidget(0, dropdown);
    }
    dropdown_ = dropdown;
}

void FocusCalendarBlockerView::refresh() {
    if (viewModel_->focusCalendarDropdownSource().titles != shownTitles_) {
        dropdownIsShown_ = false;
        rebuildDropdown();
    }
    dropdown_->refresh();
    showSaveError(saveError_, viewModel_->saveError());
}

} // namespace kavri
