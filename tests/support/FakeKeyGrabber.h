#pragma once

#include "platform/hotkeys/KeyGrabber.h"

#include <QList>

#include <map>
#include <memory>

namespace kavri::test {

// Records grabs instead of asking a display server. The state lives in a shared record so a
// test keeps reading it after the service took ownership of the grabber.
class FakeKeyGrabber final : public KeyGrabber {
public:
    struct State {
        QList<KeyCombination> grabbed;
        int grabCalls = 0;
        // Answers other than `grabbed` for particular combinations.
        std::map<std::pair<int, int>, GrabResult> answers;
        PassthroughSubject<KeyCombination> releases;

        void answer(const KeyCombination& c, GrabResult result) {
            answers[{c.carbonKeyCode, c.carbonModifiers}] = result;
        }
        // A press and release of the combination; reaches the service only while it is grabbed.
        void pressAndRelease(const KeyCombination& c) {
            if (grabbed.contains(c))
                releases.send(c);
        }
    };

    FakeKeyGrabber()
        : state_(std::make_shared<State>()) {}
    std::shared_ptr<State> state() const { return state_; }

    GrabResult grab(const KeyCombination& c) override {
        ++state_->grabCalls;
        const auto it = state_->answers.find({c.carbonKeyCode, c.carbonModifiers});
        const GrabResult result = it == state_->answers.end() ? GrabResult::grabbed : it->second;
        if (result == GrabResult::grabbed && !state_->grabbed.contains(c))
            state_->grabbed.append(c);
        return result;
    }
    void ungrab(const KeyCombination& c) override { state_->grabbed.removeAll(c); }
    Publisher<KeyCombination> keyReleases() const override { return state_->releases.publisher(); }

private:
    std::shared_ptr<State> state_;
};

} // namespace kavri::test
