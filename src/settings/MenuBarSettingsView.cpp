/*
 * Builds the page once in the constructor and afterwards only mirrors the model: each changed()
 * leads to refresh(), which copies the model's values into the controls. User input travels the
 * other way, through signals from the check boxes and the title switch and through bindings from
 * the dropdowns. Whether a dropdown list is open is the view's own state, kept in shown_, and
 * setShown() sees to it that opening one closes the others. Several lists here are matched to the
 * model by position alone, so their order matters.
 */
#include "settings/MenuBarSettingsView.h"

#include "core/Localization.h"
#include "design/controls/CheckBox.h"
#include "design/controls/ColoredToggle.h"
#include "design/controls/DropdownView.h"
#include "settings/MenuBarSettingsViewModel.h"
#include "settings/OutlineOverlay.h"
#include "settings/SettingsPageParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kavri {

namespace {

using Setter = void (MenuBarSettingsViewModel::*)(bool);
using Getter = bool (MenuBarSettingsViewModel::*)() const;

// Ties one check box to its model property through member function pointers. The key serves both
// as the localization key of the title and as the object name of the check box.
struct FlagBox {
    const char* key;
    Getter get;
    Setter set;
};

// Column by column, top then bottom.
const std::array<FlagBox, 6> flagBoxes{{
    {"settings_menubar_show_past_events", &MenuBarSettingsViewModel::showPastEvents,
     &MenuBarSettingsViewModel::setShowPastEvents},
    {"settings_menubar_show_tomorrow_events", &MenuBarSettingsViewModel::showTomorrowEvents,
     &MenuBarSettingsViewModel::setShowTomorrowEvents},
    {"settings_menubar_show_declined_events", &MenuBarSettingsViewModel::showDeclinedEvents,
     &MenuBarSettingsViewModel::setShowDeclinedEvents},
    {"settings_menubar_show_pending_events", &MenuBarSettingsViewModel::showPendingEvents,
     &MenuBarSettingsViewModel::setShowPendingEvents},
    {"settings_menubar_show_personal_events", &MenuBarSettingsViewModel::showPersonalEvents,
     &MenuBarSettingsViewModel::setShowPersonalEvents},
    {"settings_menubar_show_all_day_events", &MenuBarSettingsViewModel::showAllDayEvents,
     &MenuBarSettingsViewModel::setShowAllDayEvents},
}};

// The dropdown reports an index, which the model looks up in
// allCases<ShowUpcomingMeetingOptions>(). These labels therefore need the same order and number as
// those cases; a swapped pair would store a different option from the one picked.
const std::array<const char*, 7> upcomingKeys{
    "preferences_appearance_status_bar_next_event_15_min",
    "preferences_appearance_status_bar_next_event_30_min",
    "preferences_appearance_status_bar_next_event_1_hour",
    "preferences_appearance_status_bar_next_event_2_hour",
    "preferences_appearance_status_bar_next_event_4_hour",
    "preferences_appearance_status_bar_next_event_always_until_midnight",
    "preferences_appearance_status_bar_next_event_always",
};

QStringList upcomingItems() {
    QStringList items;
    for (const char* key : upcomingKeys)
        items << localized(QString::fromLatin1(key));
    return items;
}

QStringList lengthItems() {
    const QString characters =
        localized(QStringLiteral("settings_menubar_event_title_visibility_characters"));
    QStringList items;
    // The labels come from the same step list that the model's binding uses, so label i and value
    // i agree. The first step, 5, gives "5 " followed by the localized word.
    for (const qint64 n : MenuBarSettingsViewModel::statusbarTitleLengthSteps())
        items << QString::number(n) + QLatin1Char(' ') + characters;
    return items;
}

QStringList timeFormatItems() {
    QStringList items;
    // Iterating over the model's own options keeps the labels in step with the binding. The sample
    // time is fixed text added after the localized name.
    for (const TimeFormat format : MenuBarSettingsViewModel::timeFormatOptions())
        items << (format == TimeFormat::am_pm
                      ? localized(QStringLiteral("preferences_appearance_time_format_12_hr_time")) +
                            QStringLiteral(" 5:22 PM")
                      : localized(QStringLiteral("preferences_appearance_time_format_24_hr_time")) +
                            QStringLiteral(" 17:22"));
    return items;
}

} // namespace

MenuBarSettingsView::MenuBarSettingsView(std::unique_ptr<MenuBarSettingsViewModel> viewModel, QWidget* parent)
    : QWidget(parent)
    , viewModel_(std::move(viewModel)) {
    auto* model = viewModel_.get();
    auto* page = pageColumn(this, 12);
    const auto section = [this, page](const char* titleKey) {
        return addSection(this, page, QString::fromLatin1(titleKey));
    };
    // Creates a dropdown and enters it in dropdowns_ under its enum value, the same index that its
    // open flag has in shown_. refresh() dereferences all three entries, so each Dropdown value
    // must pass through here once before the constructor ends.
    const auto dropdown = [this](Dropdown which, QStringList items,
                                 Binding<DropdownView::ItemSelection> selection, int width) {
        auto* view = new DropdownView(QString(), std::nullopt, std::move(items), nullptr, nullptr,
                                      std::move(selection),
                                      Binding<bool>([this, which] { return shown_[which]; },
                                                    [this, which](const bool& v) { setShown(which, v); }),
                                      NamedColor::backgroundPrimary, this);
        view->setFixedWidth(width);
        dropdowns_[which] = view;
        return view;
    };

    auto* events = section("settings_menubar_event_display_preference_section_title");
    auto* columns = new QHBoxLayout;
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    for (int column = 0; column < 3; ++column) {
        auto* stack = new QVBoxLayout;
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        for (int row = 0; row < 2; ++row) {
            // Flags run down each column: column 1, row 0 gives 2, the declined events, and column
            // 2, row 1 gives 5, the all-day events. This must fit the order of flagBoxes, because
            // checkBoxes_ and refresh() use the same index.
            const int flag = column * 2 + row;
            const FlagBox& box = flagBoxes[flag];
            auto* check = new CheckBox(NamedColor::brandGreen, localized(QString::fromLatin1(box.key)), this);
            check->setObjectName(QString::fromLatin1(box.key));
            // Short titles: one line each, the columns make room.
            check->titleLabel()->setWordWrap(false);
            // The starting value is set before the signal is connected, so that filling the page
            // does not call the model's setter.
            check->setSelected((model->*box.get)());
            // The model is the context object, so Qt drops the connection when the model is
            // destroyed. The setter pointer is copied into the lambda, which then needs no
            // reference to the loop variable.
            connect(check, &CheckBox::selectedChanged, model,
                    [model, set = box.set](bool selected) { (model->*set)(selected); });
            checkBoxes_[flag] = check;
            // The gap goes in ahead of the second box, so it separates the two rows and adds
            // nothing below them.
            if (row == 1)
                stack->addSpacing(16);
            stack->addWidget(check, 0, Qt::AlignLeft);
        }
        columns->addLayout(stack);
        columns->addStretch(1);
    }
    events->addLayout(columns);
    flagsError_ = saveErrorLabel(this);
    events->addWidget(flagsError_);
    page->addWidget(divider(this));

    auto* upcoming = section("settings_menubar_upcoming_event_visibility_section_title");
    auto* upcomingDropdown =
        dropdown(upcomingMeetings, upcomingItems(), model->upcomingMeetingSelection(), 250);
    new OutlineOverlay(upcomingDropdown, NamedColor::strokeSecondary, 1);
    upcoming->addWidget(upcomingDropdown);
    page->addWidget(divider(this));

    auto* title = section("settings_menubar_event_title_visibility_section_title");
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(0);
    auto switchRowParts = switchRow(QStringLiteral("settings_menubar_event_title_visibility_title"),
                                    model->showEventTitle(), this);
    titleSwitch_ = switchRowParts.toggle;
    connect(titleSwitch_, &ColoredToggle::clicked, model, [model](bool on) { model->setShowEventTitle(on); });
    titleRow->addWidget(switchRowParts.row, 0, Qt::AlignVCenter);
    titleRow->addSpacing(8);
    // The label and the length dropdown share this widget so that refresh() can hide them together
    // when the title is switched off.
    lengthRow_ = new QWidget(this);
    auto* length = new QHBoxLayout(lengthRow_);
    length->setContentsMargins(0, 0, 0, 0);
    length->setSpacing(8);
    length->addWidget(
        bodyText(localized(QStringLiteral("settings_menubar_event_title_visibility_up_to")), lengthRow_));
    length->addWidget(dropdown(statusBarLength, lengthItems(), model->statusbarTitleLengthSelection(), 140));
    // Hidden, the row keeps its place, so the switch does not move.
    auto policy = lengthRow_->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    lengthRow_->setSizePolicy(policy);
    titleRow->addWidget(lengthRow_, 0, Qt::AlignVCenter);
    titleRow->addStretch(1);
    title->addLayout(titleRow);
    page->addWidget(divider(this));

    auto* time = section("settings_menubar_time_format_section_title");
    auto* timeDropdown = dropdown(timeFormat, timeFormatItems(), model->timeFormatSelection(), 180);
    new OutlineOverlay(timeDropdown, NamedColor::strokeSecondary, 1);
    time->addWidget(timeDropdown);
    page->addStretch(1);

    // These two steps come last because refresh() uses every control made above. The direct call
    // brings in the state the model already has, for which no signal will arrive.
    connect(model, &MenuBarSettingsViewModel::changed, this, &MenuBarSettingsView::refresh);
    refresh();
}

// Defined here, where the view model's type is complete, because the unique_ptr needs that to
// delete it; the header only forward-declares the type.
MenuBarSettingsView::~MenuBarSettingsView() = default;

void MenuBarSettingsView::refresh() {
    const auto* model = viewModel_.get();
    for (int flag = 0; flag < 6; ++flag) {
        // Without the blocker, setSelected() could emit selectedChanged and send the mirrored
        // value back into the model's setter as if the user had clicked.
        const QSignalBlocker block(checkBoxes_[flag]);
        checkBoxes_[flag]->setSelected((model->*flagBoxes[flag].get)());
    }
    showSaveError(flagsError_, model->saveError());
    // The switch is touched only when it disagrees with the model, so a click that already moved
    // it is not applied again.
    if (titleSwitch_->isChecked() != model->showEventTitle())
        titleSwitch_->setChecked(model->showEventTitle());
    lengthRow_->setVisible(model->showEventTitle());
    // A hidden row must not keep its list marked as open, or the list would count as open when the
    // title is switched on again.
    if (!model->showEventTitle())
        shown_[statusBarLength] = false;
    // This comes after the flag above is cleared, so the bindings already give the new open state.
    for (auto* view : dropdowns_)
        view->refresh();
}

// Called through the dropdown's binding when its list opens or closes. Closing only clears its own
// flag. If the upcoming list is open and the time format list opens, the upcoming flag becomes
// false and that dropdown is refreshed.
void MenuBarSettingsView::setShown(Dropdown which, bool shown) {
    shown_[which] = shown;
    if (!shown)
        return;
    // One open list at a time.
    for (int other = 0; other < 3; ++other) {
        if (other != which && shown_[other]) {
            // The flag is cleared before the refresh, because the dropdown's binding reads it from
            // here.
            shown_[other] = false;
            dropdowns_[other]->refresh();
        }
    }
}

} // namespace kavri
