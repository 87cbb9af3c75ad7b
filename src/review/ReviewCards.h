#pragma once

// The day list's reflect-on-your-day card and the action area's reflection-sent confirmation.
// The popover hosts both: the reflect card in today's list, the confirmation while the action
// card's reflection-sent flag is up.

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

namespace kavri {

class ReflectionReminding;
class StyledButton;
class WorkDayOperating;

class ReflectYourDayView final : public QWidget {
    Q_OBJECT
public:
    ReflectYourDayView(std::shared_ptr<const ReflectionReminding> reflectionReminder,
                       std::shared_ptr<const WorkDayOperating> workDayOperator,
                       std::function<void()> reflectCTA, QWidget* parent = nullptr);
    // Chooses the texts again; the day list calls it whenever it is drawn again.
    void refresh();
    StyledButton* button() const { return button_; }
    // The label's texts, secondary first when there are two.
    QStringList texts() const;

private:
    std::shared_ptr<const ReflectionReminding> reflectionReminder_;
    std::shared_ptr<const WorkDayOperating> workDayOperator_;
    StyledButton* button_;
    QLabel* description_;
    QLabel* action_;
};

// Party popper, message and confetti on "brandPrimaryPurple", 56 points high. The confetti picture
// sits at the trailing edge, where the message leaves room for it, so it covers no text.
class ReflectionJustSentView final : public QWidget {
    Q_OBJECT
public:
    explicit ReflectionJustSentView(QWidget* parent = nullptr);
    QLabel* message() const { return message_; }
    QLabel* emoji() const { return emoji_; }
    // Where the picture is drawn: its own size, rising 3 points above the card.
    QRectF confettiRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* message_;
    QLabel* emoji_ = nullptr;
};

} // namespace kavri
