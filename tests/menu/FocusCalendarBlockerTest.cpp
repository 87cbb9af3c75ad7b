// The blocker-calendar choice against the in-process local back-end: what is offered, what
// shows as chosen, and what is saved, including failed loads and saves and late answers.

#include "MenuBackendFixture.h"
#include "menu/focus/FocusCalendarBlockerViewModel.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace kavri;
using namespace std::chrono_literals;
using Selection = DropdownView::ItemSelection;
using test::waitUntil;

namespace {

// Signs in before each test but leaves building the model to the test, so that a fault can be
// placed before the first load request goes out. Everything the model sends ends up in the
// back-end's request record, which the tests read to see what was saved.
class FocusCalendarBlockerTest : public test::MenuBackendTest {
protected:
    void SetUp() override {
        MenuBackendTest::SetUp();
        signIn();
    }
    void TearDown() override {
        // The model goes first because it was built on the base fixture's users and
        // calendarService, which the base TearDown may take down.
        model.reset();
        MenuBackendTest::TearDown();
    }
    void makeModel() {
        // The same users object fills the first two dependencies, so a profile fetched by the
        // model can be read back through users.
        model = std::make_unique<FocusCalendarBlockerViewModel>(
            FocusCalendarBlockerViewModel::Dependencies{users, users, calendarService});
    }
    void loadModel() {
        makeModel();
        // Titles are the sign that the load is through; a back-end offering no calendar would run
        // into the timeout here.
        ASSERT_TRUE(waitUntil([this] { return !model->focusCalendarDropdownSource().titles.empty(); }));
    }
    std::vector<QString> savedIds() {
        std::vector<QString> ids;
        // Gives one entry per request to the settings path, in recorded order. A body without the
        // field, or one that is not JSON, reads as an empty string, just like a cleared choice, so
        // the tests check the number of entries as well as their text.
        for (const auto& r : backend.requests().forPath("/me/settings")) {
            const auto body = QJsonDocument::fromJson(QByteArray::fromStdString(r.body)).object();
            ids.push_back(
                body.value("focusEventCalendar").toObject().value("kavriCalendarSubscriptionId").toString());
        }
        return ids;
    }
    std::unique_ptr<FocusCalendarBlockerViewModel> model;
};

TEST_F(FocusCalendarBlockerTest, OffersWritableSubscribedCalendarsAndShowsTheSavedOne) {
    loadModel();
    EXPECT_EQ(model->focusCalendarDropdownSource().titles, (std::vector<QString>{"Ada Lindqvist", "Chores"}))
        << "not the unsubscribed nor the read-only ones; an inaccessible account's calendar is offered";
    EXPECT_EQ(model->focusCalendarDropdownSource().selectedIndex, Selection::selected(0));
    ASSERT_TRUE(users->currentUserProfile().has_value()) << "the fetched profile is kept";
    EXPECT_TRUE(savedIds().empty()) << "loading saves nothing";

    model->choose(Selection::selected(0));
    // Row 1 is the first real change. Had row 0 been sent too, its identifier would stand first in
    // the list.
    model->choose(Selection::selected(1));
    ASSERT_TRUE(waitUntil([this] { return savedIds().size() == 1; }));
    EXPECT_EQ(savedIds(), (std::vector<QString>{"cs-3d6b72"})) << "the row already chosen sends nothing";
    model->choose(Selection::clear());
    ASSERT_TRUE(waitUntil([this] { return savedIds().size() == 2; }));
    EXPECT_EQ(savedIds().back(), "") << "clearing sends the empty identifier";
}

TEST_F(FocusCalendarBlockerTest, AFailedSaveRevertsToTheStoredChoice) {
    loadModel();
    backend::Fault failure;
    failure.status = 500;
    failure.pathPrefix = "/me/settings";
    // Added after the load, so that it is the save that meets it.
    backend.addFault(failure);
    model->choose(Selection::selected(1));
    // Checked before the event loop runs again: the choice shows at once, ahead of any answer, and
    // only the failure puts row 0 back.
    EXPECT_EQ(model->focusCalendarDropdownSource().selectedIndex, Selection::selected(1));
    ASSERT_TRUE(waitUntil([this] { return !model->saveError().isEmpty(); }));
    EXPECT_EQ(model->focusCalendarDropdownSource().selectedIndex, Selection::selected(0));
}

TEST_F(FocusCalendarBlockerTest, OnlyTheNewestSaveIsApplied) {
    loadModel();
    backend::Fault slowFailure;
    slowFailure.status = 500;
    slowFailure.delay = 300ms;
    slowFailure.pathPrefix = "/me/settings";
    backend.addFault(slowFailure);
    model->choose(Selection::selected(1)); // slow, fails
    // The second choice waits until the first request is recorded, which fixes which of the two
    // saves meets the slow failure.
    ASSERT_TRUE(waitUntil([this] { return backend.requests().forPath("/me/settings").size() == 1; }));
    ASSERT_TRUE(model->saveError().isEmpty()) << "the slow answer is still on its way";
    model->choose(Selection::clear()); // fast, succeeds
    ASSERT_TRUE(waitUntil([this] { return backend.requests().forPath("/me/settings").size() == 2; }));
    // Here a timeout is the pass. The 800 ms outlast the 300 ms delay, so the old failure has had
    // time to arrive and be dropped.
    const bool lateAnswerApplied = waitUntil([this] { return !model->saveError().isEmpty(); }, 800ms);
    EXPECT_FALSE(lateAnswerApplied) << "the older save's failure arrives last and is dropped";
    EXPECT_EQ(model->focusCalendarDropdownSource().selectedIndex, Selection::clear());
}

TEST_F(FocusCalendarBlockerTest, ANewerFailedSaveShowsWhatAnOlderLateSuccessStored) {
    loadModel();
    backend.delayNext(1, 400ms, "/me/settings");     // the first save: slow, succeeds
    backend.respondNext(1, 500, {}, "/me/settings"); // the second: fast, fails
    model->choose(Selection::selected(1));
    ASSERT_TRUE(waitUntil([this] { return backend.requests().forPath("/me/settings").size() == 1; }));
    model->choose(Selection::clear());
    ASSERT_TRUE(waitUntil([this] { return !model->saveError().isEmpty(); }));
    EXPECT_EQ(model->focusCalendarDropdownSource().selectedIndex, Selection::clear())
        << "no fall-back while the older save may still succeed";
    ASSERT_TRUE(waitUntil([this] {
        return model->focusCalendarDropdownSource().selectedIndex == Selection::selected(1);
    })) << "the selection shows what the back-end now holds, not the choice before both";
    // Both saves went out in the order of the choices and no third followed, so the selection came
    // back to row 1 from the first save's late answer alone.
    EXPECT_EQ(savedIds(), (std::vector<QString>{"cs-3d6b72", ""}));
}

TEST_F(FocusCalendarBlockerTest, AChoiceAfterAFailedLoadIsSaved) {
    backend::Fault failure;
    failure.status = 500;
    failure.pathPrefix = "/calendars";
    // Placed before makeModel, since building the model starts the load.
    backend.addFault(failure);
    makeModel();
    ASSERT_TRUE(waitUntil([this] { return !backend.requests().forPath("/auth/profile").empty(); }));
    model->choose(Selection::clear());
    ASSERT_TRUE(waitUntil([this] { return savedIds().size() == 1; }));
    EXPECT_TRUE(model->focusCalendarDropdownSource().titles.empty());
}

TEST(FocusCalendarBlockerRulesTest, AnAbsentWritableFlagCountsAsReadOnly) {
    GCalendar writable;
    writable.isSubscribed = true;
    writable.allowsContentModifications = true;
    EXPECT_TRUE(FocusCalendarBlockerViewModel::offersCalendar(writable));
    // A copy of a calendar that is offered, with one field changed, so the refusal can come only
    // from the missing flag.
    GCalendar unknown = writable;
    unknown.allowsContentModifications.reset();
    EXPECT_FALSE(FocusCalendarBlockerViewModel::offersCalendar(unknown)) << "absent counts as read-only";
}

} // namespace
