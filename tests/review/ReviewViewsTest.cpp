// The review widgets: the mood picker's colour and ring, the reflection section's layouts, the
// summary card's fetch and close, the reflect card's texts.

#include "ReviewDoubles.h"
#include "core/DateConverter.h"
#include "core/Localization.h"
#include "core/PreferenceKeys.h"
#include "design/buttons/StyledButton.h"
#include "design/controls/MultilineTextView.h"
#include "design/tokens/ColorScheme.h"
#include "design/tokens/NamedColor.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "review/MoodChecker.h"
#include "review/ReflectionSection.h"
#include "review/ReviewCards.h"
#include "review/SummaryView.h"
#include "review/SummaryViewModel.h"
#include "support/ColorContrast.h"
#include "support/RecordingMailComposer.h"
#include "support/RecordingUrlOpener.h"

#include "../design/ManualAnimationDriver.h"

#include <QFocusEvent>
#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

namespace {

// One double answers for three service interfaces, and the fixture passes the same object into
// three slots of the view model's dependencies. The requests these tests don't drive return a
// default-built Publisher. The weekly summary and the day's mood come from subjects instead, so an
// answer to them arrives only when a test sends one.
class QuietServices final : public SummaryServicing, public MoodTrackingServicing, public MetaServicing {
public:
    int fetches = 0;
    // No test here sends on this subject, so a fetch that a card starts stays unanswered and only
    // the count above shows that it was made.
    PassthroughSubject<TrackMoodRequest, NetworkingError> fetched;
    PassthroughSubject<WeeklySummaryResponse, NetworkingError> weekly;
    Publisher<DailySummaryResponse, NetworkingError> dailySummary() override { return {}; }
    Publisher<WeeklySummaryResponse, NetworkingError> weeklySummary() override { return weekly.publisher(); }
    Publisher<EmptyResponse, NetworkingError> dailyMood(const TrackMoodRequest&) override { return {}; }
    Publisher<TrackMoodRequest, NetworkingError> fetchDayMood(const QString&) override {
        // Counts calls, whether or not the returned publisher gets a subscriber.
        ++fetches;
        return fetched.publisher();
    }
    Publisher<EmptyResponse, NetworkingError> versioning() override { return {}; }
    Publisher<WebAppLinkResponse, NetworkingError> webAppLink(WebAppPages) override { return {}; }
    Publisher<EmptyResponse, NetworkingError> registerPushToken(const QString&) override { return {}; }
};

DurationSummary minutes(qint64 total) {
    return DurationSummary{std::nullopt, total};
}

// Starts without a summary, and its two refresh calls do nothing, so a card's daily figures can
// change only when a test sends on `held`.
class NoSummary final : public DailySummaryOperating {
public:
    CurrentValueSubject<std::optional<DateDailySummary>> held{std::nullopt};
    const CurrentValueSubject<std::optional<DateDailySummary>>& dateDailySummaryPipeline() const override {
        return held;
    }
    void refreshIfDayChanged() override {}
    void fetchDailySummary() override {}
};

// The subject serves as both the stored flag and the notification: after setReflecting,
// reflecting() and the subscribers agree on the value. `reflected` is a plain field with no
// publisher, so a view has to be refreshed to notice a change in it.
class ReflectingFlag final : public ReflectionReminding {
public:
    CurrentValueSubject<bool> flag{false};
    bool reflected = false;
    bool reflecting() const override { return flag.value(); }
    void setReflecting(bool r) override { flag.send(r); }
    Publisher<bool> reflectingPublisher() const override { return flag.publisher(); }
    bool shouldShowSummary() const override { return true; }
    bool reflectedToday() const override { return reflected; }
    bool closedToday() const override { return false; }
    void scheduleReminder(const std::vector<AnyEventPtr>&) override {}
};

class ReviewViewsTest : public ::testing::Test {
protected:
    ReviewViewsTest() {
        // The store is replaced before the view model is built, so what the model and its cards
        // read or write, such as the time of the last close, doesn't carry over from an earlier
        // test.
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        setAnalyticsClients({analytics, nullptr, nullptr, nullptr});
        viewModel = makeViewModel(SummaryVariation::daily);
    }
    // `services` fills three of the slots, so one object sees the model's summary, mood and meta
    // requests. The draft, clock and reminder are shared by each model made here, which is how the
    // weekly test gets a second model beside the daily one.
    std::shared_ptr<SummaryViewModel> makeViewModel(SummaryVariation variation) {
        return std::make_shared<SummaryViewModel>(
            variation,
            SummaryViewModel::Dependencies{daily, services, std::make_shared<DateConverter>(i18n), services,
                                           std::make_shared<RecordingMailComposer>(), services, reminder,
                                           nullptr, std::make_shared<RecordingUrlOpener>(), i18n, nullptr,
                                           clock, "help@example.com", draft});
    }
    // The analytics clients and the preference store are process-wide, so they are reset here;
    // otherwise the next suite would go on logging into this test's recorder.
    ~ReviewViewsTest() override {
        setAnalyticsClients({});
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    }
    // Cards made here share the fixture's one view model: state set through one card, or on the
    // model directly, is there for the next card. The caller owns the card, so a bare `card();`
    // builds it and destroys it in the same statement.
    std::unique_ptr<SummaryView> card() {
        return std::make_unique<SummaryView>(
            SummaryVariation::daily,
            SummaryView::Dependencies{viewModel, reminder, nullptr, clock, "help@example.com", nullptr});
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<ZoneInternationalizing> i18n = std::make_shared<ZoneInternationalizing>();
    std::shared_ptr<QuietServices> services = std::make_shared<QuietServices>();
    std::shared_ptr<NoSummary> daily = std::make_shared<NoSummary>();
    std::shared_ptr<ReflectingFlag> reminder = std::make_shared<ReflectingFlag>();
    std::shared_ptr<ReflectionDraft> draft = std::make_shared<ReflectionDraft>();
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    // Null until the constructor body runs, since it is built from the members above, which have
    // to be initialised first.
    std::shared_ptr<SummaryViewModel> viewModel;
};

// Whether any pixel of the button has colour.
bool hasColour(QWidget* widget) {
    const QImage image = widget->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Saturation runs from 0 to 255, so a slightly tinted grey still counts as colourless:
            // (200, 180, 180) comes to about 25, while (250, 200, 50) comes to 204. Fully
            // transparent pixels are passed over.
            if (c.alpha() > 0 && c.hsvSaturation() > 60)
                return true;
        }
    return false;
}

TEST_F(ReviewViewsTest, MoodPickerGreysRingsAndWritesTheMood) {
    viewModel->setSelectedMood(Mood::neutral);
    MoodChecker picker(viewModel.get());
    picker.show();
    // The index counts from one; zero means that no mood is picked, as the check after the mood is
    // cleared shows.
    EXPECT_EQ(picker.selectedIndex(), 2);
    EXPECT_TRUE(picker.button(Mood::neutral)->isSelected());
    EXPECT_TRUE(hasColour(picker.button(Mood::neutral)));
    EXPECT_FALSE(hasColour(picker.button(Mood::good))) << "an unselected emoji has no colour";

    // The second click on the same face neither clears the mood nor goes unlogged: it is selected
    // still, and two events are recorded.
    picker.button(Mood::good)->click();
    picker.button(Mood::good)->click();
    EXPECT_EQ(viewModel->selectedMood(), Mood::good);
    EXPECT_EQ(analytics->names(), (std::vector<QString>{"moodGoodClicked", "moodGoodClicked"}));

    // Now the change comes from the model. The picker has to follow it without treating it as a
    // click, or the event count below would grow.
    viewModel->setSelectedMood(std::nullopt);
    EXPECT_EQ(picker.selectedIndex(), 0);
    EXPECT_FALSE(picker.button(Mood::good)->isSelected());
    EXPECT_EQ(analytics->events.size(), 2u) << "following the binding logs nothing";
}

TEST_F(ReviewViewsTest, MoodPickerDrawsEveryFaceInColourAndItsPillFollowsTheScheme) {
    QColor pill[2];
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        QWidget window;
        // The override goes on the parent before the picker is created, so the picker is built
        // under the scheme being checked. The window owns the picker and takes it along at the end
        // of each round.
        overrideColorScheme(&window, scheme);
        auto* picker = new MoodChecker(viewModel.get(), &window);
        picker->adjustSize();
        window.show();
        // Each mood is selected in turn because an unselected face is drawn without colour, as the
        // test above checks.
        for (const Mood mood : allCases<Mood>()) {
            viewModel->setSelectedMood(mood);
            EXPECT_TRUE(hasColour(picker->button(mood))) << "face " << toRaw(mood) << " is in colour";
        }
        const QImage image = picker->grab().toImage();
        // The comparison is used as an index: the light scheme writes pill[0] and the dark one
        // pill[1]. The sample is taken half way across, two pixels below the picker's top edge.
        pill[scheme == ColorScheme::dark] = image.pixelColor(image.width() / 2, 2);
        // Every face has its thin ring, selected or not (anti-aliased, so near the colour).
        const QImage face = picker->button(Mood::bad)->grab().toImage();
        const QColor ring = face.pixelColor(face.width() / 2, 0);
        const QColor stroke = namedColor(NamedColor::strokeSecondary, scheme);
        // The three channel differences are added up, so a ring that is off by 20 in each channel
        // gives 60 and still passes.
        EXPECT_LE(qAbs(ring.red() - stroke.red()) + qAbs(ring.green() - stroke.green()) +
                      qAbs(ring.blue() - stroke.blue()),
                  60)
            << ring.name().toStdString();
    }
    EXPECT_LT(pill[1].lightness(), 100) << "the dark scheme's pill is dark";
    EXPECT_GT(pill[0].lightness(), 240) << "the light scheme's pill is white";
}

TEST_F(ReviewViewsTest, SectionLayoutFollowsTheState) {
    auto summary = card();
    summary->show();
    auto* section = summary->reflectionSection();
    struct Case {
        ReflectionInputState state;
        int height;
        bool answers, sending, error, sent;
    };
    const std::vector<Case> cases{
        {ReflectionInputState::undetermined, 42, false, false, false, false},
        {ReflectionInputState::editing, 104, true, false, false, false},
        {ReflectionInputState::loading, 104, false, true, false, false},
        {ReflectionInputState::error, 104, true, false, true, false},
        {ReflectionInputState::sent, 0, false, false, false, true},
    };
    // The states are applied one after another to the same card, so a row also checks that what
    // the row before it showed is hidden again: loading, for instance, has to take away the skip
    // button that editing brought.
    for (const auto& c : cases) {
        viewModel->setReflectionInputState(c.state);
        const auto raw = toRaw(c.state);
        EXPECT_EQ(section->sentRow()->isVisible(), c.sent) << raw;
        // A sent reflection is judged by its row alone, so the 0 given as its height in the table
        // is never compared.
        if (c.sent)
            continue;
        EXPECT_EQ(section->inputBox()->height(), c.height) << raw;
        EXPECT_EQ(section->skipButton()->isVisible(), c.answers) << raw;
        EXPECT_EQ(section->sendingButton()->isVisible(), c.sending) << raw;
        // errorRow() can be null, as a card that has had no error hasn't built the row; a null row
        // counts as not shown.
        EXPECT_EQ(section->errorRow() && section->errorRow()->isVisible(), c.error) << raw;
    }
    // Reopening a sent reflection, then skipping it.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // The loop ended in the sent state, so the sent row is showing. Text is set here, and a mood
    // below, so that skipping has both to clear.
    viewModel->setReflectionInput("Kept");
    // The release alone is delivered straight to the row, with no press before it, and that is
    // enough to reopen the reflection.
    QCoreApplication::sendEvent(section->sentRow(), &release);
    EXPECT_EQ(viewModel->reflectionInputState(), ReflectionInputState::editing);
    viewModel->setSelectedMood(Mood::bad);
    section->skipButton()->click();
    EXPECT_EQ(viewModel->reflectionInputState(), ReflectionInputState::undetermined);
    EXPECT_TRUE(viewModel->reflectionInput().isEmpty());
    EXPECT_FALSE(viewModel->selectedMood());
    EXPECT_EQ(analytics->names().back(), "reflectionSkipClicked");
}

// Where the image has ink: pixels far from its centre's colour, inside its one-pixel outline.
QRect inkBounds(const QImage& image) {
    // The paper colour is read from one pixel half way across on the fourth line, so that spot has
    // to be clear of text for the bounds to mean anything.
    const QColor paper = image.pixelColor(image.width() / 2, 3);
    QRect bounds;
    for (int y = 2; y < image.height() - 2; ++y)
        for (int x = 2; x < image.width() - 2; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - paper.red()) + qAbs(c.green() - paper.green()) +
                    qAbs(c.blue() - paper.blue()) >
                60)
                bounds |= QRect(x, y, 1, 1);
        }
    return bounds;
}

// The card keeps no editor while nobody writes: the box shows the field's placeholder until a
// click or a tab into it, or text to show (a draft), builds the editor in its place.
TEST_F(ReviewViewsTest, TheEditorIsBuiltWhenTheUserWritesOrThereIsTextToShow) {
    // The driver puts animation time in the test's hands, so the collapse after the skip can be
    // run to its end before the box is drawn again.
    ManualAnimationDriver driver;
    auto summary = card();
    summary->resize(340, 520);
    summary->show();
    ReflectionSection* section = summary->reflectionSection();
    ASSERT_FALSE(section->textField());
    ASSERT_TRUE(section->inputField());
    EXPECT_FALSE(section->errorRow());
    const QImage placeholder = section->inputBox()->grab().toImage();

    QFocusEvent withWindow(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(section->inputField(), &withWindow);
    EXPECT_FALSE(section->textField()) << "focus that comes with the window builds nothing";

    QFocusEvent tab(QEvent::FocusIn, Qt::TabFocusReason);
    // inputField() returns the placeholder before this event and the editor after it, so ask for
    // it again after a focus event instead of keeping the pointer.
    QCoreApplication::sendEvent(section->inputField(), &tab);
    ASSERT_TRUE(section->textField());
    EXPECT_EQ(section->inputField(), section->textField());
    EXPECT_EQ(viewModel->reflectionInputState(), ReflectionInputState::editing);
    // The editor's picture can be compared with the placeholder's only when the box is back at its
    // collapsed height and the field has lost focus. Skip starts the collapse, and 400 ms is
    // enough to finish it.
    section->skipButton()->click();
    driver.advanceBy(400);
    section->textField()->clearFocus();
    // The field scrolls its line a pixel or two up into the collapsed box; the size is the same.
    const QRect written = inkBounds(placeholder), edited = inkBounds(section->inputBox()->grab().toImage());
    EXPECT_EQ(written.size(), edited.size());
    // The limit is on the horizontal and vertical shift added together: one pixel across and one
    // up passes, three up does not.
    EXPECT_LE((written.topLeft() - edited.topLeft()).manhattanLength(), 2)
        << "the placeholder stands where the field's does";

    viewModel->setReflectionInput("Half a thought");
    // The new card shares the view model that now holds text, so its editor is there from the
    // start without any focus event.
    auto withDraft = card();
    ASSERT_TRUE(withDraft->reflectionSection()->textField());
    EXPECT_EQ(withDraft->reflectionSection()->textField()->text(), "Half a thought");
}

TEST_F(ReviewViewsTest, CardFetchesWhileReflectingAndCloseRecordsTheDay) {
    // This card is gone at the end of the statement, before the flag is turned on, so the single
    // fetch counted below belongs to the second card.
    card();
    EXPECT_EQ(services->fetches, 0);
    reminder->setReflecting(true);
    auto summary = card();
    EXPECT_EQ(services->fetches, 1) << "each card built while reflecting fetches today's entry";
    EXPECT_EQ(summary->title()->text(), localized("summary_view_reflect_on_your_day"));
    EXPECT_EQ(summary->meetingValue()->text(), "0m");
    // One click has two effects: it turns the reflecting flag off, which changes the title, and it
    // stores the time. The time comes from the test's clock, so it can be compared exactly.
    summary->closeButton()->click();
    EXPECT_FALSE(reminder->reflecting());
    EXPECT_EQ(Preferences::get(PreferenceKeys::summaryViewClosedLastTime), clock->now());
    EXPECT_EQ(summary->title()->text(), localized("summary_view_done_for_the_day"));
}

// The close button's × is read against the disc it sits on, in both schemes.
TEST_F(ReviewViewsTest, TheCloseCrossStandsOutFromItsDiscInBothSchemes) {
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        auto summary = card();
        summary->resize(340, 480);
        overrideColorScheme(summary.get(), scheme);
        summary->show();
        QCoreApplication::processEvents();
        // The disc is reached as the close button's parent, so putting another widget between the
        // two would make this test measure the wrong surface.
        QWidget* disc = summary->closeButton()->parentWidget();
        const QImage drawn = disc->grab().toImage();
        // The disc's own colour, at the edge of the glyph's square.
        const QColor discColour = drawn.pixelColor(drawn.width() / 2, 3);
        // A QRect made from two points includes both, so this trims five pixels from each side: a
        // disc 24 wide keeps columns 5 to 18.
        const QImage glyph = drawn.copy(QRect(QPoint(5, 5), QPoint(drawn.width() - 6, drawn.height() - 6)));
        EXPECT_GE(strongestContrast(glyph, discColour), 3.0)
            << (scheme == ColorScheme::dark ? "dark" : "light");
    }
}

TEST_F(ReviewViewsTest, CardCornersShowThePageNotTheViewsItCovers) {
    // The menu lays the card over its day and goal views; a coloured view stands in for them.
    QWidget page;
    page.resize(360, 480);
    QWidget covered(&page);
    covered.setAutoFillBackground(true);
    QPalette purple = covered.palette();
    // The purple only has to differ clearly from the page colour: a corner the card leaves
    // transparent would show it in the grab. A plain child widget fills itself with this colour
    // only because autoFillBackground is on.
    purple.setColor(QPalette::Window, QColor(0x6a, 0x4c, 0xf0));
    covered.setPalette(purple);
    covered.setGeometry(page.rect());
    auto summary = card();
    // A widget that joins a parent is stacked above the children already there, so the card covers
    // the purple view. The page is now its Qt parent while the unique_ptr still owns it; that
    // works because `summary` is declared after `page` and so is destroyed first, which takes it
    // off the page.
    summary->setParent(&page);
    summary->setGeometry(page.rect());
    const QImage drawn = page.grab().toImage();
    const QColor pageColour = namedColor(NamedColor::backgroundPrimary, summary.get());
    // The page is 360 by 480, so 359 and 479 are its last column and row.
    for (const QPoint corner : {QPoint(0, 0), QPoint(359, 0), QPoint(0, 479), QPoint(359, 479)})
        EXPECT_EQ(drawn.pixelColor(corner).rgb(), pageColour.rgb()) << corner.x() << "," << corner.y();
}

TEST_F(ReviewViewsTest, WeeklyCardShowsTheWeeksTotalsAndTheDailyCardsSections) {
    auto weeklyModel = makeViewModel(SummaryVariation::weekly);
    SummaryView weekly(
        SummaryVariation::weekly,
        SummaryView::Dependencies{weeklyModel, reminder, nullptr, clock, "help@example.com", nullptr});
    weekly.resize(340, 520);
    weekly.show();
    EXPECT_EQ(weekly.title()->text(), localized("summary_view_done_for_the_week"));
    EXPECT_EQ(services->fetches, 0) << "not reflecting: nothing fetched";

    // The focus total comes before the meeting total: 600 minutes read as "10h", and 1500 minutes
    // are 25 hours, which read as "1d 1h".
    services->weekly.send({"w", "c", minutes(600), minutes(1500)});
    EXPECT_EQ(weekly.meetingValue()->text(), "1d 1h");
    EXPECT_EQ(weekly.focusValue()->text(), "10h");
    // The day's 7 minutes of meetings would replace the text if the weekly model listened to the
    // daily summary.
    daily->held.send(DateDailySummary{clock->now(), {"d", "c", std::nullopt, minutes(5), minutes(7)}});
    EXPECT_EQ(weekly.meetingValue()->text(), "1d 1h") << "the day's summary is not the week's";

    // The same sections as a daily card: statistics link, goals and the reflection section.
    EXPECT_TRUE(weekly.statsButton()->isVisible());
    auto* goals = weekly.findChild<GoalListSummaryView*>();
    ASSERT_TRUE(goals);
    EXPECT_TRUE(goals->isVisible());
    EXPECT_EQ(goals->title()->text(), localized("goal_list_summary_view_no_daily_goals_title"));
    ASSERT_TRUE(weekly.reflectionSection()->isVisible());
    EXPECT_EQ(weekly.reflectionSection()->prompt()->text(), localized("summary_view_mood_prompt"));

    // The card is already on screen, so title and prompt have to follow the flag's publisher
    // without a rebuild. While reflecting, the weekly card uses the wording for the day.
    reminder->setReflecting(true);
    EXPECT_EQ(weekly.title()->text(), localized("summary_view_reflect_on_your_day"));
    EXPECT_EQ(weekly.reflectionSection()->prompt()->text(), localized("summary_view_mood_prompt_reflecting"));
}

// The input box's height under the user's gestures: a click into the field grows it in 50 ms,
// linearly; skip shrinks it in the default animation; a state the view model sets (a send that
// failed) takes effect at once.
TEST_F(ReviewViewsTest, GesturesAnimateTheInputBoxAndTheModelsChangesDoNot) {
    auto summary = card();
    summary->resize(340, 520);
    summary->show();
    ReflectionSection* section = summary->reflectionSection();
    QWidget* box = section->inputBox();
    // The height is read as minimumHeight throughout, because that is the value the animation
    // moves.
    ASSERT_EQ(box->minimumHeight(), 42);
    ManualAnimationDriver driver;

    QFocusEvent click(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(section->inputField(), &click);
    EXPECT_EQ(viewModel->reflectionInputState(), ReflectionInputState::editing);
    // 25 ms is half of the 50 ms growth. The way from 42 to 104 is 62, so the middle lies at 42 +
    // 31 = 73.
    driver.advanceBy(25);
    EXPECT_NEAR(box->minimumHeight(), 73, 4) << "half way, linearly";
    // This brings the total to 65 ms, past the end of the animation, so the height has to rest at
    // its target and not run beyond it.
    driver.advanceBy(40);
    EXPECT_EQ(box->minimumHeight(), 104);

    section->skipButton()->click();
    EXPECT_EQ(viewModel->reflectionInputState(), ReflectionInputState::undetermined);
    // Part of the way through, the shrinking box only has to be somewhere between the two heights,
    // so the check doesn't depend on the default animation's curve.
    driver.advanceBy(100);
    EXPECT_GT(box->minimumHeight(), 42);
    EXPECT_LT(box->minimumHeight(), 104);
    driver.advanceBy(300);
    EXPECT_EQ(box->minimumHeight(), 42);

    // Focus that comes with the window, not from a click, begins nothing.
    QFocusEvent withWindow(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(section->inputField(), &withWindow);
    EXPECT_EQ(viewModel->reflectionInputState(), ReflectionInputState::undetermined);

    // The driver isn't advanced between this call and the check, so the box has to jump from 42 to
    // 104 within the call itself.
    viewModel->setReflectionInputState(ReflectionInputState::error);
    EXPECT_EQ(box->minimumHeight(), 104) << "no animation for the model's own changes";
}

TEST_F(ReviewViewsTest, ReflectCardTexts) {
    auto workDay = std::make_shared<SettableWorkDay>();
    int taps = 0;
    // The callback holds `taps` by reference, so the counter is declared before the view and
    // outlives it.
    ReflectYourDayView view(reminder, workDay, [&] { ++taps; });
    EXPECT_EQ(view.texts(), QStringList{localized("menu_daily_view_reflect_on_your_day")});
    // The card is drawn with its text, not only laid out.
    view.resize(344, 32);
    const QImage drawn = view.grab().toImage();
    int inked = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            inked += qBlue(drawn.pixel(x, y)) > 180 && qRed(drawn.pixel(x, y)) < 170 &&
                     qGreen(drawn.pixel(x, y)) < 150;
    EXPECT_GT(inked, 50) << "the text shows, in the style's purple";
    // The doubles change without telling the view, so refresh() has to follow each change before
    // the texts are read. The end of the day gives a description and a call to action, and a
    // reflection already made changes the last text.
    workDay->over = true;
    view.refresh();
    EXPECT_EQ(view.texts(), (QStringList{localized("menu_daily_view_reflect_on_your_day_end_of_day_desc"),
                                         localized("menu_daily_view_reflect_on_your_day_end_of_day_cta")}));
    reminder->reflected = true;
    view.refresh();
    EXPECT_EQ(view.texts().last(), localized("menu_daily_view_reflect_on_your_day_edit_cta"));
    view.button()->click();
    EXPECT_EQ(taps, 1);
    ReflectionJustSentView sent;
    EXPECT_EQ(sent.height(), 56);
    EXPECT_EQ(sent.message()->text(), localized("reflection_just_sent_view_message"));
    EXPECT_EQ(sent.emoji()->text(), QString::fromUtf8("\xF0\x9F\x8E\x89")) << "drawn as written";
}

// The confetti is the bundled picture, and it lies over no text at the widths the menu gives it.
TEST(ReviewCards, TheConfettiPictureCoversNoText) {
    for (const int width : {300, 352, 420}) {
        SCOPED_TRACE(width);
        ReflectionJustSentView sent;
        sent.resize(width, 56);
        sent.show();
        QCoreApplication::processEvents();
        const QImage drawn = sent.grab().toImage();
        // The picture's rectangle has fractional edges and may reach outside the view. It is
        // widened to whole pixels and then clipped, so the pixel loops below stay inside the
        // image.
        const QRect picture = sent.confettiRect().toAlignedRect().intersected(sent.rect());
        ASSERT_FALSE(picture.isEmpty());
        for (const QLabel* text : {sent.emoji(), sent.message()}) {
            // The label's inked lines, not its whole box.
            const QRect inked = text->geometry().marginsRemoved(text->contentsMargins());
            const QRect lines(inked.topLeft(),
                              QSize(qMin(inked.width(), text->fontMetrics()
                                                            .boundingRect(QRect(0, 0, inked.width(), 1000),
                                                                          Qt::TextWordWrap, text->text())
                                                            .width()),
                                    inked.height()));
            EXPECT_FALSE(lines.intersects(picture)) << text->text().toStdString();
        }
        const QColor purple = namedColor(NamedColor::brandPrimaryPurple, &sent);
        // Counts pixels whose channel differences from the brand purple add up to more than 90; a
        // pixel off by 30 in each channel is still taken for purple.
        int coloured = 0;
        for (int y = picture.top(); y <= picture.bottom(); ++y)
            for (int x = picture.left(); x <= picture.right(); ++x) {
                const QColor c = drawn.pixelColor(x, y);
                coloured += qAbs(c.red() - purple.red()) + qAbs(c.green() - purple.green()) +
                                qAbs(c.blue() - purple.blue()) >
                            90;
            }
        EXPECT_GT(coloured, 150) << "the picture is drawn";
    }
}

} // namespace
