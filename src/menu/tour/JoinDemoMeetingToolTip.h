#pragma once

#include <QWidget>

#include <functional>

namespace kavri {

class StyledButton;

// Over the demo meeting's card: how to join it (with the join hot key where one is bound), and a
// skip that moves the onboarding to the focus page without the demo window.
class JoinDemoMeetingToolTip final : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 340;
    // The onboarding step code of the walkthrough's focus page.
    static constexpr qint64 focusPageCode = 23;

    // `shortcutText` is the join hot key as the hot-key service shows it, empty where none is
    // bound; `close` closes the pop-up that holds the tool-tip.
    JoinDemoMeetingToolTip(const QString& shortcutText, std::function<void()> close,
                           QWidget* parent = nullptr);

    StyledButton* skipButton() const { return skip_; }
    QString descriptionText() const;

    void demoMeetingSkipClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> close_;
    StyledButton* skip_;
    QString description_;
};

} // namespace kavri
