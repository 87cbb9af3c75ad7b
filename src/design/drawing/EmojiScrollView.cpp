/*
 * Builds a narrow column of emoji cards inside a scroll area, all of it in the constructor: each
 * item gets a cell that holds one tile and a helper tied to the shared scrolling proxy. Drawing
 * does not go back to the items afterwards, since each tile keeps its own copy of its emoji and
 * paints from that.
 */
#include "design/drawing/EmojiScrollView.h"

#include "design/buttons/ButtonStyle.h"
#include "design/tokens/NamedColor.h"

#include "design/tokens/Typography.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kavri {

namespace {

constexpr qreal tileCornerRadius = 8;

class EmojiTile final : public QWidget {
public:
    explicit EmojiTile(QString emoji)
        : emoji_(std::move(emoji)) {
        setFixedSize(EmojiScrollView::tileSize, EmojiScrollView::tileSize);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath tile = roundedRectPath(QRectF(rect()), tileCornerRadius);
        painter.fillPath(tile, namedColor(NamedColor::textWhite, this));
        // Keeps a glyph that is larger than the card from being drawn over its rounded corners.
        painter.setClipPath(tile);
        painter.setFont(EmojiScrollView::emojiFont());
        painter.setPen(Qt::black);
        painter.drawText(rect(), Qt::AlignCenter, withoutVariationSelectors(emoji_));
    }

private:
    QString emoji_;
};

} // namespace

QFont EmojiScrollView::emojiFont() {
    // Qualified, because the bare name would find this static member, which takes no argument, and
    // not the namespace's function.
    return kavri::emojiFont(emojiPixelSize);
}

EmojiScrollView::EmojiScrollView(std::vector<EmojiItem> items,
                                 std::shared_ptr<ListScrollingProxy> scrollingProxy, QWidget* parent)
    : QWidget(parent)
    , items_(std::move(items))
    , proxy_(std::move(scrollingProxy))
    , scrollArea_(new QScrollArea(this)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scrollArea_);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea_->setWidgetResizable(true);
    scrollArea_->setAutoFillBackground(false);
    scrollArea_->viewport()->setAutoFillBackground(false);

    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    // The stack's end is pulled 8 px in.
    column->setContentsMargins(0, 0, 0, -8);
    column->setSpacing(0);
    // The member is read here, as the constructor's argument has already been moved from.
    for (const EmojiItem& item : items_) {
        auto* cell = new QWidget(content);
        auto* cellLayout = new QVBoxLayout(cell);
        cellLayout->setContentsMargins(4, 8, 4, 8);
        cellLayout->addWidget(new EmojiTile(item.emoji), 0, Qt::AlignHCenter);
        column->addWidget(cell, 0, Qt::AlignHCenter);
        new ListScrollingHelper(proxy_, cell);
    }
    // Set once the column's layout is in place, as QScrollArea needs; the scroll area also takes
    // ownership of the content.
    scrollArea_->setWidget(content);
    // The tile plus the 4 px cell margins on its two sides: 40 + 8 = 48.
    setFixedWidth(tileSize + 8);
}

} // namespace kavri
