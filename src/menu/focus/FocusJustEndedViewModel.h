#pragma once

#include "account/FocusSessionRegistering.h"

#include <QObject>

#include <memory>

namespace kavri {

// The celebration of a finished session, in the pop-up and in the menu's card: how long it
// lasted, and a restart of the same length with the same goal.
class FocusJustEndedViewModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isDoingAPICall READ isDoingAPICall NOTIFY changed)
public:
    explicit FocusJustEndedViewModel(std::shared_ptr<FocusSessionRegistering> focusRepository,
                                     QObject* parent = nullptr);

    bool isDoingAPICall() const { return isDoingAPICall_; }
    // "25 mins", "1 hour 1 min"; empty without a last session or below a minute.
    QString focusDurationText() const;
    static QString durationText(qint64 seconds);
    // The lead-in, the length and a full stop, as rich text with the length in bold.
    QString finishedSentence() const;
    // Starts the last session's goal and length again. The celebration gives way once the start
    // is taken; one refused or unanswered stays and says so (startError).
    void restartFocus();
    QString startError() const { return startError_; }
    void dismiss();

signals:
    void changed();

private:
    std::shared_ptr<FocusSessionRegistering> focusRepository_;
    bool isDoingAPICall_ = false;
    QString startError_;
    CancellableSet cancellables_;
};

} // namespace kavri
