#pragma once

#include <QAnimationDriver>
#include <QCoreApplication>

namespace kavri::test {

// Drives every Qt animation from a hand-moved clock while it lives, so tests step animation
// time instead of waiting for it.
class ManualAnimationDriver final : public QAnimationDriver {
public:
    ManualAnimationDriver() { install(); }
    ~ManualAnimationDriver() override { uninstall(); }

    qint64 elapsed() const override { return elapsed_; }

    // Moves the clock on in frames of at most 16 ms, delivering each frame.
    void advanceBy(qint64 milliseconds) {
        // Animations started just now register with the animation timer in two queued steps.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        while (milliseconds > 0) {
            const qint64 step = qMin<qint64>(16, milliseconds);
            elapsed_ += step;
            milliseconds -= step;
            advance();
        }
        QCoreApplication::processEvents();
    }

private:
    qint64 elapsed_ = 0;
};

} // namespace kavri::test
