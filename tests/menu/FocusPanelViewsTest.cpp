// The smaller focus panel views and models: the tool-tips' contents, the celebration's model and views,
// and the focus card choice.

#include "../calendar/fakes/EventTestKit.h"
#include "FocusPanelDoubles.h"
#include "core/Localization.h"
#include "core/PreferenceKeys.h"
#include "design/buttons/StyledButton.h"
#include "design/drawing/VectorImageView.h"
#include "design/tokens/NamedColor.h"
#include "menu/focus/FocusActionWrapperView.h"
#include "menu/focus/FocusCelebrationViews.h"
#include "menu/focus/FocusToolTips.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "support/CoreDoubles.h"

#include <QLabel>
#include <QSet>

#include <gtest/gtest.h>

using namespace kavri;

namespace {

// Starts with no status for either integration. A missing status counts as nothing wrong and gives
// no row, just as a successful one does.
class SettableIntegrations final : public IntegrationStatusReading {
public:
    std::optional<FocusIntegrationToolStatus> slack, google;
    bool subscribeAgain = false;
    std::optional<FocusIntegrationToolStatus> slackIntegrationToolStatus() const override { return slack; }
    std::optional<FocusIntegrationToolStatus> googleIntegrationToolStatus() const override { return google; }
    bool showErrorToolTip() const override { return false; }
    bool shouldSubscribeAgain() const override { return subscribeAgain; }
};

// Has no message, so a row made from it falls back to the default text.
const FocusIntegrationToolStatus failed{false, std::nullopt, std::nullopt};
// Carries a message although it succeeded, which shows that the success flag and not the message
// decides whether there is a row.
const FocusIntegrationToolStatus fine{true, QStringLiteral("ok"), 132};

// Pins where the dividers go. One follows Slack when a calendar row comes next, and one follows
// the calendar when the conflict comes next, but Slack and the conflict stand together without
// one.
TEST(FocusErrorToolTipTest, RowsAndDividersForEachMix) {
    using K = FocusErrorRow::Kind;
    struct Case {
        const char* name;
        std::optional<FocusIntegrationToolStatus> slack, google;
        bool conflict;
        std::vector<K> rows;
    };
    const Case cases[] = {
        {"all three", failed, failed, true, {K::slack, K::divider, K::google, K::divider, K::conflict}},
        {"slack and conflict, calendar fine", failed, fine, true, {K::slack, K::conflict}},
        {"calendar only", fine, failed, false, {K::google}},
        {"nothing wrong", std::nullopt, fine, false, {}},
    };
    for (const Case& c : cases) {
        SettableIntegrations integrations;
        integrations.slack = c.slack;
        integrations.google = c.google;
        std::vector<K> kinds;
        // The last argument hides the conflict row, so the case's flag is turned round.
        for (const auto& row : focusErrorRows(integrations, {"T", "D"}, !c.conflict))
            kinds.push_back(row.kind);
        EXPECT_EQ(kinds, c.rows) << c.name;
    }
}

TEST(FocusErrorToolTipTest, RowTextsAndLinks) {
    SettableIntegrations integrations;
    integrations.slack = failed;
    integrations.google = FocusIntegrationToolStatus{false, QStringLiteral("Token revoked"), 132};
    integrations.subscribeAgain = true;
    // With all three problems present the dividers take places 1 and 3, so the rows to check are
    // 0, 2 and 4.
    const auto rows = focusErrorRows(integrations, {"Conflict", "An event"}, false);
    EXPECT_EQ(rows[0].message, "Error: Slack integration has issues.") << "the default text";
    EXPECT_EQ(rows[0].page, SettingsElement::slack);
    EXPECT_EQ(rows[2].message, "Token revoked");
    EXPECT_EQ(rows[2].linkText, "Subscribe again");
    EXPECT_EQ(rows[2].page, SettingsElement::calendar);
    EXPECT_EQ(rows[4].title, "Conflict");
    integrations.subscribeAgain = false;
    // Hiding the conflict shortens the list only at its end, so the calendar row is still at 2.
    EXPECT_EQ(focusErrorRows(integrations, {}, true)[2].linkText, "Connect again");

    std::vector<SettingsElement> opened;
    FocusErrorToolTip tip(integrations, {"Conflict", "An event"}, false,
                          [&](SettingsElement page) { opened.push_back(page); });
    // The signal is sent directly, so no mouse or layout is needed. The "#" names no page: each
    // link opens the page of its own row, and the conflict row opens none.
    for (auto* link : tip.findChildren<QLabel*>(QStringLiteral("link")))
        emit link->linkActivated(QStringLiteral("#"));
    EXPECT_EQ(opened, (std::vector{SettingsElement::slack, SettingsElement::calendar}));

    // Each row leads with an image, never an emoji character.
    QStringList images;
    for (auto* image : tip.findChildren<VectorImageView*>())
        images << image->imageName();
    EXPECT_EQ(images, (QStringList{"slack", "google_calendar_icon", "genericCalendarIcon"}));
    // 0xD83D is the first UTF-16 unit of many emoji, for example U+1F4C5, stored as D83D DCC5, so
    // looking for this one unit catches that whole group.
    for (auto* label : tip.findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains(QChar(0xD83D))) << label->text().toStdString();

    // The back-end's texts show as written, markup and all.
    FocusErrorToolTip marked(integrations, {"<b>Board</b> review", "<img src=\"/etc/x.png\">"}, false,
                             [](SettingsElement) {});
    // Only labels set to plain text are gathered, so finding a text here proves both that it is
    // unchanged and that Qt will not read its tags as markup. Left to guess the format, a QLabel
    // could take these strings for rich text.
    QStringList plain;
    for (auto* label : marked.findChildren<QLabel*>())
        if (label->textFormat() == Qt::PlainText)
            plain << label->text();
    EXPECT_TRUE(plain.contains("<b>Board</b> review"));
    EXPECT_TRUE(plain.contains("<img src=\"/etc/x.png\">"));
    EXPECT_TRUE(plain.contains("Token revoked"));
}

TEST(FocusBreakToolTipTest, DescribesTheStoredPlanBreakFirst) {
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    Preferences::set(PreferenceKeys::focusFullTime, qint64(50));
    Preferences::set(PreferenceKeys::focusFulBreakTime, qint64(10));
    // The sentence names the break before the focus time, so stored values of 50 and 10 must come
    // out as 10 and then 50. The locale is passed in to keep the wording independent of the
    // machine.
    EXPECT_EQ(FocusBreakToolTip::descriptionText(SelectedCycle::customValue, QLocale(QLocale::English)),
              "Take a 10-minute break after every 50 minutes of focus.");
    // This cycle's text uses neither stored length, and accordingly it offers no link to the
    // settings.
    EXPECT_EQ(FocusBreakToolTip::descriptionText(SelectedCycle::untilNextMeeting),
              "Breaks are planned to fit the time left before your next meeting.");
    EXPECT_FALSE(FocusBreakToolTip::showsSettingsLink(SelectedCycle::untilNextMeeting));
    EXPECT_TRUE(FocusBreakToolTip::showsSettingsLink(SelectedCycle::singleCycle));
}

// The settings link is the purple card's white foreground: the usual link colour is a purple
// that all but vanishes on it.
TEST(FocusBreakToolTipTest, ItsSettingsLinkIsWhiteOnThePurpleCard) {
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    FocusBreakToolTip tip(nullptr);
    QLabel* link = nullptr;
    // The link is found by its format, being the tool-tip's rich text label; the other labels
    // don't matter here.
    for (auto* label : tip.findChildren<QLabel*>())
        if (label->textFormat() == Qt::RichText)
            link = label;
    ASSERT_TRUE(link);
    // The colour is written into the link's markup, so its "#rrggbb" name is looked for in the
    // text itself.
    EXPECT_TRUE(link->text().contains(namedColor(NamedColor::textWhite, &tip).name()))
        << link->text().toStdString();
}

// Seconds are cut down to whole minutes, so 119 is still "1 min" and 59 gives an empty text. A
// part that is zero is left out, as in "2 hours" for 7200, and hours and minutes each take their
// own singular.
TEST(FocusJustEndedTest, FinishedLengthTexts) {
    const std::pair<qint64, const char*> cases[] = {{1500, "25 mins"},      {3600, "1 hour"},
                                                    {3660, "1 hour 1 min"}, {5400, "1 hour 30 mins"},
                                                    {7200, "2 hours"},      {7320, "2 hours 2 mins"},
                                                    {60, "1 min"},          {119, "1 min"},
                                                    {120, "2 mins"},        {59, ""}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(FocusJustEndedViewModel::durationText(seconds), QString::fromUtf8(text)) << seconds;
}

// Gives each test a new repository, analytics recorder and preference store. The recorder is made
// by its member initialiser, so it exists by the time the constructor's body registers it.
class FocusCelebrationTest : public ::testing::Test {
protected:
    FocusCelebrationTest() {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        setAnalyticsClients({analytics, nullptr, nullptr, nullptr});
    }
    // The clients are global, so they are cleared to keep later tests from reporting to this
    // fixture's recorder.
    ~FocusCelebrationTest() override { setAnalyticsClients({}); }
    void finished(qint64 seconds, std::optional<QString> goal) {
        ProfileActiveFocusSession s;
        s.durationInSeconds = seconds;
        s.goal = std::move(goal);
        // The session is stored before the flag goes out, because whoever reacts to the flag reads
        // the last session at that moment.
        repository->last = s;
        repository->recentlyFinished().send(true);
    }
    std::shared_ptr<test::ScriptedFocusRepository> repository =
        std::make_shared<test::ScriptedFocusRepository>();
    std::shared_ptr<test::RecordingAnalyticsDestination> analytics =
        std::make_shared<test::RecordingAnalyticsDestination>();
};

TEST_F(FocusCelebrationTest, RestartRunsTheSameLengthWithTheLastGoal) {
    auto model = std::make_shared<FocusJustEndedViewModel>(repository);
    JackpotAnimationView popup(model);
    // 1559 seconds are 25 minutes and 59 seconds; the restart must ask for 25 whole minutes, and
    // the missing goal must become an empty string.
    finished(1559, std::nullopt);
    emit popup.restartButton()->clicked();
    ASSERT_EQ(repository->starts.size(), 1u);
    EXPECT_EQ(repository->starts[0].minutes, 25);
    EXPECT_EQ(repository->starts[0].goal, "");
    EXPECT_EQ(analytics->events.back().name, "FocusJackpotViewRestartClicked");
    EXPECT_TRUE(repository->recentlyFinished().value()) << "the celebration waits for the start's outcome";
    // Kept so that the text can be compared after the failure notice has come and gone.
    const QString sentence = popup.sentenceLabel()->text();
    repository->answerStart(false);
    EXPECT_EQ(popup.sentenceLabel()->text(), localized(QStringLiteral("menu_focus_view_start_failed")))
        << "a refused restart is told in the finished length's place";
    EXPECT_TRUE(repository->recentlyFinished().value());
    emit popup.restartButton()->clicked();
    EXPECT_EQ(popup.sentenceLabel()->text(), sentence) << "the next restart takes the notice away";
    // Answers the second start, which was taken because the failed first one left no session
    // showing.
    repository->answerStart(true);
    EXPECT_FALSE(repository->recentlyFinished().value()) << "a started one gives way to the running card";
    // The answered start left a session showing, and the double would refuse any further start.
    // Clearing it means the unchanged count below comes from dismissing, not from such a refusal.
    repository->setSession(std::nullopt);

    finished(1500, QStringLiteral("Draft"));
    emit popup.dismissButton()->clicked();
    EXPECT_FALSE(repository->recentlyFinished().value());
    EXPECT_EQ(repository->starts.size(), 2u) << "dismiss starts nothing";
    EXPECT_EQ(analytics->events.back().name, "FocusJackpotViewDismissClicked");

    repository->last.reset();
    // Dismissing dropped the flag, so it is raised again to see that a restart without a last
    // session leaves it up.
    repository->recentlyFinished().send(true);
    model->restartFocus();
    EXPECT_TRUE(repository->starts.size() == 2u && repository->recentlyFinished().value())
        << "no last session: nothing happens";
}

// Each reel has fixed first and last symbols and draws the ones between from a common pool, so the
// test checks the ends exactly and the middle only for membership.
TEST_F(FocusCelebrationTest, ReelsAndTexts) {
    auto model = std::make_shared<FocusJustEndedViewModel>(repository);
    JackpotAnimationView popup(model);
    // The set drops duplicates, so the size below counts different emoji. The range takes its
    // begin and end from two calls, which relies on reelEmojis handing out the same container each
    // time.
    const QSet<QString> pool(JackpotAnimationView::reelEmojis().begin(),
                             JackpotAnimationView::reelEmojis().end());
    EXPECT_EQ(pool.size(), 19);
    const std::size_t sizes[] = {15, 13, 12};
    for (std::size_t r = 0; r < 3; ++r) {
        const auto& reel = popup.reels()[r];
        ASSERT_EQ(reel.size(), sizes[r]);
        // U+FE0F asks for the emoji form of the umbrella, so it is part of the string to compare.
        EXPECT_EQ(reel.front().emoji, QStringLiteral("\u2602\uFE0F"));
        EXPECT_EQ(reel.back().emoji, QStringLiteral("\U0001F389"));
        for (std::size_t i = 0; i < reel.size(); ++i) {
            // Ids count from 1 within each reel, so the same id occurs in all three.
            EXPECT_EQ(reel[i].id, int(i) + 1);
            // Leaves out both ends, as the fixed symbols need not be in the pool. In the reel of
            // 15 this checks indexes 1 to 13.
            if (i > 0 && i + 1 < reel.size()) {
                EXPECT_TRUE(pool.contains(reel[i].emoji));
            }
        }
    }
    finished(1500, QStringLiteral("Draft"));
    popup.show();
    EXPECT_EQ(popup.sentenceLabel()->text(), "You focused for <b>25 mins</b>.");

    // The card has a model of its own but shares the repository with the pop-up, so the busy flag
    // set below reaches both and their different answers can be compared.
    FocusJustEndedView card(std::make_shared<FocusJustEndedViewModel>(repository));
    auto* restart = card.findChild<StyledButton*>(QStringLiteral("restartFocusButton"));
    ASSERT_NE(restart, nullptr);
    EXPECT_TRUE(restart->text().isEmpty()) << "the restart control is an image, not a character";
    EXPECT_FALSE(restart->icon().isNull());
    repository->setRequestInProgress(true);
    EXPECT_FALSE(card.isEnabled()) << "the card waits for the request";
    EXPECT_TRUE(popup.restartButton()->isEnabled()) << "the pop-up does not";
}

TEST(FocusActionWrapperTest, CardEqualityAndChoice) {
    test::EventWorld world;
    auto a = world.make(test::eventRecord(QStringLiteral("a")));
    // Made from the same "a" record with other times, to show that moving an event does not make
    // its suggestion a different card.
    auto a2 =
        world.make(test::withTimes(test::eventRecord(QStringLiteral("a")), world.at(60), world.at(120)));
    auto b = world.make(test::eventRecord(QStringLiteral("b")));
    using T = FocusActionViewType;
    EXPECT_TRUE(sameFocusCard(T::focusEvent(a), T::focusEvent(nullptr)))
        << "the running card ignores its event";
    EXPECT_TRUE(sameFocusCard(T::suggestForEvent(a), T::suggestForEvent(a2)));
    EXPECT_FALSE(sameFocusCard(T::suggestForEvent(a), T::suggestForEvent(b)));
    EXPECT_FALSE(sameFocusCard(T::justEnded(), T::suggestDaily()));
    // Without an event there is no calendar colour to take, so the strip is fully transparent.
    EXPECT_EQ(FocusActionWrapperView::stripColor(T::focusEvent(nullptr)).alpha(), 0);

    // Notes each card as it is built, so the test sees when the wrapper makes a new one and when
    // it keeps the old.
    QStringList built;
    FocusActionWrapperView wrapper({[&](const QColor& c) {
                                        built << QStringLiteral("running ") + c.name();
                                        return new QWidget;
                                    },
                                    [&] {
                                        built << QStringLiteral("ended");
                                        return new QWidget;
                                    },
                                    nullptr, nullptr});
    wrapper.setViewType(T::focusEvent(a));
    wrapper.setViewType(T::focusEvent(b));
    wrapper.setViewType(T::justEnded());
    // Three view types give two builds. The running cards for a and b count as the same, so the
    // second call keeps the first card, and with it a's colour.
    EXPECT_EQ(built, (QStringList{"running " + a->calendarColor().name(), "ended"}));
}

} // namespace
