#pragma once

// A vertical reel of emoji tiles in a scroll area without scroll bars, scrolled only from
// outside through its ListScrollingProxy (the owner spins the reel with scrollTo). Each tile is
// the emoji at 24 px in the colour-emoji font on a 40 x 40 "textWhite" card with 8 px corners,
// 8 px above and below it and 4 px at its sides.

#include "design/controls/ListScrollingProxy.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QScrollArea;

namespace kavri {

struct EmojiItem {
    int id = 0;
    QString emoji;
    bool operator==(const EmojiItem&) const = default;
};

class EmojiScrollView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int tileSize = 40;
    static constexpr int emojiPixelSize = 24;

    EmojiScrollView(std::vector<EmojiItem> items, std::shared_ptr<ListScrollingProxy> scrollingProxy,
                    QWidget* parent = nullptr);

    const std::vector<EmojiItem>& items() const { return items_; }
    QScrollArea* scrollArea() const { return scrollArea_; }

    // The font the tiles draw in: the colour-emoji family when installed.
    static QFont emojiFont();

private:
    std::vector<EmojiItem> items_;
    std::shared_ptr<ListScrollingProxy> proxy_;
    QScrollArea* scrollArea_;
};

} // namespace kavri
