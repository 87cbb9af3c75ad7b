#pragma once

#include "api/BackendClockOffset.h"
#include "api/ConfigRequestConvertible.h"
#include "api/HTTPServicing.h"
#include "focus/FocusServicing.h"

#include <memory>

namespace kavri {

class FocusService final : public FocusServicing {
public:
    class Config final : public ConfigRequestConvertible {
    public:
        enum class Case { start, update, end };

        static Config start(const FocusStartRequest& request);
        static Config update(const FocusUpdateRequest& request);
        static Config end();

        Case kind() const { return case_; }
        std::optional<QString> path() const override;
        HTTPMethod method() const override { return HTTPMethod::post; }
        Repetition repetition() const override;
        QJsonObject parameters() const override { return parameters_; }

    private:
        Config(Case c, QJsonObject parameters)
            : case_(c)
            , parameters_(std::move(parameters)) {}

        Case case_;
        QJsonObject parameters_;
    };

    // With `backendClock`, a start's read-back tells whether a session began before the start
    // left by the back-end's clock; without it, by this machine's wall clock.
    explicit FocusService(std::shared_ptr<HTTPServicing> httpService,
                          std::shared_ptr<const BackendClockOffset> backendClock = nullptr);

    Publisher<StartReadBack, NetworkingError> startFocus(const FocusStartRequest& request,
                                                         const FocusStartOrigin& origin) override;
    Publisher<StartReadBack, NetworkingError> readBackStart(const FocusStartRequest& request,
                                                            const FocusStartOrigin& origin) override;
    Publisher<ProfileActiveFocusSession, NetworkingError>
    updateFocus(const FocusUpdateRequest& request) override;
    Publisher<EmptyResponse, NetworkingError> endFocus() override;

private:
    std::shared_ptr<HTTPServicing> httpService_;
    std::shared_ptr<const BackendClockOffset> backendClock_;
};

// The chat-workspace status a start or resume asks for while the session runs, from the profile's
// settings: the goal shared only when the user chose so.
FocusModeSlackStatusSettings focusChatStatus(const std::optional<QString>& goal,
                                             const QString& webSiteDomain);

} // namespace kavri
