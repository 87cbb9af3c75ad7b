// The menu's views and their models in isolation, off screen.

#include "MenuDoubles.h"
#include "calendar/fakes/EventTestKit.h"
#include "calendar/fakes/FlowDoubles.h"
#include "core/PreferenceKeys.h"
#include "design/buttons/StyledButton.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/tokens/ColorScheme.h"
#include "menu/FooterViewModel.h"
#include "menu/day/action/MenuActionView.h"
#include "menu/day/action/MenuActionViewModel.h"
#include "menu/day/detail/EventAttendeesView.h"
#include "menu/day/detail/EventDetailView.h"
#include "menu/day/detail/EventDetailViewModel.h"
#include "menu/day/detail/EventNotesLocationView.h"
#include "menu/shell/ChildPopover.h"
#include "notifications/EventUpdatesView.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "support/Await.h"
#include "support/CoreDoubles.h"
#include "support/PaintCounter.h"
#include "support/RecordingMailComposer.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

namespace {

// Counts menu closings and demo windows so that tests can tell which route a model took. It has no
// menu window, and a request for the settings window leaves no trace.
class FakeMenuRouting final : public MenuRouting {
public:
    void closeMenu() override { ++closes; }
    QWidget* menuWindow() const override { return nullptr; }
    void openSettingsWindow() override {}
    const PassthroughSubject<SettingsElement>& settingsPipeline() const override { return pages; }
    void openDemoMeetingWindow() override { ++demoWindows; }
    int closes = 0;
    int demoWindows = 0;
    PassthroughSubject<SettingsElement> pages;
};

// Answers a web app link request with whatever link holds at the time of the call, so one footer
// can be given a different link before each click. The other two requests fail.
class FakeMetaService final : public MetaServicing {
public:
    Publisher<EmptyResponse, NetworkingError> versioning() override {
        return fail<EmptyResponse, NetworkingError>(NetworkingError(APIErrorCode::unspecified));
    }
    Publisher<WebAppLinkResponse, NetworkingError> webAppLink(WebAppPages) override {
        return just<WebAppLinkResponse, NetworkingError>(WebAppLinkResponse{link});
    }
    Publisher<EmptyResponse, NetworkingError> registerPushToken(const QString&) override {
        return fail<EmptyResponse, NetworkingError>(NetworkingError(APIErrorCode::unspecified));
    }
    QString link;
};

// The status defaults to accepted, so a participant without a status needs an explicit empty
// optional, as the attendee list test passes for its fourth entry.
Participant attendee(const QString& name,
                     std::optional<ParticipantStatus> status = ParticipantStatus::accepted) {
    return Participant{false, name, status};
}

// The preference store is shared by the whole process, so this guard puts in a fresh memory store
// on construction and another on destruction. Values a test sets are therefore gone before the
// next one starts. Declare it before anything that reads preferences.
struct PreferencesInMemory {
    PreferencesInMemory() { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }
    ~PreferencesInMemory() { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }
};

} // namespace

TEST(RunningLateMail, OnlyNamesThatAreAddressesBecomeRecipients) {
    // Two of the six names pass. The spaces around li.wei's address are trimmed, while a plain
    // name, the "name <address>" form, a text with a space after the @ and an empty name are
    // dropped. The recipients keep the order of the attendees.
    const auto recipients = MenuActionViewModel::mailRecipients(
        {attendee("maria.garcia@example.com"), attendee("Jonas Berg"), attendee(" li.wei@example.com "),
         attendee("Jonas <jonas@example.com>"), attendee("not@an address"), attendee("")});
    EXPECT_EQ(recipients, (QStringList{"maria.garcia@example.com", "li.wei@example.com"}));
}

TEST(RunningLateMail, TheWebSiteFollowsTheProductsNameAndATextWithoutItWritesNothing) {
    const QUrl site("https://kavri.example/");
    EXPECT_EQ(MenuActionViewModel::mailBody("Sent with kavri, see you", site),
              "Sent with kavri (https://kavri.example/), see you");
    // An empty body is the answer when the product's name does not occur. The comparison is
    // case-sensitive, so "Kavri" does not count.
    EXPECT_EQ(MenuActionViewModel::mailBody("Sent with Kavri", site), "") << "the word is matched exactly";
    // Just the first occurrence gets the address; the second "kavri" stays as it was.
    EXPECT_EQ(MenuActionViewModel::mailBody("kavri and kavri", site),
              "kavri (https://kavri.example/) and kavri");
}

class JoinBarModel : public ::testing::Test {
protected:
    // Each call hands out the same doubles, so two models built in one test act on the same card
    // slot, router and clock.
    MenuActionViewModel::Dependencies deps() {
        return {observer, links, router, mail, world.world.clock, QUrl("https://kavri.example/")};
    }
    // Comes first so that the memory store is in place before the other members are built and is
    // replaced after they are gone.
    PreferencesInMemory preferences;
    ActionWorld world;
    std::shared_ptr<FakeActionViewState> observer = std::make_shared<FakeActionViewState>();
    std::shared_ptr<RecordingRouter> links = std::make_shared<RecordingRouter>();
    std::shared_ptr<FakeMenuRouting> router = std::make_shared<FakeMenuRouting>();
    std::shared_ptr<RecordingMailComposer> mail = std::make_shared<RecordingMailComposer>();
};

TEST_F(JoinBarModel, EveryMinuteAnEventNotUnderWayGivesUpTheCard) {
    // The offsets are relative to the clock's present time: one meeting starts in 300 s, the other
    // started 300 s ago.
    const auto upcoming = world.meeting("soon", 300, 1800);
    const auto ongoing = world.meeting("now", -300, 1800);
    observer->action.send(upcoming);
    {
        // The inner scope destroys this bar before the second one is built, so nothing it
        // scheduled can affect the tick count below. The minute spent here leaves the upcoming
        // meeting 240 s away, still not under way.
        MenuActionViewModel ongoingBar(ongoing, deps());
        world.world.clock->advance(std::chrono::seconds(60));
        ongoingBar.onRefresh();
        EXPECT_EQ(observer->action.value(), upcoming) << "an ongoing meeting keeps the card";
    }
    MenuActionViewModel bar(upcoming, deps());
    int ticks = 0;
    // The signal just announces the minute; onRefresh is what gives up the card. The test connects
    // the two itself because no view is attached to the model here.
    QObject::connect(&bar, &MenuActionViewModel::refreshChanged, [&] {
        ++ticks;
        bar.onRefresh();
    });
    // The minute counts from the construction of the bar: nothing at 59 s, one tick at 60 s.
    world.world.clock->advance(std::chrono::seconds(59));
    EXPECT_EQ(ticks, 0);
    world.world.clock->advance(std::chrono::seconds(1));
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(observer->action.value(), nullptr) << "not under way yet";
}

// While shown, the card draws its time text again the moment it reads differently (when the
// status item's title changes too), not at its minute's check; closed, it does not wake for it.
TEST_F(JoinBarModel, TheCardRedrawsItsTimeTextTheMomentItChanges) {
    MenuActionView card(std::make_shared<MenuActionViewModel>(world.meeting("soon", 290, 1800), deps()),
                        false, QString());
    card.resize(320, MenuActionView::barHeight);
    PaintCounter paints(&card, PaintCounter::Children::left);
    // Taken before the card is shown, as the number of timers a closed card may hold. After hide
    // the count has to be back at this value, which proves that the timer for the text change was
    // given up.
    const auto closedTimers = world.world.clock->pendingTimers();
    card.show();
    QCoreApplication::processEvents();
    // Discards the paints caused by showing the card, so that later counts come from the clock
    // alone.
    paints.paints = 0;
    // After 50 s exactly 290 - 50 = 240 s remain and the old text still holds. One more
    // millisecond takes the rest below four full minutes, and that is when the text changes and a
    // single paint follows.
    world.world.clock->advance(std::chrono::milliseconds(50000));
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.paints, 0);
    world.world.clock->advance(std::chrono::milliseconds(1));
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.paints, 1) << "drawn again at \"(in 4m)\", ten seconds before the minute's check";

    card.hide();
    EXPECT_EQ(world.world.clock->pendingTimers(), closedTimers);
}

TEST_F(JoinBarModel, TheDemoMeetingOpensItsWindowAndOpensNoMeeting) {
    // With this preference set, join takes the demo route: it closes the menu, opens the demo
    // window and clears the preference again. The link router records nothing, and the preference
    // about the belated focus tour stays false.
    Preferences::set(PreferenceKeys::demoEvent, true);
    MenuActionViewModel bar(world.meeting("demo", 0, 3600), deps());
    bar.join(true);
    EXPECT_EQ(router->closes, 1);
    EXPECT_EQ(router->demoWindows, 1);
    EXPECT_FALSE(Preferences::get(PreferenceKeys::demoEvent));
    EXPECT_TRUE(links->opened.empty());
    EXPECT_FALSE(Preferences::get(PreferenceKeys::focusBelatedTourUserInteracted));
}

TEST_F(JoinBarModel, WithoutOtherAttendeesThereIsNoLateOptionAndNoMail) {
    MenuActionViewModel bar(world.meeting("solo", 300, 1800), deps());
    EXPECT_FALSE(bar.showLateOption());
    // Called directly although the option is hidden, because the model itself has to refuse a mail
    // that would have no recipients.
    bar.emailLateToMeeting();
    EXPECT_TRUE(mail->mails.empty());
}

TEST(FooterScore, WrittenAsPercentGWithoutLocale) {
    // The cases follow the rules of %g: six significant digits, no trailing zeros, and an exponent
    // when the number is too large or too small. So 115 / 3 gives 38.3333, 123456.7 rounds to
    // 123457, 1000000 needs seven digits and becomes 1e+06, and 0.00001 becomes 1e-05. No score
    // gives an empty text.
    struct Case {
        std::optional<double> score;
        const char* text;
    } cases[] = {
        {std::nullopt, ""}, {7.0, "7"},   {7.25, "7.25"},       {115.0 / 3.0, "38.3333"}, {72.5, "72.5"},
        {99.96, "99.96"},   {0.5, "0.5"}, {123456.7, "123457"}, {1000000.0, "1e+06"},     {0.00001, "1e-05"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FooterViewModel::scoreText(c.score), c.text) << c.text;
}

TEST(FooterStats, TheToolTipAskedForAfterTheMenuWasBuiltShowsOnce) {
    PreferencesInMemory preferences;
    Preferences::set(PreferenceKeys::showStatsTooltip, false);
    // The tooltip depends on preferences alone, so the footer can do without its services here.
    FooterViewModel footer({nullptr, nullptr, nullptr, nullptr});
    EXPECT_FALSE(footer.showStatsTooltip());
    // Onboarding ends.
    Preferences::set(PreferenceKeys::showStatsTooltip, true);
    // The same footer object has to notice a preference written after its construction, so a value
    // remembered from the constructor would fail here.
    EXPECT_TRUE(footer.showStatsTooltip());
    footer.hideStatsTooltip();
    EXPECT_FALSE(footer.showStatsTooltip());
    // Hiding writes false back to the preference as well, otherwise the tooltip would return with
    // the next footer.
    EXPECT_FALSE(Preferences::get(PreferenceKeys::showStatsTooltip));
}

TEST(FooterStats, AnUnusableLinkNeverReachesAnalyticsAndTheMenuStillCloses) {
    PreferencesInMemory preferences;
    auto analytics = std::make_shared<RecordingAnalyticsDestination>();
    // The analytics clients are global. They are set before the first click and cleared at the
    // end, so that later tests do not report into this recorder.
    setAnalyticsClients({analytics, nullptr, nullptr, nullptr});
    auto meta = std::make_shared<FakeMetaService>();
    auto router = std::make_shared<FakeMenuRouting>();
    auto opener = std::make_shared<RecordingUrlOpener>();
    FooterViewModel footer({meta, router, nullptr, opener});
    // Three kinds of unusable answer: a path without a host, a script scheme, and text that is no
    // address at all. Two of them carry a code that must not turn up in an event.
    for (const QString link :
         {"/signin?code=secret-token", "javascript:alert(1)", "not a link code=secret-token"}) {
        meta->link = link;
        // Emptied before each click so that the wait below counts the events of this click alone.
        analytics->events.clear();
        footer.statsOnWebClicked();
        // The answer is handled asynchronously, so the test waits for two events. The second is
        // the failure, and its newValue holds a fixed reason instead of the link received.
        ASSERT_TRUE(waitUntil([&] { return analytics->events.size() == 2; })) << link.toStdString();
        EXPECT_EQ(analytics->events[1].name, "statsOnWebClickFailed");
        EXPECT_EQ(analytics->events[1].properties.value("newValue"), FooterViewModel::unusableLinkReason);
    }
    // One closing for each of the three links: the menu closes even though no address could be
    // opened.
    EXPECT_EQ(router->closes, 3);
    EXPECT_TRUE(opener->opened.empty());
    setAnalyticsClients({});
}

TEST(LinkText, LinksOpenOnlyAbsoluteAndOfTheSchemesTheApplicationOpens) {
    auto opener = std::make_shared<RecordingUrlOpener>();
    LinkTextView view(opener);
    // None of these may reach the opener: a local file, a script, a relative path and a network
    // share.
    for (const char* url :
         {"file:///etc/passwd", "javascript:alert(1)", "docs/notes.html", "smb://server/share"})
        view.openLink(QUrl(QString::fromLatin1(url)));
    EXPECT_TRUE(opener->opened.empty());
    view.openLink(QUrl("https://example.com/a"));
    view.openLink(QUrl("mailto:ada@example.com"));
    // Without a scheme this parses as a relative URL, just like docs/notes.html above. The www
    // host is what sets it apart, and it is opened with http in front.
    view.openLink(QUrl("www.example.com"));
    // Has to stop the test on failure, because the next check reads the third entry.
    ASSERT_EQ(opener->opened.size(), 3u);
    EXPECT_EQ(opener->opened[2].first, QUrl("http://www.example.com"))
        << "a detected host opens over the web";
}

TEST(LinkText, AnImageRightAfterAnAddressIsNotPartOfItsLink) {
    LinkTextView view(nullptr);
    // A text document holds an image as one object replacement character, and here it follows the
    // address without a space. Link detection has to end the address there and still find the mail
    // address after it.
    view.setLinkText("<p>Board: https://board.example/x<img src=\"file:///etc/hostname\">, "
                     "mail ops@example.com.</p>");
    EXPECT_EQ(view.links(), (QStringList{"https://board.example/x", "mailto:ops@example.com"}));
}

TEST(LinkText, HtmlKeepsItsLinksAndAddressesBecomeLinks) {
    LinkTextView view(nullptr);
    // Covers three sources of links: an anchor, whose target is listed rather than its label, a
    // bare address, and a www host that gets http. The full stop after docs.example/n ends the
    // sentence and is left out of the link. The two images add no links.
    view.setLinkText("<p><b>Agenda</b> at <a href=\"https://board.example/x\">the board</a>, notes on "
                     "https://docs.example/n. and www.example.com/r</p><img src=\"file:///etc/hostname\">"
                     "<img src=\"http://127.0.0.1:1/banner.png\">");
    EXPECT_EQ(view.links(),
              (QStringList{"https://board.example/x", "https://docs.example/n", "http://www.example.com/r"}));
}

TEST(LinkText, TellsHtmlFromPlainText) {
    EXPECT_TRUE(LinkTextView::looksLikeHtml("<b>bold</b>"));
    // The pattern is satisfied by a < with a > somewhere after it, even with nothing in between.
    // That is why some plain text is handled as HTML, and the next check fixes the same outcome
    // for a comparison of numbers.
    EXPECT_TRUE(LinkTextView::looksLikeHtml("a <> b")) << "the pattern's own catch";
    EXPECT_TRUE(LinkTextView::looksLikeHtml("3 < 4 and 5 > 2")) << "plain text the pattern takes for tags";
    EXPECT_FALSE(LinkTextView::looksLikeHtml("plain https://example.com"));
}

TEST(NotesAndLocation, JoinsWhatIsThere) {
    // One line break, 18 underscores and two more line breaks make the 21 characters checked at
    // the end.
    const QString separator = "\n__________________\n\n";
    EXPECT_EQ(EventNotesLocationView::joinedText(std::nullopt, std::nullopt), "");
    EXPECT_EQ(EventNotesLocationView::joinedText("Room 4", std::nullopt), "Room 4");
    EXPECT_EQ(EventNotesLocationView::joinedText(std::nullopt, "Notes"), "Notes");
    EXPECT_EQ(EventNotesLocationView::joinedText("Room 4", "Notes"), "Room 4" + separator + "Notes");
    // What decides is whether a value is present, not whether it has text. An empty location
    // therefore still brings the separator, while std::nullopt leaves it out.
    EXPECT_EQ(EventNotesLocationView::joinedText("", "Notes"), separator + "Notes") << "empty still counts";
    EXPECT_EQ(separator.size(), 21);
}

TEST(AttendeeList, CutsToThreeFromFourOnAndMarksTheOrganizerByName) {
    EventAttendeesView three({attendee("A"), attendee("B"), attendee("C")}, std::nullopt);
    EXPECT_EQ(three.shownNames().size(), 3);
    // With three attendees nothing is cut, so no toggle is created and the accessor returns null.
    EXPECT_FALSE(three.toggle());

    EventAttendeesView four(
        {attendee("Org"), attendee("B"), attendee("C"), attendee("D", std::optional<ParticipantStatus>())},
        std::optional<QString>("Org"));
    EXPECT_EQ(four.shownNames(), (QStringList{"Org", "B", "C"}));
    // A null toggle would crash the lines below, so the test stops here if there is none.
    ASSERT_TRUE(four.toggle());
    EXPECT_EQ(four.toggle()->text(), "View all 4 attendees");
    // The same button works both ways: a click shows all four names and changes its text to the
    // way back.
    four.toggle()->click();
    EXPECT_EQ(four.shownNames().size(), 4);
    EXPECT_EQ(four.toggle()->text(), "View less");
    EXPECT_EQ(EventAttendeesView::statusImageName(std::nullopt), "participantUnknown");
    EXPECT_EQ(EventAttendeesView::statusImageName(ParticipantStatus::tentative), "participantTentative");
}

// What a detail card needs from the container.
void addDetailCardServices(Container& container, EventWorld& world) {
    // Each service is registered under its concrete type and also offered as the interface that
    // the card's code asks for. The factories build a double when the container calls them.
    container.add<RecordingRouter>([](Container&) { return std::make_shared<RecordingRouter>(); })
        .as<MeetingLinkRouting>();
    container.add<FakeMenuRouting>([](Container&) { return std::make_shared<FakeMenuRouting>(); })
        .as<MenuRouting>();
    // The shared pointer is copied into the factory, so the container keeps the world's clock
    // alive without referring to the world itself. Card and event then read the same time.
    const auto clock = world.clock;
    container.add<ManualClock>([clock](Container&) { return clock; }).as<Clock>();
    container.add<FakeEventsRepository>([](Container&) { return std::make_shared<FakeEventsRepository>(); })
        .as<EventsAggregating>();
    // The view model gets no services, which is enough for cards that are drawn but not acted on.
    container.add<EventDetailViewModel>([](Container&) {
        return std::make_shared<EventDetailViewModel>(
            EventDetailViewModel::Dependencies{{nullptr, nullptr, nullptr}, nullptr});
    });
}

// The join button of the detail card shows the meeting service's image in the service's own
// colours, not tinted like its label.
TEST(DetailCard, TheJoinButtonShowsTheServicesImageInItsOwnColours) {
    EventWorld world;
    Container container;
    addDetailCardServices(container, world);
    // The meeting link in the location is what gives the card a join button; the assertion below
    // guards the grab.
    EventDetailView card(
        container, world.make(withLocation(eventRecord(), QStringLiteral("https://zoom.us/j/123456789"))));
    ASSERT_TRUE(card.joinButton());
    card.show();
    QCoreApplication::processEvents();
    const QImage shot = card.joinButton()->grab().toImage();
    int serviceBlue = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            // Counts a pixel as the service's blue when red is below 90, green above 120 and blue
            // above 200. An image tinted in the label's purple would yield hardly any such pixels,
            // and the threshold of ten allows for stray edge pixels.
            const QColor c = shot.pixelColor(x, y);
            serviceBlue += c.red() < 90 && c.green() > 120 && c.blue() > 200 ? 1 : 0;
        }
    EXPECT_GT(serviceBlue, 10) << "the service's blue, not the label's purple";
}

// Two invitations' notes as the card draws them, light and dark: Outlook's plain text with its
// bracketed links and a dial-in line, and a Webex HTML table on white. The plain text keeps its
// lines, and in the dark scheme no white stays behind the notes' light text. With
// KAVRI_SCREENSHOT_DIR set the pictures go there.
TEST(DetailCard, InvitationNotesStayReadableInLightAndDark) {
    const QString outlook = QStringLiteral(
        "Microsoft Teams meeting\nJoin on your computer, mobile app or room device\n"
        "Click here to join the meeting<https://teams.microsoft.com/meet/2345678901234?p=AbCdEfGhIj>\n"
        "Meeting ID: 234 567 890 123 4\nPasscode: Ab3cD4\nOr call in (audio only)\n"
        "+1 555 0100,,123456789#<tel:+15550100,,123456789#>   United States\n"
        "Find a local number<https://dialin.example/teams/0a1b2c>\n");
    const QString webex = QStringLiteral(
        "<table bgcolor=\"#FFFFFF\" cellpadding=\"4\"><tr><td bgcolor=\"#FFFFFF\">"
        "<a href=\"https://acme.webex.com/acme/j.php?MTID=m0a1b2c3d4e5f\">Join meeting</a></td></tr>"
        "<tr><td bgcolor=\"#FFFFFF\"><p style=\"background-color:#ffffff\">Meeting number: "
        "<span style=\"background-color:#ffffff\">2345 678 9012</span></p></td></tr>"
        "<tr><td bgcolor=\"#FFFFFF\">Password: Tr1al</td></tr></table>");
    const QString directory = qEnvironmentVariable("KAVRI_SCREENSHOT_DIR");
    EventWorld world;
    Container container;
    addDetailCardServices(container, world);
    for (const auto& [scheme, suffix] :
         {std::pair{ColorScheme::light, "light"}, std::pair{ColorScheme::dark, "dark"}}) {
        // The scheme applies to the whole application. It is set before the card is built, so the
        // card is drawn in it from the start, and goes back to light after the loop for the tests
        // that follow.
        setApplicationColorScheme(scheme);
        for (const auto& [notes, name] :
             {std::pair{outlook, "outlook-plain"}, std::pair{webex, "webex-html"}}) {
            SCOPED_TRACE(std::string(name) + " " + suffix);
            auto record = withNotes(eventRecord(), notes);
            record.title = QStringLiteral("Engine review");
            record.hasNotes = true;
            EventDetailView card(container, world.make(record));
            ASSERT_TRUE(card.notes());
            // Lets the card go through show, layout and painting without a window appearing on the
            // screen.
            card.setAttribute(Qt::WA_DontShowOnScreen);
            card.resize(300, 560);
            card.show();
            // The notes measure their height one turn after each layout.
            for (int turn = 0; turn < 5; ++turn)
                QCoreApplication::processEvents();
            const QImage shown = card.notes()->grab().toImage();
            int white = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) {
                    // A pixel counts as white when all three channels are above 240, so light text
                    // is counted too. That is why the dark scheme is allowed up to a quarter of
                    // the area instead of none: a 200 x 100 picture has to stay below 5000.
                    const QColor c = shown.pixelColor(x, y);
                    white += c.red() > 240 && c.green() > 240 && c.blue() > 240 ? 1 : 0;
                }
            if (scheme == ColorScheme::dark) {
                EXPECT_LT(white, shown.width() * shown.height() / 4) << "white behind light text";
            }
            if (notes == outlook) {
                // Eight lines of text plus the empty block after the final line break make nine.
                // The three links are the ones in angle brackets: the meeting, the dial-in number
                // and the list of local numbers.
                EXPECT_EQ(card.notes()->textView()->document()->blockCount(), 9);
                EXPECT_EQ(card.notes()->textView()->links().size(), 3);
            }
            if (!directory.isEmpty()) {
                EXPECT_TRUE(card.grab().save(
                    QStringLiteral("%1/detail-notes-%2-%3.png").arg(directory, name, suffix)));
            }
        }
    }
    setApplicationColorScheme(ColorScheme::light);
}

TEST(InsightsBlock, ShowsThreeUntilViewMoreAndFollowsTheEventsSnapshot) {
    EventWorld world;
    auto record = withTimes(eventRecord("e1"), world.at(600), world.at(2400));
    const auto event = world.make(record);
    auto repository = std::make_shared<FakeEventsRepository>();
    auto model = std::make_shared<EventUpdatesViewModel>(event, repository);
    EventUpdatesView view(model, false);
    // The number of insights the event has on its own, without a snapshot. The checks are written
    // relative to it, so they hold whether or not it exceeds the three rows shown.
    const auto own = event->updates().size();
    EXPECT_EQ(view.shownTexts().size(), std::min<std::size_t>(own, 3));
    EXPECT_EQ(view.viewMore()->isVisibleTo(&view), own > 3);

    // An earlier copy with other attendees and notes adds insights.
    CalendarEvent earlier = record;
    earlier.notes = QStringLiteral("Another agenda");
    earlier.hasNotes = true;
    // The first snapshot in the list belongs to another event. The model has to pass over it and
    // compare with the second one.
    EventSnapshot other{record, "2026-03-09T09:00:00.000Z"};
    other.snapshot.eventIdentifier = "someone-else";
    // The view and model already exist, so the larger count below shows that they follow the
    // repository's subject.
    repository->snapshots.send({other, EventSnapshot{earlier, "2026-03-09T09:00:00.000Z"}});
    const auto all = model->allUpdates().size();
    ASSERT_GT(all, own);
    if (all > 3) {
        EXPECT_EQ(view.shownTexts().size(), 3);
        view.toggleExpanded();
        EXPECT_EQ(view.shownTexts().size(), static_cast<qsizetype>(all));
    }
    // The title counts all insights, including those still hidden behind "view more".
    EXPECT_TRUE(view.title()->text().endsWith(QString(" (%1)").arg(all)));
}
