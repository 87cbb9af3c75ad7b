// The settings window by keys alone: keys go to the window as the desktop sends them, through
// Qt's shortcut map and focus chain. With KAVRI_SCREENSHOT_DIR set, pictures of the side menu and
// of a recorder holding the keyboard are written there.

#include "SettingsPagesKit.h"

#include "core/ShortcutNames.h"
#include "design/buttons/StyledButton.h"
#include "design/controls/FocusRing.h"
#include "platform/hotkeys/HotKeyService.h"
#include "platform/hotkeys/HotKeyStorage.h"
#include "platform/hotkeys/KeyCodes.h"
#include "settings/HotKeyRecorder.h"
#include "settings/SettingsSideMenuView.h"
#include "settings/SettingsView.h"
#include "settings/SettingsViewModel.h"
#include "settings/ShortcutSettingsView.h"
#include "support/FakeKeyGrabber.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

namespace {

void save(const QImage& image, const QString& name) {
    const QString directory = qEnvironmentVariable("KAVRI_SCREENSHOT_DIR");
    if (!directory.isEmpty())
        image.save(QDir(directory).filePath(name + QStringLiteral(".png")));
}

// A stand-in page with a field and a button, so the keyboard has somewhere to be on it.
QWidget* standInPage() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->addWidget(new QLineEdit(page));
    column->addWidget(new StyledButton(QStringLiteral("Button"), nullptr, page));
    return page;
}

class SettingsKeyboard : public ::testing::Test {
protected:
    void SetUp() override {
        view_ = std::make_unique<SettingsView>(
            std::make_unique<SettingsViewModel>(router_.settingsPipeline().publisher()),
            SettingsSideMenuViewModel([this] { ++quits_; }), [this](SettingsElement e) -> QWidget* {
                built_.push_back(e);
                if (e == SettingsElement::shortcuts)
                    return shortcuts_ = new ShortcutSettingsView(hotKeys_, names_);
                if (e == SettingsElement::meetings || e == SettingsElement::feedback)
                    return pages_.make(e);
                if (e == SettingsElement::slack)
                    return new QWidget;
                return standInPage();
            });
        view_->resize(640, 640);
        view_->show();
        QApplication::setActiveWindow(view_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(view_.get()));
        analytics().clear();
    }

    std::vector<RecordingAnalyticsDestination::Event>& analytics() { return world_.analytics->events; }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(view_->windowHandle(), key, modifiers);
    }
    SettingsSideMenuView* menu() const { return view_->sideMenu(); }
    SettingsElement shown() const { return *fromRaw<SettingsElement>(view_->page()->objectName()); }
    static QWidget* focus() { return QApplication::focusWidget(); }
    // Tabs on until `wanted` holds the keyboard; false after a round without it.
    bool tabTo(const QWidget* wanted) {
        for (int i = 0; i < 40 && focus() != wanted; ++i)
            key(Qt::Key_Tab);
        return focus() == wanted;
    }
    bool ringed(const QWidget* control) {
        QCoreApplication::processEvents();
        return FocusRing::isShownAround(control);
    }

    SettingsWorld world_;
    SettingsPagesKit pages_;
    UnusedRouter router_;
    std::shared_ptr<HotKeyService> hotKeys_ =
        std::make_shared<HotKeyService>(std::make_unique<FakeKeyGrabber>());
    std::shared_ptr<ShortcutNames> names_ = std::make_shared<ShortcutNames>(hotKeys_);
    QPointer<ShortcutSettingsView> shortcuts_;
    std::unique_ptr<SettingsView> view_;
    std::vector<SettingsElement> built_;
    int quits_ = 0;
};

TEST_F(SettingsKeyboard, TheSideMenuIsOneStopWhoseArrowsWalkThePages) {
    // One stop for the entries, one for quit, then the page's.
    QWidget* start = menu()->item(SettingsElement::menubar);
    ASSERT_TRUE(tabTo(start));
    QList<QWidget*> round;
    do {
        key(Qt::Key_Tab);
        round << focus();
    } while (focus() != start && round.size() < 10);
    EXPECT_EQ(round,
              (QList<QWidget*>{menu()->findChild<QWidget*>("quit"), view_->page()->findChild<QLineEdit*>(),
                               view_->page()->findChild<StyledButton*>(), start}));
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focus(), view_->page()->findChild<StyledButton*>());

    ASSERT_TRUE(tabTo(menu()->item(SettingsElement::menubar)));
    const auto all = allCases<SettingsElement>();
    for (std::size_t i = 1; i < all.size(); ++i) {
        key(Qt::Key_Down);
        SCOPED_TRACE(toRaw(all[i]).toStdString());
        EXPECT_EQ(shown(), all[i]);
        EXPECT_TRUE(menu()->item(all[i])->isSelected());
        EXPECT_EQ(focus(), menu()->item(all[i]));
        EXPECT_TRUE(ringed(menu()->item(all[i])));
    }
    key(Qt::Key_Down); // the end of the list: nothing more
    key(Qt::Key_Home);
    EXPECT_EQ(shown(), SettingsElement::menubar);
    key(Qt::Key_Up); // the top: nothing
    key(Qt::Key_End);
    key(Qt::Key_Up);
    EXPECT_EQ(shown(), SettingsElement::calendar);
    // Return on the shown page's entry is its tap: the page built again, the tap logged.
    key(Qt::Key_Return);
    EXPECT_EQ(built_.size(), all.size() + 4);
    ASSERT_EQ(analytics().size(), all.size() + 3);
    for (const auto& event : analytics())
        EXPECT_EQ(event.name, "sideMenuItemClicked");
    EXPECT_EQ(analytics().back().properties.value("newValue"), "calendar");

    // Quit is a stop of its own; the arrows do not leave it for the list.
    ASSERT_TRUE(tabTo(menu()->findChild<QWidget*>("quit")));
    EXPECT_TRUE(ringed(focus()));
    save(view_->grab().toImage(), QStringLiteral("settings-keys-quit-focused"));
    key(Qt::Key_Up);
    EXPECT_EQ(shown(), SettingsElement::calendar);
    EXPECT_EQ(quits_, 0);
    key(Qt::Key_Space);
    EXPECT_EQ(quits_, 1);
}

TEST_F(SettingsKeyboard, ControlTabAndPageKeysTurnThePagesFromAnywhereInTheWindow) {
    // From a field of the page: the next page's first control takes the keyboard, or the side
    // menu where the page has none (the chat-workspace stand-in).
    ASSERT_TRUE(tabTo(view_->page()->findChild<QLineEdit*>()));
    const auto all = allCases<SettingsElement>();
    for (std::size_t i = 1; i < all.size(); ++i) {
        key(Qt::Key_Tab, Qt::ControlModifier);
        ASSERT_EQ(shown(), all[i]) << i;
        EXPECT_TRUE(menu()->item(all[i])->isSelected());
        if (all[i] == SettingsElement::slack)
            EXPECT_EQ(focus(), menu()->item(all[i]));
        else
            EXPECT_TRUE(view_->page()->isAncestorOf(focus())) << toRaw(all[i]).toStdString();
    }
    key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(shown(), SettingsElement::menubar) << "round the end";
    key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(shown(), SettingsElement::slack) << "back round the start";
    key(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(shown(), SettingsElement::calendar);
    key(Qt::Key_PageDown, Qt::ControlModifier);
    key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(shown(), SettingsElement::menubar);

    // From the side menu the keyboard stays on the entries, with the selection.
    ASSERT_TRUE(tabTo(menu()->item(SettingsElement::menubar)));
    key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(shown(), SettingsElement::notifications);
    EXPECT_EQ(focus(), menu()->item(SettingsElement::notifications));
    EXPECT_TRUE(ringed(focus()));
}

TEST_F(SettingsKeyboard, AHotKeyIsRecordedAndClearedByKeysAlone) {
    ASSERT_TRUE(tabTo(menu()->item(SettingsElement::menubar)));
    for (int i = 0; i < 5; ++i)
        key(Qt::Key_Down);
    ASSERT_EQ(shown(), SettingsElement::shortcuts);
    ASSERT_TRUE(shortcuts_);
    HotKeyRecorder* first = shortcuts_->recorder(0);
    ASSERT_TRUE(tabTo(first));
    EXPECT_TRUE(ringed(first));
    save(view_->grab().toImage(), QStringLiteral("settings-keys-recorder-focused"));

    key(Qt::Key_Return);
    ASSERT_EQ(first->state(), HotKeyRecorder::State::recording);
    EXPECT_TRUE(ringed(first));
    save(view_->grab().toImage(), QStringLiteral("settings-keys-recorder-recording"));
    // Plain keys and a lone modifier are no combination; the window's page keys are one.
    key(Qt::Key_K);
    key(Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(first->state(), HotKeyRecorder::State::recording);
    key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(shown(), SettingsElement::shortcuts);
    ASSERT_EQ(first->state(), HotKeyRecorder::State::idle);
    const KeyCombination ctrlPageDown{*KeyCodes::carbonKeyCodeFor(Qt::Key_PageDown),
                                      CarbonModifiers::control};
    EXPECT_EQ(HotKeyStorage::stored(names_->openMenuShortcut().text), ctrlPageDown);
    EXPECT_EQ(hotKeys_->shortcut(names_->openMenuShortcut()), ctrlPageDown);
    EXPECT_EQ(focus(), first);

    // Space starts the next one; Escape leaves it as it was, the window open.
    HotKeyRecorder* join = shortcuts_->recorder(1);
    const auto joinBefore = HotKeyStorage::stored(names_->joinEventShortcut().text);
    ASSERT_TRUE(joinBefore);
    ASSERT_TRUE(tabTo(join));
    key(Qt::Key_Space);
    ASSERT_EQ(join->state(), HotKeyRecorder::State::recording);
    key(Qt::Key_Escape);
    EXPECT_EQ(join->state(), HotKeyRecorder::State::idle);
    EXPECT_EQ(HotKeyStorage::stored(names_->joinEventShortcut().text), joinBefore);
    // Tab leaves a recording recorder and ends it.
    key(Qt::Key_Space);
    key(Qt::Key_Tab);
    EXPECT_EQ(join->state(), HotKeyRecorder::State::idle);

    // The clear button is the stop after its recorder; pressed, the keyboard goes back to it.
    ASSERT_TRUE(tabTo(first->clearButton()));
    EXPECT_TRUE(ringed(first->clearButton()));
    save(view_->grab().toImage(), QStringLiteral("settings-keys-clear-focused"));
    key(Qt::Key_Return);
    EXPECT_EQ(HotKeyStorage::stored(names_->openMenuShortcut().text), std::nullopt);
    EXPECT_FALSE(first->clearButton()->isVisible());
    EXPECT_EQ(focus(), first);
    EXPECT_EQ(world_.events().last(), "setOpenMenuShortcut newShortcut= page=shortcutsSettingsScreen");
}

TEST_F(SettingsKeyboard, APictureOfTheSideMenuWithTheKeyboard) {
    ASSERT_TRUE(tabTo(menu()->item(SettingsElement::menubar)));
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    ASSERT_TRUE(ringed(menu()->item(SettingsElement::meetings)));
    const QImage image = view_->grab().toImage();
    save(image, QStringLiteral("settings-keys-side-menu"));
    // The ring's colour lies just outside the entry's edge.
    const QWidget* entry = menu()->item(SettingsElement::meetings);
    const QPoint left = entry->mapTo(view_.get(), QPoint(-FocusRing::gap - 1, entry->height() / 2));
    EXPECT_EQ(image.pixelColor(left).name(), namedColor(NamedColor::textLink, view_.get()).name());
}

} // namespace
