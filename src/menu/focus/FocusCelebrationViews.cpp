/*
 * Builds the two celebrations of a finished focus session: a pop-up column with three emoji reels,
 * a sentence and two buttons, and a flat card with a sentence and a restart button over painted
 * confetti. Both views share ownership of a FocusJustEndedViewModel, pass their clicks to it and
 * rewrite their sentence when it emits changed. showSentence serves both and chooses between the
 * finished length and a start error. The reels are filled once at construction; after that the
 * scroll methods only move them, each through its own proxy.
 */
#include "menu/focus/FocusCelebrationViews.h"

#include "core/Analytics.h"
#include "core/Localization.h"
#include "design/buttons/IconButtonStyle.h"
#include "design/buttons/SpecialButtonStyles.h"
#include "design/buttons/StyledButton.h"
#include "design/controls/ListScrollingProxy.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/tokens/NamedColor.h"
#include "design/tokens/TextStyling.h"
#include "design/tokens/Typography.h"

#include <QAbstractScrollArea>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QVBoxLayout>

namespace kavri {

namespace {

const QString umbrella = QStringLiteral("\u2602\uFE0F");
const QString partyPopper = QStringLiteral("\U0001F389");
constexpr QSize restartIconSize(20, 20);
constexpr QSizeF confettiSize(96, 59);

QLabel* colouredLabel(const QString& text, const TextStyle& style, NamedColor color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    styleText(label, style, color);
    return label;
}

void fill(QWidget* widget, NamedColor color) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, namedColor(color, widget));
    widget->setPalette(palette);
}

} // namespace

// Built on the first call and reused after that. One entry may join several code points into a
// single emoji, so entries are whole strings. makeReel indexes the list, so it must not become
// empty.
const std::vector<QString>& JackpotAnimationView::reelEmojis() {
    static const std::vector<QString> pool{
        QStringLiteral("\U0001F4BB"), QStringLiteral("\U0001F631"),
        QStringLiteral("\U0001F613"), QStringLiteral("\U0001F469\u200D\U0001F3ED"),
        QStringLiteral("\U0001F525"), QStringLiteral("\u2709\uFE0F"),
        QStringLiteral("\U0001F92F"), QStringLiteral("\U0001F5E3\uFE0F"),
        QStringLiteral("\U0001F383"), QStringLiteral("\U0001F635\u200D\U0001F4AB"),
        QStringLiteral("\U0001F640"), QStringLiteral("\U0001F635"),
        QStringLiteral("\U0001F921"), QStringLiteral("\U0001F916"),
        QStringLiteral("\U0001F47E"), QStringLiteral("\U0001F47D"),
        QStringLiteral("\U0001F627"), QStringLiteral("\U0001F4AA"),
        QStringLiteral("\U0001FAE3")};
    return pool;
}

// Numbers the items from 1 without gaps, so emojis that repeat still differ by number. With drawn
// 13 the umbrella is 1, the random ones 2 to 14 and the party popper 15. drawn must not be
// negative: -1 would give the popper the umbrella's number.
std::vector<EmojiItem> JackpotAnimationView::makeReel(int drawn) {
    std::vector<EmojiItem> reel{{1, umbrella}};
    const auto& pool = reelEmojis();
    for (int i = 0; i < drawn; ++i)
        reel.push_back({i + 2, pool[std::size_t(QRandomGenerator::global()->bounded(int(pool.size())))]});
    reel.push_back({drawn + 2, partyPopper});
    return reel;
}

JackpotAnimationView::JackpotAnimationView(std::shared_ptr<FocusJustEndedViewModel> viewModel,
                                           QWidget* parent)
    : QWidget(parent)
    , viewModel_(std::move(viewModel))
    , reels_{makeReel(13), makeReel(11), makeReel(10)} {
    fill(this, NamedColor::brandPrimaryPurple);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(10);
    column->addSpacing(10);
    auto* reelBox = new QWidget(this);
    reelBox->setFixedSize(152, 56);
    auto* reelRow = new QHBoxLayout(reelBox);
    reelRow->setContentsMargins(12, 0, 12, 0);
    reelRow->setSpacing(0);
    // The view keeps no pointer to the reel widgets, which belong to reelBox; the scroll methods
    // reach them later through proxies_.
    for (std::size_t i = 0; i < reels_.size(); ++i) {
        proxies_[i] = std::make_shared<ListScrollingProxy>();
        reelRow->addWidget(new EmojiScrollView(reels_[i], proxies_[i], reelBox));
    }
    column->addWidget(reelBox, 0, Qt::AlignHCenter);
    column->addWidget(colouredLabel(localized(QStringLiteral("focus_jackpot_view_focus_session_completed")),
                                    Typography::title(), NamedColor::textWhite, this),
                      0, Qt::AlignHCenter);
    sentence_ = colouredLabel({}, Typography::bodyLarge(), NamedColor::textWhite, this);
    sentence_->setTextFormat(Qt::RichText);
    sentence_->setAlignment(Qt::AlignCenter);
    sentence_->setWordWrap(true);
    sentence_->setMinimumWidth(200);
    // A fixed height keeps the buttons in place when the text changes between the length and an
    // error.
    sentence_->setFixedHeight(40);
    column->addWidget(sentence_, 0, Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout;
    dismiss_ = new StyledButton(
        localized(QStringLiteral("focus_jackpot_view_focus_session_dismiss")),
        std::make_shared<JackpotButtonStyle>(100, 100, 40, 40, 4, ThemeColor(NamedColor::brandPrimaryPurple),
                                             ThemeColor(NamedColor::textWhite)),
        this);
    restart_ = new StyledButton(
        localized(QStringLiteral("focus_jackpot_view_focus_session_restart")),
        std::make_shared<JackpotButtonStyle>(100, 100, 40, 40, 4, ThemeColor(NamedColor::textWhite),
                                             ThemeColor(NamedColor::brandPrimaryPurple)),
        this);
    buttons->addWidget(dismiss_);
    buttons->addWidget(restart_);
    column->addLayout(buttons);
    connect(dismiss_, &QAbstractButton::clicked, this, [this] {
        logAnalyticsEvent(QStringLiteral("FocusJackpotViewDismissClicked"));
        viewModel_->dismiss();
    });
    connect(restart_, &QAbstractButton::clicked, this, [this] {
        logAnalyticsEvent(QStringLiteral("FocusJackpotViewRestartClicked"));
        viewModel_->restartFocus();
    });
    connect(viewModel_.get(), &FocusJustEndedViewModel::changed, this, &JackpotAnimationView::refresh);
    // changed reports only later changes, so the first text is set here, once sentence_ exists.
    refresh();
}

JackpotAnimationView::~JackpotAnimationView() = default;

namespace {

// The finished length, or in its place a restart that did not start.
void showSentence(QLabel* sentence, const FocusJustEndedViewModel& model) {
    const QString error = model.startError();
    // Set on every call because the same label switches both ways: the finished sentence carries
    // markup for its bold part, while an error must appear exactly as written.
    sentence->setTextFormat(error.isEmpty() ? Qt::RichText : Qt::PlainText);
    sentence->setText(error.isEmpty() ? model.finishedSentence() : error);
}

} // namespace

void JackpotAnimationView::refresh() {
    showSentence(sentence_, *viewModel_);
}

// The model emits changed for the request state and the start error, not for a new last session,
// so showing the view is the moment to read the length again.
void JackpotAnimationView::showEvent(QShowEvent* event) {
    // The last session's length is recorded when the session ends, after the view was made.
    refresh();
    QWidget::showEvent(event);
}

// The reels hold 15, 13 and 12 items, so calls made together send them over different distances to
// the party popper, which is last in each.
void JackpotAnimationView::scrollReelsToBottom() {
    for (const auto& proxy : proxies_)
        proxy->scrollTo(ListScrollingProxy::Bottom{});
}

void JackpotAnimationView::scrollReelsToTop() {
    for (const auto& proxy : proxies_)
        proxy->scrollTo(ListScrollingProxy::Top{});
}

FocusJustEndedView::FocusJustEndedView(std::shared_ptr<FocusJustEndedViewModel> viewModel, QWidget* parent)
    : QWidget(parent)
    , viewModel_(std::move(viewModel)) {
    setFixedHeight(56);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 16, 0);
    row->setSpacing(0);
    auto* popper = new QLabel(partyPopper, this);
    QFont emojiFont = EmojiScrollView::emojiFont();
    emojiFont.setPixelSize(20);
    popper->setFont(emojiFont);
    row->addWidget(popper);
    row->addSpacing(12);
    sentence_ = colouredLabel({}, Typography::bodyLarge(), NamedColor::textWhite, this);
    sentence_->setTextFormat(Qt::RichText);
    sentence_->setWordWrap(true);
    row->addWidget(sentence_, 1);
    row->addSpacing(40);
    restart_ = new StyledButton(QString(),
                                std::make_shared<IconButtonStyle>(ThemeColor(NamedColor::strokeSecondary),
                                                                  false, QMargins(), ButtonStyleFont::major,
                                                                  BorderType::circle, 4),
                                this);
    restart_->setObjectName(QStringLiteral("restartFocusButton"));
    restart_->setIcon(menuIcon(QStringLiteral("restartFocusButton"), restartIconSize));
    restart_->setIconSize(restartIconSize);
    row->addWidget(restart_);
    connect(restart_, &QAbstractButton::clicked, this, [this] {
        logAnalyticsEvent(QStringLiteral("FocusJackpotViewRestartClicked"));
        viewModel_->restartFocus();
    });
    connect(viewModel_.get(), &FocusJustEndedViewModel::changed, this, &FocusJustEndedView::refresh);
    refresh();
}

void FocusJustEndedView::refresh() {
    showSentence(sentence_, *viewModel_);
    // Disables the whole card during a request, so restart cannot be clicked again before the
    // repository reports the end.
    setEnabled(!viewModel_->isDoingAPICall());
}

void FocusJustEndedView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset centres the 1 px outline on the edge pixels: the top line at 0.5 covers
    // exactly 0 to 1, and nothing falls outside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.fillPath(shape, namedColor(NamedColor::brandPrimaryPurple, this));
    // The confetti rises 3 px above the card and is cut by its shape.
    painter.save();
    painter.setClipPath(shape);
    // At 59 px tall and starting at -3, the image ends at 56, the card's fixed height.
    drawMenuImage(painter, QRectF(0, -3, confettiSize.width(), confettiSize.height()),
                  QStringLiteral("confetti"));
    // Lifts the clip before the outline is drawn: the pen is centred on the same path, so its
    // outer half would be cut away.
    painter.restore();
    painter.setPen(QPen(namedColor(NamedColor::strokeSecondary, this), 1));
    painter.drawPath(shape);
}

} // namespace kavri
