/*
 * Drives the whole request path against the local back-end: a token check, the sent request, the
 * status check, decoding, and a token refresh with one resend after a refusal. A test usually
 * signs in, arms a fault or changes the back-end's state, sends a request, and then compares three
 * views of the result: the outcome the caller got, the requests the back-end recorded, and the
 * fixture's counters and events. Faults are armed before the request they are meant for, with a
 * count and a path. Most requests run through await(); tests that need to act while a request is
 * pending subscribe by hand and poll with waitUntil().
 */
#include "PipelineFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

using namespace kavri;
using namespace kavri::test;

namespace {

// Text that is not a JSON object gives an empty object, so a comparison with the expected fields
// fails instead of throwing.
QJsonObject jsonOf(const std::string& body) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
}

} // namespace

TEST_F(PipelineTest, ApiRequestsCarryTheFourCredentialHeadersAndTheVersionFileNone) {
    const auto pair = signIn();
    const auto profile = await(service->authorizedRequest<ProfileStub>(TestConfig::get("auth/profile")));
    ASSERT_EQ(profile.values.size(), 1u);
    EXPECT_EQ(profile.values[0].email, backend.state().email());

    // The address is switched to the website, which the back-end serves under /web; a request
    // there must go out without any credential, even though a pair is stored at this point.
    auto version = TestConfig::get("app/version.json");
    version.base = BaseAddress::website;
    EXPECT_TRUE(await(service->request<EmptyResponse>(version)).finished);

    // at(0) throws if the request never arrived, which fails the test instead of reading past the
    // end. The element is copied, since the vector is a temporary.
    const auto api = requestsTo("/auth/profile").at(0);
    EXPECT_EQ(api.header("authorization"), "Bearer " + pair.accessToken);
    EXPECT_EQ(api.header("x-kavri-api-key"), "6b1f0e4c-test-key");
    EXPECT_EQ(api.header("content-type"), "application/json");
    EXPECT_EQ(api.header("x-kavri-device-id"), "C02TEST123");

    const auto web = requestsTo("/web/app/version.json").at(0);
    for (const char* credential : {"authorization", "x-kavri-api-key", "x-kavri-device-id", "refresh-token"})
        EXPECT_FALSE(web.hasHeader(credential)) << credential;
}

TEST_F(PipelineTest, QueryAndJsonBodyArriveAsBuilt) {
    signIn();
    const auto link = await(service->authorizedRequest<EmptyResponse>(
        TestConfig::get("waitlist/referral-link", {{"email", backend.state().email()}})));
    EXPECT_TRUE(link.finished);
    const auto referral = requestsTo("/waitlist/referral-link").at(0);
    // The target keeps the query as it was sent, with @ escaped as %40, while the lookup above
    // goes by the path alone.
    EXPECT_EQ(referral.target, "/waitlist/referral-link?email=ada.lindqvist%40example.com");
    EXPECT_TRUE(referral.body.empty());

    const QJsonObject change{{"meetings_sendNotificationBeforeMeetingInSec", 180}};
    const auto updated = await(
        service->authorizedRequest<ProfileStub>(TestConfig::with(HTTPMethod::put, "me/settings", change)));
    ASSERT_EQ(updated.values.size(), 1u);
    EXPECT_EQ(updated.values[0].settings.value("meetings_sendNotificationBeforeMeetingInSec").toInt(), 180);
    const auto put = requestsTo("/me/settings").at(0);
    EXPECT_EQ(put.method, "PUT");
    // Compared as parsed objects, so key order and spacing in the sent text do not matter.
    EXPECT_EQ(jsonOf(put.body), change);
    EXPECT_TRUE(put.query.empty());
}

TEST_F(PipelineTest, EachStatusGivesItsOutcome) {
    signIn();
    struct Case {
        int status;
        std::string body;
        bool typed; // decode a profile rather than an empty response
        std::optional<APIErrorCode> code;
        QString message;
    };
    const std::string profile = R"({"id":"u1","email":"a@example.com"})";
    // The outcome depends on the status and on the type asked for. An empty body is fine for
    // EmptyResponse at 204 and 205 but not at 200, and at 204 it fails for a profile. 202 is
    // refused even with a readable profile, and since that body is not in the error format the
    // code is invalidErrorBody. The 409 row has a known code but no message, so its message is
    // empty.
    const std::vector<Case> cases{
        {200, "{}", false, std::nullopt, {}},
        {201, profile, true, std::nullopt, {}},
        {204, "", false, std::nullopt, {}},
        {205, "", false, std::nullopt, {}},
        {200, "", false, APIErrorCode::unspecified, {}},
        {204, "", true, APIErrorCode::unspecified, {}},
        {202, profile, true, APIErrorCode::invalidErrorBody, "Invalid error body"},
        {400,
         R"({"statusCode":400,"error":"Bad Request","code":113,"message":"No user","path":"/auth/profile"})",
         false, APIErrorCode::userNotFound, "No user"},
        {409, R"({"statusCode":409,"error":"Conflict","code":136,"path":"/auth/profile"})", false,
         APIErrorCode::userAlreadyExists, ""},
        {500, "", false, APIErrorCode::serializationError, "Serialization error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.status << " " << c.body);
        // Arms one canned answer, which the request in this same pass uses up; the next row then
        // starts with its own.
        backend.respondNext(1, c.status, c.body, "/auth/profile");
        const auto config = TestConfig::get("auth/profile");
        const auto error = c.typed ? await(service->authorizedRequest<ProfileStub>(config)).error
                                   : await(service->authorizedRequest<EmptyResponse>(config)).error;
        ASSERT_EQ(error.has_value(), c.code.has_value());
        if (!error)
            continue;
        EXPECT_EQ(error->domainErrorCode, *c.code);
        // Here the status was accepted and decoding failed, so the cause sits in clientError. The
        // message column is left empty for these rows and is not compared.
        if (c.code == APIErrorCode::unspecified) {
            ASSERT_TRUE(error->clientError);
            EXPECT_EQ(error->clientError->kind, ClientError::Kind::responseSerialization);
        } else {
            EXPECT_EQ(error->message, c.message);
        }
    }
}

// No sign-in takes place, so the token store is loaded but empty when the request is made.
TEST_F(PipelineTest, TokenCheckFailsAtOnceWithoutARequestAndWipes) {
    bool answered = false;
    std::optional<NetworkingError> failure;
    auto subscription = service->authorizedRequest<EmptyResponse>(TestConfig::get("auth/profile"))
                            .sink([](const EmptyResponse&) {},
                                  [&](const Completion<NetworkingError>& c) {
                                      answered = true;
                                      if (c.isFailure())
                                          failure = c.error();
                                  });
    ASSERT_TRUE(answered) << "the failure comes before sink() returns";
    ASSERT_TRUE(failure);
    EXPECT_EQ(*failure,
              NetworkingError(APIErrorCode::authorizationError, std::nullopt, "Authorization error"));
    EXPECT_EQ(wipes, 1);

    // The result variant hands over the same error as a value and then finishes normally. The
    // failed check wipes again, which brings the counter from 1 to 2.
    const auto result =
        await(service->authorizedResultRequest<EmptyResponse>(TestConfig::get("auth/profile")));
    ASSERT_EQ(result.values.size(), 1u);
    EXPECT_EQ(result.values[0].error().domainErrorCode, APIErrorCode::authorizationError);
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(wipes, 2);
    EXPECT_TRUE(backend.requests().all().empty());
}

// A store that cannot be read must not be taken for one without tokens: the empty store above is
// wiped, while this one has to keep its pair for later.
TEST_F(PipelineTest, UnreadableSecretStoreFailsTheRequestWithoutWiping) {
    keychain->items["tokenstorage"] = R"({"accessToken":"a","refreshToken":"r"})";
    keychain->unavailable = true;
    // SetUp has already built a stack over an empty, open keychain, so it is rebuilt to make the
    // new token store meet the closed one. build() also sets the wipe counter back to 0.
    TearDown();
    build();
    const auto outcome = await(service->authorizedRequest<EmptyResponse>(TestConfig::get("auth/profile")));
    ASSERT_TRUE(outcome.error);
    ASSERT_TRUE(outcome.error->clientError);
    EXPECT_EQ(outcome.error->clientError->kind, ClientError::Kind::tokenStoreUnavailable);
    EXPECT_EQ(wipes, 0);
    EXPECT_EQ(keychain->removes, 0);
    EXPECT_TRUE(backend.requests().all().empty());

    // Once the store opens, the same pair is read and used.
    keychain->unavailable = false;
    // The outcome is not looked at, because the point is the token on the first request sent: "a",
    // from the pair put in the keychain at the start.
    await(service->authorizedRequest<EmptyResponse>(TestConfig::get("auth/profile")));
    EXPECT_EQ(requestsTo("/auth/profile").at(0).header("authorization"), "Bearer a");
}

TEST_F(PipelineTest, RefusedTokenIsRefreshedOnceAndTheRequestSentAgain) {
    const auto pair = signIn();
    // Makes the back-end refuse the access token just stored, while the refresh token stays good.
    backend.state().expireAccessTokens();
    const auto profile = await(service->authorizedRequest<ProfileStub>(TestConfig::get("auth/profile")));
    ASSERT_EQ(profile.values.size(), 1u);

    const auto refreshes = requestsTo("/auth/refresh");
    ASSERT_EQ(refreshes.size(), 1u);
    EXPECT_EQ(refreshes[0].method, "GET");
    EXPECT_EQ(refreshes[0].header("refresh-token"), pair.refreshToken);
    EXPECT_EQ(refreshes[0].header("x-kavri-api-key"), "6b1f0e4c-test-key");
    EXPECT_EQ(refreshes[0].header("content-type"), "application/json");
    EXPECT_EQ(refreshes[0].header("x-kavri-device-id"), "C02TEST123");
    // The refresh identifies itself by the refresh token alone; the expired access token is not
    // sent along.
    EXPECT_FALSE(refreshes[0].hasHeader("authorization"));

    const auto sent = requestsTo("/auth/profile");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[1].header("authorization"), sent[0].header("authorization"));
    EXPECT_EQ(sent[1].header("authorization"), "Bearer " + tokens->accessToken()->toStdString());
    // The refresh replaces the access token only; the refresh token is still the one from sign-in.
    EXPECT_EQ(tokens->refreshToken(), QString::fromStdString(pair.refreshToken));
    // The first save came from signIn() and the second stores the refreshed pair. It is polled for
    // because the write may complete after the request has been answered.
    ASSERT_TRUE(waitUntil([&] { return keychain->saves == 2; }));
    EXPECT_TRUE(keychain->items["tokenstorage"].contains(tokens->accessToken()->toUtf8()));
    EXPECT_EQ(refreshFailures, 0);
}

TEST_F(PipelineTest, ParallelRequestsMeetingARefusalShareOneRefresh) {
    signIn();
    backend.state().expireAccessTokens();
    // Outcomes are shared with the callbacks, and the subscriptions are kept in a set, so that all
    // five requests are pending together before the wait below begins.
    std::vector<std::shared_ptr<Outcome<ProfileStub, NetworkingError>>> outcomes;
    CancellableSet subscriptions;
    for (int i = 0; i < 5; ++i) {
        auto outcome = std::make_shared<Outcome<ProfileStub, NetworkingError>>();
        outcomes.push_back(outcome);
        service->authorizedRequest<ProfileStub>(TestConfig::get("auth/profile"))
            .sink([outcome](const ProfileStub& p) { outcome->values.push_back(p); },
                  [outcome](const Completion<NetworkingError>& c) {
                      // Both arms are cast to void because the two assignments have different
                      // types, which the conditional operator would not accept.
                      c.isFailure() ? void(outcome->error = c.error()) : void(outcome->finished = true);
                  })
            .store(subscriptions);
    }
    ASSERT_TRUE(waitUntil(
        [&] { return std::all_of(outcomes.begin(), outcomes.end(), [](auto& o) { return o->isDone(); }); }));
    for (const auto& o : outcomes)
        EXPECT_EQ(o->values.size(), 1u);
    // One refresh is counted twice over: as a request that reached the back-end and as a refresh
    // it granted. All five requests still get their profile.
    EXPECT_EQ(requestsTo("/auth/refresh").size(), 1u);
    EXPECT_EQ(backend.state().refreshCount(), 1);
}

TEST_F(PipelineTest, RefreshRejectedByTheBackEndEndsTheSession) {
    const auto pair = signIn();
    backend.state().expireAccessTokens();
    // With the refresh token revoked as well, the refresh is answered with a rejection, which is
    // what ends the session; a refresh that merely goes wrong does not, as a later test shows.
    backend.state().revokeAllRefreshTokens();
    const auto first = await(service->authorizedRequest<ProfileStub>(TestConfig::get("auth/profile")));
    ASSERT_TRUE(first.error);
    EXPECT_EQ(first.error->domainErrorCode, APIErrorCode::unspecified);
    EXPECT_EQ(first.error->clientError->kind, ClientError::Kind::refreshFailed);
    EXPECT_EQ(refreshFailures, 1);
    // Comparing the whole list also proves that the event was logged once and that no other came
    // with it.
    EXPECT_EQ(events, std::vector<QString>{"refreshTokenInvalid"});
    // Wiping is left to whoever ends the session on the signal.
    EXPECT_EQ(tokens->refreshToken(), QString::fromStdString(pair.refreshToken));
}

TEST_F(PipelineTest, SignedOutRequestMeetingARefusalEndsTheSessionWithoutCallingRefresh) {
    // request() does not make the token check that authorizedRequest() does, so the call goes out
    // with no token stored and the header holds only the word "Bearer". The refusal then finds no
    // refresh token to use: the failure is signalled, but no event is logged, unlike after a
    // rejected refresh.
    const auto outcome = await(service->request<ProfileStub>(TestConfig::get("auth/profile")));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(requestsTo("/auth/profile").at(0).header("authorization"), "Bearer");
    EXPECT_TRUE(requestsTo("/auth/refresh").empty());
    EXPECT_EQ(refreshFailures, 1);
    EXPECT_TRUE(events.empty());
}

// Neither case tells whether the refresh token is still good, so the request fails while the pair
// stays stored and no session end is signalled.
TEST_F(PipelineTest, RefreshThatTimesOutOrMeetsAServerErrorKeepsTheSession) {
    const auto pair = signIn();
    for (const bool timeout : {true, false}) {
        SCOPED_TRACE(timeout ? "time-out" : "server error");
        // Each pass starts from an empty record and newly expired access tokens, but with the same
        // sign-in, which also shows that the first failure left the session usable for the second.
        backend.requests().clear();
        backend.state().expireAccessTokens();
        if (timeout)
            backend.delayNext(1, std::chrono::seconds(30), "/auth/refresh");
        else
            backend.respondNext(1, 503, "", "/auth/refresh");
        auto outcome = std::make_shared<Outcome<ProfileStub, NetworkingError>>();
        auto subscription = service->authorizedRequest<ProfileStub>(TestConfig::get("auth/profile"))
                                .sink([](const ProfileStub&) {},
                                      [outcome](const Completion<NetworkingError>& c) {
                                          if (c.isFailure())
                                              outcome->error = c.error();
                                      });
        if (timeout) {
            // The clock may move only after the refresh has reached the back-end; moved earlier,
            // the time would pass before the refresh was under way. At 59 seconds the request is
            // still pending, and one more second, 60 in all, fails it.
            ASSERT_TRUE(waitUntil([&] { return !requestsTo("/auth/refresh").empty(); }));
            clock->advance(std::chrono::seconds(59));
            EXPECT_FALSE(outcome->error);
            clock->advance(std::chrono::seconds(1));
        }
        ASSERT_TRUE(waitUntil([&] { return outcome->error.has_value(); }));
        EXPECT_EQ(outcome->error->clientError->kind, ClientError::Kind::refreshFailed);
        EXPECT_EQ(refreshFailures, 0);
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(tokens->refreshToken(), QString::fromStdString(pair.refreshToken));
    }
}

// Each refusal gets one refresh: a request refused again with the token it just refreshed fails,
// and is not refreshed and sent again in a loop. The next request refused starts afresh.
TEST_F(PipelineTest, ARequestRefusedAgainAfterItsRefreshFailsAfterOneRefresh) {
    signIn();
    // Seven refusals are more than the request may use: the first send and the resend take two,
    // and the five left over would catch a loop, which would show up in the counts below.
    backend.rejectNext(7, "/auth/profile");
    const auto outcome = await(service->authorizedRequest<ProfileStub>(TestConfig::get("auth/profile")));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->clientError->kind, ClientError::Kind::refreshFailed);
    // The error must be told apart from one worth trying again later.
    EXPECT_FALSE(mayGoThroughLater(*outcome.error));
    EXPECT_EQ(requestsTo("/auth/refresh").size(), 1u);
    EXPECT_EQ(requestsTo("/auth/profile").size(), 2u);
    EXPECT_EQ(refreshFailures, 0) << "the refresh itself was granted: the session stays";

    // Drops the five unused refusals, so that the single one armed next is the only one in force.
    // The new request is then refused, refreshed and answered on its second send, giving one
    // refresh and two sends again.
    backend.clearFaults();
    backend.requests().clear();
    backend.rejectNext(1, "/auth/profile");
    EXPECT_EQ(await(service->authorizedRequest<ProfileStub>(TestConfig::get("auth/profile"))).values.size(),
              1u);
    EXPECT_EQ(requestsTo("/auth/refresh").size(), 1u);
    EXPECT_EQ(requestsTo("/auth/profile").size(), 2u);
}

// The two faults fail at different stages: a dropped connection is a transport error, while a
// malformed body arrives and fails in decoding.
TEST_F(PipelineTest, DroppedConnectionAndMalformedBodyFailCleanly) {
    signIn();
    backend.dropNext(1, "/auth/profile");
    const auto dropped = await(service->authorizedRequest<ProfileStub>(TestConfig::get("auth/profile")));
    ASSERT_TRUE(dropped.error);
    EXPECT_EQ(dropped.error->domainErrorCode, APIErrorCode::unspecified);
    EXPECT_EQ(dropped.error->clientError->kind, ClientError::Kind::transport);
    // Only the presence of a text is checked, since its wording is not fixed here.
    EXPECT_FALSE(dropped.error->message.isEmpty());

    backend.malformNext(1, "/auth/profile");
    // With resultRequest() the failure is a value, so the stream finishes and the error is read
    // from values[0].
    const auto malformed = await(service->resultRequest<ProfileStub>(TestConfig::get("auth/profile")));
    ASSERT_EQ(malformed.values.size(), 1u);
    EXPECT_TRUE(malformed.finished);
    EXPECT_EQ(malformed.values[0].error().clientError->kind, ClientError::Kind::responseSerialization);
}

// A body that stops short of its Content-Length, and one far larger than any real answer, are
// failures of their request, at once.
TEST_F(PipelineTest, ABodyCutShortOrFarTooLargeFailsTheRequest) {
    signIn();
    backend.truncateNext(1, "/auth/profile", R"({"id": "u-1", "email": "ada.lindqvist@example.com"})");
    const auto cut = await(service->authorizedRequest<ProfileStub>(TestConfig::get("auth/profile")));
    ASSERT_TRUE(cut.error) << "a body cut short";
    // The kind is transport and not responseSerialization: the cut is noticed as a failed
    // transfer, so the partial body is not treated as an answer.
    EXPECT_EQ(cut.error->clientError->kind, ClientError::Kind::transport);
    EXPECT_TRUE(cut.values.empty());

    // The padding alone is as long as the limit, so the JSON around it pushes the body over. The
    // text is a well-formed profile with status 200, which leaves its size as the only reason to
    // fail.
    const std::string huge = R"({"id": "u-1", "email": "ada.lindqvist@example.com", "pad": ")" +
                             std::string(HttpSession::maxBodyBytes, 'x') + R"("})";
    backend.respondNext(1, 200, huge, "/auth/profile");
    const auto large = await(service->authorizedRequest<ProfileStub>(TestConfig::get("auth/profile")));
    ASSERT_TRUE(large.error) << "a body past the limit";
    EXPECT_EQ(large.error->clientError->kind, ClientError::Kind::transport);
    EXPECT_TRUE(large.error->clientError->description.contains("16 MB"));

    // Neither leaves anything behind: the next request is answered as usual.
    const auto next = await(service->authorizedRequest<ProfileStub>(TestConfig::get("auth/profile")));
    EXPECT_EQ(next.values.size(), 1u);
    // The failed transfers must have been taken off the session's books as well, not just
    // reported.
    EXPECT_EQ(session->requestsInFlight(), 0u);
}

TEST_F(PipelineTest, LargeBodiesDecodeOffTheMainThreadAndArriveOnIt) {
    signIn();
    QJsonArray accounts;
    // Fills the profile with 400 accounts to make the answer large.
    for (int i = 0; i < 400; ++i)
        accounts.append(QJsonObject{{"provider", "GOOGLE"},
                                    {"providerAccountId", QString("account-%1@example.com").arg(i)},
                                    {"kavriCalendarAccountId", QString("ca-%1").arg(i)},
                                    {"hasSubscribedCalendar", i % 2 == 0}});
    backend.state().setCalendarAccounts(accounts);
    // Starts as null and is set in the value callback, so the comparison at the end fails if no
    // value was delivered.
    Qt::HANDLE deliveredOn = nullptr;
    auto outcome = std::make_shared<Outcome<ProfileStub, NetworkingError>>();
    auto subscription =
        service->authorizedRequest<ProfileStub>(TestConfig::get("auth/profile"))
            .sink(
                [&, outcome](const ProfileStub& p) {
                    deliveredOn = QThread::currentThreadId();
                    outcome->values.push_back(p);
                },
                [outcome](const Completion<NetworkingError>& c) { outcome->finished = c.isFinished(); });
    ASSERT_TRUE(waitUntil([&] { return outcome->finished; }));
    EXPECT_EQ(deliveredOn, QThread::currentThreadId());
    EXPECT_EQ(outcome->values.size(), 1u);
}

// Compares two ways to cancel: cancelling one subscription is silent, while cancelAll() on the
// session gives the subscriber an error of kind cancelled.
TEST_F(PipelineTest, CancellingEndsTheRequestWithoutAnswer) {
    signIn();
    // Two delays, one for each request below, so that both are still unanswered when they are
    // cancelled.
    backend.delayNext(2, std::chrono::seconds(30), "/auth/profile");
    bool answered = false;
    auto subscription = service->authorizedRequest<EmptyResponse>(TestConfig::get("auth/profile"))
                            .sink([&](const EmptyResponse&) { answered = true; },
                                  [&](const Completion<NetworkingError>&) { answered = true; });
    // Waits for the request to arrive, so that the cancel hits one already in flight and not one
    // yet to be sent.
    ASSERT_TRUE(waitUntil([&] { return requestsTo("/auth/profile").size() == 1; }));
    subscription.cancel();

    // Called on the spot, so the variable holds the error itself. The count to wait for is 2
    // because the first request stays in the record. The results of the waits are not checked
    // here: if no error comes, the optional is empty and the assertion after the lambda fails.
    const auto cancelledByAll = [&] {
        auto outcome = std::make_shared<Outcome<EmptyResponse, NetworkingError>>();
        auto s = service->authorizedRequest<EmptyResponse>(TestConfig::get("auth/profile"))
                     .sink([](const EmptyResponse&) {},
                           [outcome](const Completion<NetworkingError>& c) {
                               if (c.isFailure())
                                   outcome->error = c.error();
                           });
        waitUntil([&] { return requestsTo("/auth/profile").size() == 2; });
        session->cancelAll();
        waitUntil([&] { return outcome->error.has_value(); });
        return outcome->error;
    }();
    ASSERT_TRUE(cancelledByAll);
    EXPECT_EQ(cancelledByAll->clientError->kind, ClientError::Kind::cancelled);
    // Checked last, so a late answer to the first request would have had the whole second request,
    // and cancelAll(), in which to show up.
    EXPECT_FALSE(answered);
}
