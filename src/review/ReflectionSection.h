#pragma once

// The lower part of the summary card: mood row and input box (fetching, undetermined, editing,
// loading, error), or the sent row with a tip. Its layout follows the view model's input state.

#include <QEasingCurve>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace kavri {

class MoodChecker;
class MultilineTextView;
class StyledButton;
class SummaryViewModel;

class ReflectionSection final : public QWidget {
    Q_OBJECT
public:
    ReflectionSection(SummaryViewModel* viewModel, std::function<bool()> reflecting, QString supportAddress,
                      QWidget* parent = nullptr);

    MoodChecker* moodChecker() const { return moodChecker_; }
    // Null until the user clicks or tabs into the box, or there is text to show; until then the
    // box holds the field's placeholder.
    MultilineTextView* textField() const { return textField_; }
    // What takes the user's click or tab now: the placeholder, or the field once built.
    QWidget* inputField() const;
    StyledButton* skipButton() const { return skip_; }
    StyledButton* sendButton() const { return send_; }
    StyledButton* sendingButton() const { return sending_; }
    QWidget* inputBox() const { return inputBox_; }
    // Null until a send first fails.
    QWidget* errorRow() const { return errorRow_; }
    QWidget* sentRow() const { return sentRow_; }
    QLabel* prompt() const { return prompt_; }
    // Follows `reflecting` for the prompt.
    void refresh();

    // Clicking into the field grows the box in a short linear animation; the other gestures
    // change the layout in the default animation.
    static constexpr int beginEditingMs = 50;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Animation {
        int ms;
        QEasingCurve curve;
    };
    void update();
    // The user's click or tab into the box, in its short linear animation.
    void beginEditing();
    void makeTextField(std::optional<Qt::FocusReason> focus = std::nullopt);
    void makeErrorRow();
    // The field takes the keyboard, grown for writing, when the user asked to reflect.
    void openForWriting();
    // Runs `change` (a state change of the user's gesture) inside an animation.
    void animated(int ms, const QEasingCurve& curve, const std::function<void()>& change);

    SummaryViewModel* viewModel_;
    bool openForWritingWhenReady_ = false;
    std::function<bool()> reflecting_;
    QWidget* inputLayout_;
    QLabel* prompt_;
    MoodChecker* moodChecker_;
    QWidget* inputBox_;
    QWidget* placeholder_ = nullptr;
    MultilineTextView* textField_ = nullptr;
    StyledButton* skip_;
    StyledButton* send_;
    StyledButton* sending_;
    QWidget* errorRow_ = nullptr;
    QString supportAddress_;
    QWidget* sentLayout_;
    QWidget* sentRow_;
    QLabel* sentMood_;
    QLabel* sentText_;
    QLabel* tip_;
    std::optional<Animation> animation_;
};

} // namespace kavri
