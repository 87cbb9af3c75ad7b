#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

namespace kavri {

class ActivityIndicator;
class Divider;
class StyledButton;
class TextLine;

struct CalendarRowInputs {
    QString title;
    bool isSelected = false;    // the calendar is subscribed
    bool isDisabled = false;    // greyed out; the box still answers presses
    bool loading = false;       // its subscription change is pending: a spinner for the box
    bool showSeparator = false; // a line under the title
    QColor color;
    std::function<void()> action; // the box was pressed
};

// One calendar of an account: its subscription box (a check when subscribed, a plus when not)
// or a spinner, a dot in the calendar's colour and its title. Holds nothing but its inputs.
class CalendarRow final : public QWidget {
    Q_OBJECT
public:
    explicit CalendarRow(CalendarRowInputs inputs, QWidget* parent = nullptr);

    void setInputs(CalendarRowInputs inputs);
    const CalendarRowInputs& inputs() const { return inputs_; }
    StyledButton* box() const { return box_; }
    ActivityIndicator* spinner() const { return spinner_; }
    TextLine* titleLine() const { return title_; }
    bool separatorShown() const;

private:
    void render();

    CalendarRowInputs inputs_;
    StyledButton* box_;
    ActivityIndicator* spinner_;
    QWidget* dot_;
    TextLine* title_;
    Divider* separator_;
};

} // namespace kavri
