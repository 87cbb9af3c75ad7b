#pragma once

#include "menu/focus/FocusPanelLinks.h"
#include "menu/focus/IntegrationStatusReading.h"
#include "menu/focus/MenuFocusViewModel.h"

#include <QLocale>
#include <QWidget>

class QLabel;

#include <utility>
#include <vector>

namespace kavri {

// The calendar conflict warning: an icon, a title and a description of at most four lines.
class FocusWarning final : public QWidget {
    Q_OBJECT
public:
    FocusWarning(const QString& title, const QString& description, QWidget* parent = nullptr);
};

// What a break is for the chosen length, with a link to the focus settings.
class FocusBreakToolTip final : public QWidget {
    Q_OBJECT
public:
    FocusBreakToolTip(SettingsPageOpener openSettings, QWidget* parent = nullptr);
    void setSelectedCycle(SelectedCycle cycle);
    // The description for a choice, from the stored plan (not a split made for one session).
    static QString descriptionText(SelectedCycle cycle, const QLocale& locale = QLocale());
    // Whether the settings link shows for a choice.
    static bool showsSettingsLink(SelectedCycle cycle) { return cycle != SelectedCycle::untilNextMeeting; }

private:
    QLabel* description_;
    QWidget* link_;
};

// The rows of the running card's error tool-tip, top to bottom.
struct FocusErrorRow {
    enum class Kind { slack, google, divider, conflict };
    Kind kind;
    QString title;
    QString message;
    QString linkText;
    SettingsElement page = SettingsElement::focus;
    bool operator==(const FocusErrorRow&) const = default;
};
std::vector<FocusErrorRow> focusErrorRows(const IntegrationStatusReading& integrations,
                                          const std::pair<QString, QString>& meetingConflict,
                                          bool noMeetingConflict);

// The list of integration failures and the meeting conflict around the running session.
class FocusErrorToolTip final : public QWidget {
    Q_OBJECT
public:
    FocusErrorToolTip(const IntegrationStatusReading& integrations,
                      const std::pair<QString, QString>& meetingConflict, bool noMeetingConflict,
                      SettingsPageOpener openSettings, QWidget* parent = nullptr);
};

} // namespace kavri
