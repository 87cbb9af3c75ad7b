#pragma once

#include "platform/session/DesktopOverview.h"

#include <functional>
#include <vector>

namespace kavri::test {

// An overview that answers when the test says: each read waits until answerReads().
class FakeDesktopOverview final : public DesktopOverview {
public:
    bool shown = false;
    int hides = 0;
    std::vector<std::function<void(bool)>> waitingReads;

    void readShown(std::function<void(bool)> answer) override { waitingReads.push_back(std::move(answer)); }
    void hide() override {
        ++hides;
        shown = false;
    }

    // Answers every read waiting, in order, with whether the overview shows now.
    void answerReads() {
        auto reads = std::move(waitingReads);
        waitingReads.clear();
        for (auto& answer : reads)
            answer(shown);
    }
};

} // namespace kavri::test
