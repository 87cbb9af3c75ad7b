/*
 * Checks which hint the shortcuts page shows depending on what the hot-key service can do. The
 * first test gives the page a stub that decides only two answers and looks for the label by its
 * object name. The second uses the real HotKeyService over a grabber that can bind nothing, and
 * also tries to record a combination. Both first install an empty in-memory preference store,
 * which is process-wide.
 */
#include "core/ShortcutNames.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "platform/hotkeys/HotKeyService.h"
#include "settings/HotKeyRecorder.h"
#include "settings/ShortcutSettingsView.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace kavri;

namespace {

// Hot keys whose road decides only whether the page records them and whether the desktop's
// settings open.
class RoadOnlyHotKeys final : public HotKeyServicing {
public:
    RoadOnlyHotKeys(bool records, bool canOpen)
        : records_(records)
        , canOpen_(canOpen) {}

    HotKeyName createName(const QString& text, const std::optional<KeyCombination>& combination) override {
        return {text, combination};
    }
    void enable(const std::vector<HotKeyName>&) override {}
    void reset(const std::vector<HotKeyName>&) override {}
    void onKeyUp(const HotKeyName&, std::function<void()>) override {}
    // No name ever has a combination and status() stays unset, so the page's hints can differ only
    // through the two flags.
    std::optional<KeyCombination> shortcut(const HotKeyName&) const override { return std::nullopt; }
    void setShortcut(const HotKeyName&, const std::optional<KeyCombination>&) override {}
    QString displayText(const HotKeyName&) const override { return {}; }
    HotKeyStatus status(const HotKeyName&) const override { return HotKeyStatus::unset; }
    bool recordsCombinations() const override { return records_; }
    bool canOpenSystemShortcutSettings() const override { return canOpen_; }

private:
    bool records_, canOpen_;
};

// Walks the table with a new service and page for each row, so no widget is left over from the row
// before.
TEST(ShortcutsPageHintTest, SaysWhereToChangeTheKeysOnlyWhereTheDesktopKeepsThemAndCannotBeOpened) {
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    const struct {
        bool records, canOpen, hint;
    } cases[] = {
        {true, false, false}, // recorded here (X11)
        {false, true, false}, // a click opens the desktop's settings (Plasma, GNOME)
        {false, false, true}, // the desktop keeps the keys and we cannot open its settings
    };
    for (const auto& c : cases) {
        auto hotKeys = std::make_shared<RoadOnlyHotKeys>(c.records, c.canOpen);
        ShortcutSettingsView page(hotKeys, std::make_shared<ShortcutNames>(hotKeys));
        // Finds nothing when the label was never created. A label that exists but is hidden would
        // still be found and fail the rows that expect none.
        auto* hint = page.findChild<QLabel*>("desktopShortcutsHint");
        EXPECT_EQ(hint != nullptr, c.hint) << c.records << c.canOpen;
        if (hint) {
            EXPECT_FALSE(hint->text().startsWith('$')) << hint->text().toStdString();
        }
        // Having no hint of the first kind must not bring up the other one: in these three cases
        // keys can be bound somewhere.
        EXPECT_EQ(page.findChild<QLabel*>("cannotBindHint"), nullptr);
    }
}

// No X11 display and no portal: a recorded key would be held by nothing.
TEST(ShortcutsPageHintTest, WhereNoKeysCanBeBoundThePageSaysSoAndRecordsNothing) {
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    auto hotKeys = std::make_shared<HotKeyService>(makeUnavailableKeyGrabber());
    auto names = std::make_shared<ShortcutNames>(hotKeys);
    ShortcutSettingsView page(hotKeys, names);
    auto* hint = page.findChild<QLabel*>("cannotBindHint");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->text().contains("cannot be bound")) << hint->text().toStdString();
    EXPECT_EQ(page.findChild<QLabel*>("desktopShortcutsHint"), nullptr);

    page.show();
    HotKeyRecorder* recorder = page.recorder(2);
    // Recording is attempted both by a click and by a direct call, so the refusal has to hold for
    // the recorder itself and not only for its mouse handling.
    QTest::mouseClick(recorder, Qt::LeftButton);
    recorder->startRecording();
    EXPECT_EQ(recorder->state(), HotKeyRecorder::State::idle);
    // A full combination typed at the idle recorder must not end up as a stored shortcut either.
    QTest::keyClick(recorder, Qt::Key_K, Qt::AltModifier | Qt::ControlModifier);
    EXPECT_EQ(hotKeys->shortcut(names->createMeetingShortcut()), std::nullopt);
}

} // namespace
