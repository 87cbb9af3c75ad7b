#pragma once

#include "platform/hotkeys/HotKeyServicing.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QLabel;

namespace kavri {

class StyledButton;

// Records one key combination for a hot-key name and stores it in the hot-key service. A click,
// or Return or Space on the recorder reached with Tab, starts recording: the keyboard is ours
// until a combination with a modifier (or a function key) is typed, Escape is pressed or the
// recorder loses focus (Tab leaves it). While recording, our own grabs are released, so a
// combination we already hold can be recorded again. A combination another application holds
// shows as taken; the clear button (a Tab stop after its recorder) removes the stored one.
class HotKeyRecorder final : public QWidget {
    Q_OBJECT
public:
    enum class State { idle, recording, taken };

    HotKeyRecorder(std::shared_ptr<HotKeyServicing> hotKeys, HotKeyName name,
                   std::function<void(const std::optional<KeyCombination>&)> changed,
                   QWidget* parent = nullptr);
    ~HotKeyRecorder() override;

    State state() const { return state_; }
    QString text() const;
    StyledButton* clearButton() const { return clear_; }

    void startRecording();
    void cancelRecording();
    void clear();

    // The combination a key press makes; nothing for a lone modifier or a key without a modifier.
    static std::optional<KeyCombination> combinationFor(const QKeyEvent& event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void endRecording();
    void store(const std::optional<KeyCombination>& combination);
    void refresh();

    std::shared_ptr<HotKeyServicing> hotKeys_;
    HotKeyName name_;
    std::function<void(const std::optional<KeyCombination>&)> changed_;
    State state_ = State::idle;
    QLabel* label_;
    StyledButton* clear_;
};

} // namespace kavri
