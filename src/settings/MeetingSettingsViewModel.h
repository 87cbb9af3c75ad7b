/*
 * Declares a QObject that holds a working copy of the meeting settings, read through getters and
 * changed through setters or dropdown bindings. A single changed() signal without arguments
 * announces updates, so listeners reread what they need. The custom link takes two steps:
 * setCreateMeetingServiceUrl() receives the draft, and saveCustomMeetingURL() moves the state from
 * idle to fail or success, from where it later returns to idle.
 */
#pragma once

// The meetings page's state: the browsers for links, the meeting apps, the ad-hoc meeting
// service and its custom link, each kept in its preference.

#include "core/Constants.h"
#include "design/controls/DropdownView.h"
#include "platform/Preferences.h"
#include "platform/Reactive.h"

#include <QObject>

#include <memory>
#include <vector>

namespace kavri {

class Clock;
class SettingsWindowRouting;

class MeetingSettingsViewModel final : public QObject {
    Q_OBJECT
public:
    // Saving is accepted only in idle; fail and success block it until the reset has run.
    enum class InputFieldState { idle, fail, success };
    // How long an outcome stays before the field goes back to idle.
    static constexpr std::chrono::milliseconds outcomeDuration{2000};

    MeetingSettingsViewModel(std::shared_ptr<SettingsWindowRouting> settingsRouter,
                             std::shared_ptr<Clock> clock, QObject* parent = nullptr);

    const Browser& defaultBrowser() const { return defaultBrowser_; }
    const Browser& meetBrowser() const { return meetBrowser_; }
    bool useAppForZoomLinks() const { return useAppForZoomLinks_; }
    bool useAppForTeamsLinks() const { return useAppForTeamsLinks_; }
    CreateMeetingServices createMeetingService() const { return createMeetingService_; }
    // This may be an unsaved draft, so it can differ from the stored preference.
    const QString& createMeetingServiceUrl() const { return createMeetingServiceUrl_; }
    InputFieldState customMeetingURLState() const { return customMeetingURLState_; }
    const std::vector<Browser>& allBrowsers() const { return allBrowsers_; }

    void setUseAppForZoomLinks(bool value);
    void setUseAppForTeamsLinks(bool value);
    void setCreateMeetingServiceUrl(const QString& text);

    Binding<DropdownView::ItemSelection> defaultBrowserSelection();
    Binding<DropdownView::ItemSelection> meetBrowserSelection();
    Binding<DropdownView::ItemSelection> createMeetingServiceSelection();

    void saveCustomMeetingURL();
    void adjustSlackSettings();

Q_SIGNALS:
    void changed();

private:
    // The field and the key must name the same setting, since a pick writes to both.
    Binding<DropdownView::ItemSelection> browserSelection(Browser MeetingSettingsViewModel::*field,
                                                          const PreferenceKey<Browser>& key, QString event);
    void setCreateMeetingService(CreateMeetingServices service);
    void setState(InputFieldState state);
    void resetCustomURLStateLater();

    std::shared_ptr<SettingsWindowRouting> settingsRouter_;
    std::shared_ptr<Clock> clock_;
    Browser defaultBrowser_;
    Browser meetBrowser_;
    bool useAppForZoomLinks_;
    bool useAppForTeamsLinks_;
    CreateMeetingServices createMeetingService_;
    QString createMeetingServiceUrl_;
    InputFieldState customMeetingURLState_ = InputFieldState::idle;
    // Read once at construction. Dropdown indexes are positions in this list, so its order has to
    // match the items a view shows.
    std::vector<Browser> allBrowsers_;
    // Holds the scheduled return to idle, and is assigned anew for each outcome.
    AnyCancellable reset_;
};

// An ad-hoc meeting link the launcher can open: http or https with a host, strictly parsed.
bool isAcceptableMeetingLink(const QString& text);

} // namespace kavri
