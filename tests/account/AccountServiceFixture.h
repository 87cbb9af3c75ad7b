/*
 * Gives account tests a running user service and meta service over the pipeline fixture's
 * back-end, and doubles to inspect afterwards. `SetUp` puts the global preferences and analytics
 * in place before the services are made, and `TearDown` releases the services before the base
 * closes down. The doubles are created with the fixture and reached through its members, so a test
 * can read what was recorded while the services are still alive.
 */
#pragma once

// The account services wired to an in-process local back-end, a keyring in memory, a manual
// clock, preferences in memory and recording doubles of the focus-session owner, the error
// logger and the analytics client.

#include "account/MetaService.h"
#include "account/UserProfilePreference.h"
#include "account/UserService.h"
#include "api/PipelineFixture.h"
#include "core/Analytics.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "support/CoreDoubles.h"
#include "support/InertFocusSessions.h"

#include <QJsonDocument>

namespace kavri::test {

class RecordingFocusSessions final : public InertFocusSessions {
public:
    void endFocusSession(bool, std::function<void()> onSuccess, std::function<void()>) override {
        // Answers within the call, so tests need not wait for a session to end; the failure
        // callback is never run.
        onSuccess();
    }
    void setActiveFocusSession(const ProfileActiveFocusSession& session) override {
        // Keeps the whole session, so tests can check its fields as well as the number of
        // restores.
        restores.push_back(session);
    }
    std::vector<ProfileActiveFocusSession> restores;
};

class RecordingNonFatalErrors final : public NonFatalErrorLogging {
public:
    struct Report {
        NonFatalErrorCode code;
        std::optional<QString> detail;
    };
    void capture(NonFatalErrorCode code, const std::optional<QString>& detail) override {
        // The code and its optional detail are kept together, in the order reported.
        reports.push_back({code, detail});
    }
    std::vector<Report> reports;
};

class AccountServiceTest : public PipelineTest {
protected:
    void SetUp() override {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        setAnalyticsClients({analytics, nullptr, nullptr, nullptr});
        PipelineTest::SetUp();
        // Made after the base's `SetUp`, because it takes the base's service, tokens and clock.
        userService = makeUserService();
        metaService = std::make_shared<MetaService>(service, tokens);
    }

    void TearDown() override {
        // The fixture lets go of both services while the base they were built on is still up.
        userService.reset();
        metaService.reset();
        PipelineTest::TearDown();
        setAnalyticsClients({});
    }

    // The two lambdas read the members when called, so a double replaced during a test is the one
    // found. They capture `this`, so a service made here must not outlive the fixture.
    std::shared_ptr<UserService> makeUserService() {
        return std::make_shared<UserService>(
            service, tokens, clock, [this] { return focusSessions; }, [this] { return nonFatalErrors; });
    }

    // A body that is not a JSON object gives an empty object, so a failed parse shows up as
    // missing keys.
    static QJsonObject jsonOf(const std::string& body) {
        return QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
    }

    std::optional<UserProfile> storedProfile() const { return Preferences::get(PreferenceKeys::userProfile); }

    // The local back-end's user, as the client decodes it.
    UserProfile backendProfile() {
        UserProfile profile;
        // An expectation that does not stop the test, as the function must return a value; after a
        // mismatch the profile may be only partly filled.
        EXPECT_TRUE(fromJson(backend.state().profile(), profile));
        return profile;
    }

    // Initialised with the fixture and not in `SetUp`, which already hands it to the analytics
    // clients.
    std::shared_ptr<RecordingAnalyticsDestination> analytics =
        std::make_shared<RecordingAnalyticsDestination>();
    std::shared_ptr<RecordingFocusSessions> focusSessions = std::make_shared<RecordingFocusSessions>();
    std::shared_ptr<RecordingNonFatalErrors> nonFatalErrors = std::make_shared<RecordingNonFatalErrors>();
    std::shared_ptr<UserService> userService;
    std::shared_ptr<MetaService> metaService;
};

} // namespace kavri::test
