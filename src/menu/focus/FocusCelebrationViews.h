#pragma once

#include "design/drawing/EmojiScrollView.h"
#include "menu/focus/FocusJustEndedViewModel.h"

#include <QAbstractScrollArea> // the reels' proxy keeps a pointer to one
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QLabel;

namespace kavri {

class ListScrollingProxy;
class StyledButton;

// The pop-up's content: three emoji reels that come to rest on the party popper, the finished
// length, and dismiss and restart. The focus pop-up router drives the spin.
class JackpotAnimationView : public QWidget {
    Q_OBJECT
public:
    explicit JackpotAnimationView(std::shared_ptr<FocusJustEndedViewModel> viewModel,
                                  QWidget* parent = nullptr);
    ~JackpotAnimationView() override;

    static const std::vector<QString>& reelEmojis();
    // A reel of `drawn` random pool entries between the umbrella and the party popper.
    static std::vector<EmojiItem> makeReel(int drawn);

    const std::array<std::vector<EmojiItem>, 3>& reels() const { return reels_; }
    StyledButton* dismissButton() const { return dismiss_; }
    StyledButton* restartButton() const { return restart_; }
    QLabel* sentenceLabel() const { return sentence_; }

    // The spin, and back to the start for the next one.
    void scrollReelsToBottom();
    void scrollReelsToTop();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    std::shared_ptr<FocusJustEndedViewModel> viewModel_;
    std::array<std::vector<EmojiItem>, 3> reels_;
    std::array<std::shared_ptr<ListScrollingProxy>, 3> proxies_;
    QLabel* sentence_;
    StyledButton* dismiss_;
    StyledButton* restart_;
};

// The menu's card while a session has just finished.
class FocusJustEndedView final : public QWidget {
    Q_OBJECT
public:
    explicit FocusJustEndedView(std::shared_ptr<FocusJustEndedViewModel> viewModel,
                                QWidget* parent = nullptr);
    StyledButton* restartButton() const { return restart_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    std::shared_ptr<FocusJustEndedViewModel> viewModel_;
    QLabel* sentence_;
    StyledButton* restart_;
};

} // namespace kavri
