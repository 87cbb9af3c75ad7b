/*
 * Builds the shortcuts page: a title, then one box per shortcut with its label above a recorder.
 * The hot key service is shared by the recorders and also decides, after the rows are built,
 * whether a hint follows and whether the recorders stay enabled. A changed combination is reported
 * to analytics under the event name of its row.
 */
#include "settings/ShortcutSettingsView.h"

#include "core/Analytics.h"
#include "core/Localization.h"
#include "core/ShortcutNames.h"
#include "settings/HotKeyRecorder.h"
#include "settings/OutlineOverlay.h"
#include "settings/SettingsPageParts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kavri {

ShortcutSettingsView::ShortcutSettingsView(std::shared_ptr<HotKeyServicing> hotKeys,
                                           std::shared_ptr<ShortcutNames> names, QWidget* parent)
    : QWidget(parent) {
    auto* page = pageColumn(this, 16);
    page->addWidget(sectionTitle(QStringLiteral("settings_shortcuts_section_title"), this));

    // One row per shortcut, shown in this order. A new shortcut needs an entry here and room in
    // recorders_.
    const struct {
        const char* labelKey;
        HotKeyName name;
        const char* event;
        qreal border;
    } rows[] = {
        {"settings_shortcuts_menu", names->openMenuShortcut(), "setOpenMenuShortcut", 2},
        {"settings_shortcuts_join_next_meeting", names->joinEventShortcut(), "setJoinEventShortcut", 1},
        {"settings_shortcuts_ad_hoc_meeting", names->createMeetingShortcut(), "setCreateMeetingShortcut", 1},
        {"settings_shortcuts_start_focus_mode", names->launchFocusMode(), "setStartFocusSessionShortcut", 1},
    };
    int index = 0;
    for (const auto& row : rows) {
        auto* box = new QWidget(this);
        auto* column = pageColumn(box, 12);
        auto* label = bodyText(localized(QString::fromLatin1(row.labelKey)), box);
        label->setWordWrap(false);
        column->addWidget(label);
        const QString event = QString::fromLatin1(row.event);
        auto* recorder = new HotKeyRecorder(
            hotKeys, row.name,
            [hotKeys, name = row.name, event](const std::optional<KeyCombination>& combination) {
                logAnalyticsEvent(
                    event,
                    {{QStringLiteral("newShortcut"), combination ? hotKeys->displayText(name) : QString()},
                     {QStringLiteral("page"), QStringLiteral("shortcutsSettingsScreen")}});
            },
            box);
        recorder->setFixedSize(120, 20);
        new OutlineOverlay(recorder, NamedColor::strokeSecondary, row.border);
        column->addWidget(recorder);
        recorders_[index++] = recorder;
        page->addWidget(box);
    }
    // Where keys cannot be bound at all, the hint comes with disabled recorders. In the second
    // case the recorders stay enabled and just the hint is added; otherwise there is no hint.
    if (!hotKeys->bindsKeys()) {
        auto* hint = bodyText(localized(QStringLiteral("settings_shortcuts_cannot_bind_here")), this);
        hint->setObjectName(QStringLiteral("cannotBindHint"));
        hint->setWordWrap(true);
        page->addWidget(hint);
        // Relies on the loop above having filled every entry of recorders_.
        for (auto* recorder : recorders_)
            recorder->setEnabled(false);
    } else if (!hotKeys->recordsCombinations() && !hotKeys->canOpenSystemShortcutSettings()) {
        // The desktop keeps the keys and its settings cannot be opened from here.
        auto* hint = bodyText(localized(QStringLiteral("settings_shortcuts_desktop_keeps_keys")), this);
        hint->setObjectName(QStringLiteral("desktopShortcutsHint"));
        hint->setWordWrap(true);
        page->addWidget(hint);
    }
    // Takes up the spare height, so the rows stay together at the top.
    page->addStretch(1);
}

} // namespace kavri
