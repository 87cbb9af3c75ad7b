// The settings window by keys alone: keys go to the window as the desktop sends them, through
// Qt's shortcut map and focus chain. With KAVRI_SCREENSHOT_DIR set, pictures of the side menu and
// of a recorder holding the keyboard are written there.

#include "SettingsPagesKit.h"

#include "account/FocusPlan.h"
#include "core/ShortcutNames.h"
#include "design/buttons/StyledButton.h"
#include "design/controls/FocusRing.h"
#include "platform/hotkeys/HotKeyService.h"
#include "platform/hotkeys/HotKeyStorage.h"
#include "platform/hotkeys/KeyCodes.h"
#include "platform/popover/PopupKeyboard.h"
#include "settings/FocusSettingsView.h"
#include "settings/FocusSettingsViewModel.h"
#include "settings/HotKeyRecorder.h"
#include "settings/PreferencesSettingsView.h"
#include "settings/SettingsSideMenuView.h"
#include "settings/SettingsView.h"
#include "settings/SettingsViewModel.h"
#include "settings/ShortcutSettingsView.h"
#include "support/FakeKeyGrabber.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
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
                if (e == SettingsElement::focus)
                    return new FocusSettingsView(
                        std::make_shared<FocusSettingsViewModel>(
                            std::shared_ptr<SettingsWindowRouting>(&router_, [](auto*) {}),
                            std::make_shared<FocusDurationObserver>()),
                        nullptr, nullptr);
                if (e == SettingsElement::meetings || e == SettingsElement::feedback ||
                    e == SettingsElement::preferences || e == SettingsElement::notifications ||
                    e == SettingsElement::referAFriend)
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
    SettingsSideMenuList* list() const { return menu()->list(); }
    // The page's entry is the list's current and selected one.
    bool marked(SettingsElement element) const {
        auto* entry = list()->item(element);
        return list()->currentItem() == entry && entry->isSelected() && list()->selectedItems().size() == 1;
    }
    // The list rings its current entry itself, and the application's ring leaves it alone.
    bool entryRinged() {
        QCoreApplication::processEvents();
        return PopupKeyboard::showsRing(list()) && !FocusRing::isShownAround(list());
    }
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
    QWidget* start = list();
    ASSERT_TRUE(tabTo(start));
    QList<QWidget*> round;
    do {
        key(Qt::Key_Tab);
        round << focus();
    } while (focus() != start && round.size() < 10);
    EXPECT_EQ(round, (QList<QWidget*>{menu()->quitEntry(), view_->page()->findChild<QLineEdit*>(),
                                      view_->page()->findChild<StyledButton*>(), start}));
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focus(), view_->page()->findChild<StyledButton*>());

    ASSERT_TRUE(tabTo(list()));
    EXPECT_TRUE(marked(SettingsElement::menubar));
    const auto all = allCases<SettingsElement>();
    for (std::size_t i = 1; i < all.size(); ++i) {
        key(Qt::Key_Down); // over the integrations header too
        SCOPED_TRACE(toRaw(all[i]).toStdString());
        EXPECT_EQ(shown(), all[i]);
        EXPECT_TRUE(marked(all[i]));
        EXPECT_EQ(focus(), list());
        EXPECT_TRUE(entryRinged());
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

    // A modified key is not the list's: Ctrl+Space leaves the entry selected.
    key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_TRUE(marked(SettingsElement::calendar));
    EXPECT_EQ(built_.size(), all.size() + 4);

    // Quit is a stop of its own; the arrows do not leave it for the list.
    ASSERT_TRUE(tabTo(menu()->quitEntry()));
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
        EXPECT_TRUE(marked(all[i]));
        if (all[i] == SettingsElement::slack)
            EXPECT_EQ(focus(), list());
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
    ASSERT_TRUE(tabTo(list()));
    key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(shown(), SettingsElement::notifications);
    EXPECT_EQ(focus(), list());
    EXPECT_TRUE(marked(SettingsElement::notifications));
    EXPECT_TRUE(entryRinged());
}

TEST_F(SettingsKeyboard, AHotKeyIsRecordedAndClearedByKeysAlone) {
    ASSERT_TRUE(tabTo(list()));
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
    ASSERT_TRUE(tabTo(list()));
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    ASSERT_TRUE(entryRinged());
    const QImage image = view_->grab().toImage();
    save(image, QStringLiteral("settings-keys-side-menu"));
    // The ring's colour lies just outside the entry's edges, the lower one too, and around no
    // other entry.
    const QColor ring = namedColor(NamedColor::textLink, view_.get());
    const auto colourAt = [&](SettingsElement element, QPoint offset) {
        const QRect entry = list()->entryRect(list()->item(element));
        const QPoint inList = list()->viewport()->mapTo(view_.get(), entry.topLeft());
        return image.pixelColor(inList + offset).name();
    };
    const int outside = FocusRing::gap + 1;
    EXPECT_EQ(colourAt(SettingsElement::meetings, {-outside, 16}), ring.name());
    EXPECT_EQ(colourAt(SettingsElement::meetings, {72, 31 + outside}), ring.name());
    EXPECT_NE(colourAt(SettingsElement::notifications, {-outside, 16}), ring.name());
    // A click elsewhere in the window ends the ring, as it does for any control.
    QTest::mouseClick(view_->page(), Qt::LeftButton);
    EXPECT_FALSE(entryRinged());
}

TEST_F(SettingsKeyboard, TheThemeTilesAreOneStopWhoseArrowsChooseTheTheme) {
    view_->viewModel().setSelectedIndex(SettingsElement::preferences);
    auto* page = qobject_cast<PreferencesSettingsView*>(view_->page());
    ASSERT_TRUE(page);
    const auto tile = [page](AppearanceScheme scheme) { return page->themeTile(scheme); };
    // Tab stops at the chosen tile only, ringed.
    ASSERT_TRUE(tabTo(tile(AppearanceScheme::system)));
    EXPECT_TRUE(ringed(tile(AppearanceScheme::system)));
    key(Qt::Key_Tab);
    EXPECT_FALSE(qobject_cast<ThemeTile*>(focus()));
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focus(), tile(AppearanceScheme::system));

    // The arrows choose the next tile, stored and logged as a click is.
    key(Qt::Key_Left);
    EXPECT_EQ(Preferences::get(PreferenceKeys::selectedAppearanceScheme), AppearanceScheme::dark);
    EXPECT_EQ(focus(), tile(AppearanceScheme::dark));
    EXPECT_TRUE(tile(AppearanceScheme::dark)->isSelected());
    EXPECT_FALSE(tile(AppearanceScheme::system)->isSelected());
    EXPECT_TRUE(ringed(tile(AppearanceScheme::dark)));
    save(view_->grab().toImage(), QStringLiteral("settings-keys-theme-tile"));
    key(Qt::Key_Left);
    key(Qt::Key_Left); // the first: nothing further
    EXPECT_EQ(Preferences::get(PreferenceKeys::selectedAppearanceScheme), AppearanceScheme::light);
    key(Qt::Key_Space); // the chosen one again: nothing
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    EXPECT_EQ(Preferences::get(PreferenceKeys::selectedAppearanceScheme), AppearanceScheme::system);
    EXPECT_EQ(world_.events(), (QStringList{"selectTheme newValue=dark", "selectTheme newValue=light",
                                            "selectTheme newValue=dark", "selectTheme newValue=system"}));
    // The stop stays with the choice.
    key(Qt::Key_Tab);
    ASSERT_TRUE(tabTo(tile(AppearanceScheme::system)));
    for (AppearanceScheme other : {AppearanceScheme::light, AppearanceScheme::dark})
        EXPECT_FALSE(tile(other)->focusPolicy() & Qt::TabFocus);
}

TEST_F(SettingsKeyboard, TheContactLineIsOneStopThatReturnFollows) {
    view_->viewModel().setSelectedIndex(SettingsElement::feedback);
    QWidget* contact = view_->page()->findChild<QWidget*>("contact");
    ASSERT_TRUE(tabTo(contact));
    EXPECT_TRUE(ringed(contact));
    key(Qt::Key_Return);
    EXPECT_EQ(world_.events(), QStringList{"contactTeamEmailClicked page=feedbackSettingsScreen"});
    key(Qt::Key_Tab);
    EXPECT_EQ(focus(), list()) << "the link is no second stop";
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focus(), contact);
    key(Qt::Key_Enter);
    EXPECT_EQ(world_.events().size(), 2);
}

TEST_F(SettingsKeyboard, EveryControlOfAPageIsReachedWithTab) {
    for (SettingsElement element :
         {SettingsElement::notifications, SettingsElement::meetings, SettingsElement::focus,
          SettingsElement::preferences, SettingsElement::shortcuts, SettingsElement::feedback,
          SettingsElement::referAFriend}) {
        SCOPED_TRACE(toRaw(element).toStdString());
        view_->viewModel().setSelectedIndex(element);
        QWidget* page = view_->page();
        // A round of Tab from the side menu.
        ASSERT_TRUE(tabTo(list()));
        QSet<QWidget*> reached;
        for (int i = 0; i < 60; ++i) {
            key(Qt::Key_Tab);
            if (focus() == list())
                break;
            reached << focus();
        }
        // Whatever takes a click: a button, or anything that shows the hand.
        for (QWidget* control : page->findChildren<QWidget*>()) {
            const bool clickable = qobject_cast<QAbstractButton*>(control) ||
                                   (control->testAttribute(Qt::WA_SetCursor) &&
                                    control->cursor().shape() == Qt::PointingHandCursor);
            if (!clickable || !control->isVisibleTo(page) || !control->isEnabled())
                continue;
            // A radio group is one stop whose arrows reach the others.
            const auto* button = qobject_cast<QAbstractButton*>(control);
            const bool reachable =
                std::any_of(reached.begin(), reached.end(), [control, button](QWidget* stop) {
                    const auto* other = qobject_cast<QAbstractButton*>(stop);
                    const bool sameGroup = button && other && button->autoExclusive() &&
                                           other->autoExclusive() &&
                                           button->parentWidget() == other->parentWidget();
                    return stop == control || control->isAncestorOf(stop) || stop->isAncestorOf(control) ||
                           sameGroup;
                });
            EXPECT_TRUE(reachable) << control->metaObject()->className() << " "
                                   << control->objectName().toStdString();
        }
    }
}

} // namespace
