/*
 * Builds the notifications page as one column of titled sections and keeps it in step with its
 * view model. A switch click calls a setter on the model, and the model's changed() signal leads
 * back to refresh(), which updates the dropdowns, the save error and the permission tip. The
 * dropdowns read and write their selection through bindings made by the model, while their open
 * state lives in two bools here, so that opening one closes the other. refresh() uses the widgets
 * without null checks, so it may run only once the constructor has made them.
 */
#include "settings/NotificationSettingsView.h"

#include "core/Analytics.h"
#include "core/Localization.h"
#include "design/buttons/StyledButton.h"
#include "design/buttons/TertiaryButtonStyle.h"
#include "design/controls/ColoredToggle.h"
#include "design/controls/ControlActiveStateObserver.h"
#include "design/controls/DropdownView.h"
#include "design/drawing/VectorImage.h"
#include "design/tokens/NamedColor.h"
#include "design/tokens/TextStyling.h"
#include "settings/NotificationSettingsViewModel.h"
#include "settings/SettingsPageParts.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kavri {

namespace {

constexpr int dropdownWidth = 170;

// The permission tip's picture, fitted to its width and outlined by a thin rounded frame.
class TipPicture final : public QWidget {
public:
    explicit TipPicture(QWidget* parent)
        : QWidget(parent)
        , image_(QStringLiteral("notificationsWalkthrough")) {
        setObjectName(QStringLiteral("permissionTipImage"));
        QSize size = image_.defaultSize().toSize();
        // Only a picture that is too wide is scaled, in proportion: 800x300 becomes 400x150. The
        // height bound is the picture's own height, so the width is what limits it.
        if (size.width() > maximumWidth)
            size.scale(maximumWidth, size.height(), Qt::KeepAspectRatio);
        // One extra pixel on each side for the frame: a 400x150 picture gives a 402x152 widget,
        // and paintEvent() insets the picture by that same pixel.
        setFixedSize(size + QSize(2, 2));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        image_.render(painter, QRectF(rect()).adjusted(1, 1, -1, -1));
        painter.setPen(QPen(namedColor(NamedColor::strokeSecondary, this), 1));
        painter.setBrush(Qt::NoBrush);
        // A pen of width 1 is centred on its path, so the half-pixel inset puts the line exactly
        // on the outermost row of pixels.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }

private:
    static constexpr int maximumWidth = 400;
    VectorImage image_;
};

// Keeps the order of the keys, which matters to the dropdowns: they report a choice by its index.
QStringList localizedAll(std::initializer_list<const char*> keys) {
    QStringList out;
    for (const char* key : keys)
        out << localized(QString::fromLatin1(key));
    return out;
}

} // namespace

// The view model must not be null: it is read at once, and again in each refresh(). The page owns
// it.
NotificationSettingsView::NotificationSettingsView(std::unique_ptr<NotificationSettingsViewModel> viewModel,
                                                   std::function<void()> openDesktopSettings, QWidget* parent)
    : QWidget(parent)
    , viewModel_(std::move(viewModel)) {
    auto* model = viewModel_.get();
    auto* page = pageColumn(this, 16);

    const auto section = [this, page](const char* titleKey) {
        return addSection(this, page, QString::fromLatin1(titleKey));
    };
    // `setter` is a pointer to a view model member that takes the new bool. With the model as the
    // connection's context, the connection ends when the model is destroyed.
    const auto addSwitch = [this, model](QVBoxLayout* layout, const char* key, bool on, auto setter) {
        auto row = switchRow(QString::fromLatin1(key), on, this);
        connect(row.toggle, &ColoredToggle::clicked, model,
                [model, setter](bool value) { (model->*setter)(value); });
        layout->addWidget(row.row);
        return row.toggle;
    };

    auto* meetings = section("settings_notifications_notification_timing_section_title");
    addSwitch(meetings, "settings_notifications_send_notification_title", model->eventNotificationsEnabled(),
              &NotificationSettingsViewModel::setEventNotificationsEnabled);
    // The labels must stand in the order of allCases<JoinEventNotificationTime>(), because the
    // model's binding turns the chosen index straight into that case. The second binding routes
    // opening and closing through setMeetingDropdownIsShown().
    meetingDropdown_ =
        new DropdownView(QString(), std::nullopt,
                         localizedAll({"settings_notifications_send_notification_directly",
                                       "settings_notifications_send_notification_one_minute_value",
                                       "settings_notifications_send_notification_three_minute_value",
                                       "settings_notifications_send_notification_five_minute_value"}),
                         nullptr, nullptr, model->eventNotificationTimingSelection(),
                         Binding<bool>([this] { return meetingDropdownIsShown_; },
                                       [this](const bool& v) { setMeetingDropdownIsShown(v); }),
                         NamedColor::backgroundPrimary, this);
    meetingDropdown_->setFixedWidth(dropdownWidth);
    meetings->addWidget(meetingDropdown_);
    leadTimeError_ = saveErrorLabel(this);
    meetings->addWidget(leadTimeError_);
    addSwitch(meetings, "settings_notifications_send_reflection_notification_title",
              model->reflectionNotificationEnabled(),
              &NotificationSettingsViewModel::setReflectionNotificationEnabled);
    addSwitch(meetings, "settings_notifications_send_goal_notification_title",
              model->goalSettingNotificationEnabled(),
              &NotificationSettingsViewModel::setGoalSettingNotificationEnabled);
    page->addWidget(divider(this));

    auto* sound = section("settings_notifications_sound_settings_title");
    addSwitch(sound, "settings_notifications_play_sound", model->playSoundForNotificationsEnabled(),
              &NotificationSettingsViewModel::setPlaySoundForNotificationsEnabled);
    // The same rule as for the lead times: the labels follow the order of
    // allCases<NotificationSoundOptions>().
    soundDropdown_ = new DropdownView(
        localized(QStringLiteral("settings_notifications_select_sound")), std::nullopt,
        localizedAll({"notification_sound_string", "notification_sound_blip", "notification_sound_bell"}),
        nullptr, nullptr, model->soundSelection(),
        Binding<bool>([this] { return soundDropdownIsShown_; },
                      [this](const bool& v) { setSoundDropdownIsShown(v); }),
        NamedColor::backgroundPrimary, this);
    soundDropdown_->setFixedWidth(dropdownWidth);
    sound->addWidget(soundDropdown_);
    page->addWidget(divider(this));

    auto* desktop = section("settings_notifications_mac_notification_title");
    addSwitch(desktop, "settings_notifications_send_notification_start_focus_break",
              model->showFocusNotifications(), &NotificationSettingsViewModel::setShowFocusNotifications);

    tip_ = new QWidget(this);
    auto* tip = pageColumn(tip_, 12);
    auto* tipText = new QLabel(localized(QStringLiteral("settings_notifications_disabled_tip")), tip_);
    styleText(tipText, Typography::caption(), NamedColor::textSecondary);
    tipText->setWordWrap(true);
    tip->addWidget(tipText);
    // An empty std::function tests false, so the tip then has only its text and picture.
    if (openDesktopSettings) {
        auto* link =
            new StyledButton(localized(QStringLiteral("onboarding_notifications_walkthrough_open_settings")),
                             std::make_shared<TertiaryButtonStyle>(
                                 ButtonStyleFont::minor, NamedColor::textLink, false, false, QMargins()),
                             tip_);
        link->setObjectName(QStringLiteral("openSettings"));
        // The lambda holds its own copy of `openDesktopSettings`, since the parameter is gone by
        // the time of a click.
        connect(link, &StyledButton::clicked, model, [model, openDesktopSettings] {
            logAnalyticsEvent(QStringLiteral("openSystemPreferencesClicked"));
            model->requestAuthorization();
            openDesktopSettings();
        });
        tip->addWidget(link, 0, Qt::AlignLeft);
    }
    tip->addWidget(new TipPicture(tip_), 0, Qt::AlignLeft);
    // Hidden keeps its place, so nothing moves when the tip comes and goes.
    auto policy = tip_->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    tip_->setSizePolicy(policy);
    page->addWidget(tip_);
    page->addStretch(1);

    // The check answers later through changed(), and so through refresh(), which shows or hides
    // the tip.
    new ControlActiveStateObserver(
        this, [model] { model->checkNotificationPermission(); }, nullptr, nullptr);
    connect(model, &NotificationSettingsViewModel::changed, this, &NotificationSettingsView::refresh);
    // changed() reports later changes only, so the first state has to be applied by hand.
    refresh();
}

// The header only forward-declares the view model, and unique_ptr needs the complete type to
// delete it, so the destructor is defined here.
NotificationSettingsView::~NotificationSettingsView() = default;

// Safe to repeat: it derives everything from the model's present values, whichever of them
// changed.
void NotificationSettingsView::refresh() {
    const auto* model = viewModel_.get();
    meetingDropdown_->setVisible(model->eventNotificationsEnabled());
    soundDropdown_->setVisible(model->playSoundForNotificationsEnabled());
    // A dropdown hidden while open is also marked closed, or it would come back open when its
    // switch is turned on again. The flags are cleared before the refresh() calls below, so the
    // dropdowns read the new state.
    if (!model->eventNotificationsEnabled())
        meetingDropdownIsShown_ = false;
    if (!model->playSoundForNotificationsEnabled())
        soundDropdownIsShown_ = false;
    // Also brings the shown choice back after a lead time failed to save and the model replaced
    // it.
    meetingDropdown_->refresh();
    soundDropdown_->refresh();
    showSaveError(leadTimeError_, model->saveError());
    // The model starts with notifications taken as enabled, so the tip stays hidden until an
    // answer says otherwise.
    tip_->setVisible(!model->userNotificationsEnabled());
}

// Called through the dropdown's binding. Only the other dropdown needs a refresh, as this one made
// the change itself: if the sound list is open and the meeting list opens, the sound flag goes
// false and that list rereads it. Closing leaves the other alone.
void NotificationSettingsView::setMeetingDropdownIsShown(bool shown) {
    meetingDropdownIsShown_ = shown;
    if (shown && soundDropdownIsShown_) {
        soundDropdownIsShown_ = false;
        soundDropdown_->refresh();
    }
}

// Mirror of setMeetingDropdownIsShown(). Each clears the other's flag directly, not through its
// setter.
void NotificationSettingsView::setSoundDropdownIsShown(bool shown) {
    soundDropdownIsShown_ = shown;
    if (shown && meetingDropdownIsShown_) {
        meetingDropdownIsShown_ = false;
        meetingDropdown_->refresh();
    }
}

} // namespace kavri
