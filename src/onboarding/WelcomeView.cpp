/*
 * Builds the first onboarding screen as one column, with the reopening hint pushed to the bottom.
 * Two actions lead out of it: the set-up button writes the login step's code to the preferences,
 * and a left click on the thumbnail, seen through an event filter, opens the video page. The view
 * holds no view model, so it relies on whoever follows the stored code to change the screen.
 */
#include "onboarding/WelcomeView.h"

#include "core/Localization.h"
#include "core/PreferenceKeys.h"
#include "core/UrlOpening.h"
#include "core/routing/OnboardingStep.h"
#include "design/bridges/GIFView.h"
#include "design/buttons/StyledButton.h"
#include "design/controls/BetaBadge.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/drawing/VectorImage.h"
#include "design/drawing/VectorImageView.h"
#include "design/tokens/TextStyling.h"
#include "onboarding/OnboardingParts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kavri {

namespace {

QString text(const char* key) {
    return localized(QString::fromLatin1(key));
}

constexpr QSize videoSize(300, 169);

// Clips its one child to a rectangle with rounded corners.
class RoundedFrame final : public QWidget {
public:
    explicit RoundedFrame(qreal radius, QWidget* parent = nullptr)
        : QWidget(parent)
        , radius_(radius) {}

protected:
    // The mask depends on the widget's size, so it is computed at each resize. It cuts the child
    // as well, which painting a rounded frame would not do, and clicks on the cut corners do not
    // reach the thumbnail.
    void resizeEvent(QResizeEvent*) override {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), radius_, radius_);
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    }

private:
    qreal radius_;
};

// The menu-bar icon drawn in the text's colour, so it reads in either scheme.
class MenuBarIcon final : public QWidget {
public:
    explicit MenuBarIcon(QWidget* parent)
        : QWidget(parent) {
        setFixedSize(12, 12);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The colour is looked up at every paint, so a repaint is enough after a scheme change.
        painter.drawImage(rect(), tintedImage(QStringLiteral("AppWireIcon"), size(), devicePixelRatioF(),
                                              namedColor(NamedColor::textSecondary, this)));
    }
};

} // namespace

WelcomeView::WelcomeView(std::shared_ptr<UrlOpening> urlOpener, QUrl introVideoPage, QWidget* parent)
    : QWidget(parent)
    , urlOpener_(std::move(urlOpener))
    , introVideoPage_(std::move(introVideoPage)) {
    setObjectName(QStringLiteral("welcomeView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(makeIconBlock(), 0, Qt::AlignHCenter);
    // The layout puts its own spacing of 8 between the two widgets, so 16 here makes a gap of 24.
    layout->addSpacing(24 - layout->spacing());
    layout->addWidget(onboardingText(text("welcome_screen_welcome_to_kavri"), Typography::title(),
                                     NamedColor::textPrimary));
    auto* description = onboardingText(text("welcome_screen_description"), Typography::bodyLarge(),
                                       NamedColor::textSecondary);
    description->setContentsMargins(72, 0, 72, 8);
    description->setMinimumHeight(38);
    layout->addWidget(description);

    auto* frame = new RoundedFrame(8);
    frame->setFixedSize(videoSize);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    thumbnail_ = new GIFView(QStringLiteral("intro_video_thumbnail"), frame);
    thumbnail_->setObjectName(QStringLiteral("introVideoThumbnail"));
    thumbnail_->setCursor(Qt::PointingHandCursor);
    thumbnail_->installEventFilter(this);
    frameLayout->addWidget(thumbnail_);
    layout->addWidget(frame, 0, Qt::AlignHCenter);
    layout->addSpacing(8);

    // The handler is static and needs no view, so the button is given no pointer to this one.
    setUpButton_ =
        primaryButton(text("welcome_screen_set_up_my_account"), &WelcomeView::setUpMyAccountClicked);
    setUpButton_->setObjectName(QStringLiteral("setUpMyAccountButton"));
    layout->addWidget(setUpButton_, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    layout->addWidget(makeReopenHint());
}

QWidget* WelcomeView::makeIconBlock() {
    auto* block = new QWidget;
    // The block is 16 + 16 + 42 = 74 high and the icon takes its lowest 42, from 32 to 74.
    block->setFixedSize(257, 16 + 16 + 42);
    auto* icon = new VectorImageView(QStringLiteral("welcome_icon"), QSize(257, 42), block);
    icon->setGeometry(0, 32, 257, 42);
    // A child is clipped to its parent, so the block grows from 257 to 265 to show the part of the
    // badge beyond the icon. The badge's right edge lands at 265 and its top at 12.
    auto* badge = new BetaBadge(block);
    // Over the top trailing corner, 8 right and 4 up of it.
    block->setFixedWidth(257 + 8);
    badge->move(257 + 8 - badge->width(), 16 - 4);
    return block;
}

QWidget* WelcomeView::makeReopenHint() {
    auto* hint = new ColorBox(NamedColor::backgroundTertiary);
    auto* column = new QVBoxLayout(hint);
    column->setContentsMargins(0, 16, 0, 16);
    column->setSpacing(6);
    column->addWidget(onboardingText(text("welcome_screen_to_reopen_kavri"), Typography::body(),
                                     NamedColor::textSecondary));
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->addStretch(1);
    auto* before =
        onboardingText(text("welcome_screen_click_on"), Typography::body(), NamedColor::textSecondary);
    // Wrapping is off in both halves of the sentence, so each stays on one line beside the icon;
    // the stretches at either end centre the row.
    before->setWordWrap(false);
    row->addWidget(before);
    row->addWidget(new MenuBarIcon(hint));
    auto* after = onboardingText(text("welcome_screen_kavri_icon_in_the_menu_bar"), Typography::body(),
                                 NamedColor::textSecondary);
    after->setWordWrap(false);
    row->addWidget(after);
    row->addStretch(1);
    column->addLayout(row);
    return hint;
}

void WelcomeView::setUpMyAccountClicked() {
    Preferences::set(PreferenceKeys::onboardingCurrentStep, qint64(OnboardingStep::login().code()));
}

bool WelcomeView::eventFilter(QObject* watched, QEvent* event) {
    // The type test must come before the cast, which holds only for a mouse event. Without an
    // opener or a usable page the click does nothing, and the event goes on to the thumbnail
    // either way.
    if (watched == thumbnail_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && urlOpener_ &&
        introVideoPage_.isValid() && !introVideoPage_.isEmpty())
        urlOpener_->openInDefaultBrowser(introVideoPage_);
    return QWidget::eventFilter(watched, event);
}

} // namespace kavri
