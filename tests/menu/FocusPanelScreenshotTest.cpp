// Draws the running card (focus and break), the conflict warning and error tool-tips in their
// pop-ups with the arrow, the celebration pop-up and the just-ended card (also after a refused
// restart) off screen at 2x, in both schemes, into $KAVRI_SCREENSHOT_DIR (default: a folder in the
// temporary directory); docs/screenshots holds the reviewed copies.

#include "FocusPanelDoubles.h"
#include "design/tokens/ColorScheme.h"
#include "design/tokens/NamedColor.h"
#include "menu/focus/FocusActionView.h"
#include "menu/focus/FocusCelebrationViews.h"
#include "menu/focus/FocusToolTips.h"
#include "menu/shell/ChildPopover.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "support/ManualClock.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kavri;

namespace {

// Both integrations report a failure: Slack without a message, which brings up the default text,
// and the calendar with a message of its own.
class FailingIntegrations final : public IntegrationStatusReading {
public:
    std::optional<FocusIntegrationToolStatus> slackIntegrationToolStatus() const override {
        return FocusIntegrationToolStatus{false, std::nullopt, std::nullopt};
    }
    std::optional<FocusIntegrationToolStatus> googleIntegrationToolStatus() const override {
        return FocusIntegrationToolStatus{false, QStringLiteral("The calendar could not be reached."), 132};
    }
    bool showErrorToolTip() const override { return true; }
    bool shouldSubscribeAgain() const override { return true; }
};

// Renders a widget into an image of twice its size. With the device pixel ratio at 2 the painter
// still works in the widget's own units, so a 360 wide card gives 720 pixels.
QImage draw(QWidget& widget, NamedColor background) {
    // The style has to be applied before the size is worked out, since fonts and margins change
    // the size hint.
    widget.ensurePolished();
    // Takes the size from the widget's hint, within its minimum and maximum size, so a fixed width
    // holds here.
    widget.adjustSize();
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    // The ground is filled by hand because the render flags below leave out the window background.
    image.fill(namedColor(background, &widget));
    QPainter painter(&image);
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// A tool-tip in its pop-up beside a 16 x 16 badge, with the arrow, on a neutral ground.
QImage drawInPopover(QWidget* tip, NamedColor fill) {
    auto* popover = new ChildPopover(tip, Qt::RightEdge, fill, nullptr);
    const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
    // The badge sits 200 left of the screen's middle, which leaves room for the pop-up on its
    // right.
    const QRect badge(middle.x() - 200, middle.y(), 16, 16);
    popover->showBeside(badge);
    // Covers the pop-up and the badge in screen coordinates, with 12 to spare on each side.
    // Everything painted below is moved by all.topLeft(), so if the badge is the leftmost part, it
    // lands 12 from the image's left edge.
    const QRect all = (popover->geometry() | badge).adjusted(-12, -12, 12, 12);
    QImage image(all.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(QColor(0x5f, 0x63, 0x68));
    // The pop-up goes into a transparent image of its own first, so that it can be painted through
    // its mask below.
    QImage drawn(popover->size() * 2, QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(2);
    drawn.fill(Qt::transparent);
    popover->render(&drawn);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0xA5, 0x00));
    painter.drawEllipse(QRectF(badge.translated(-all.topLeft())));
    // The mask is in the pop-up's coordinates and is moved into the image's. Without the clip, the
    // corners of the pop-up's rectangle outside its shape could cover the neutral ground.
    painter.setClipRegion(popover->mask().translated(popover->pos() - all.topLeft()));
    painter.drawImage(popover->pos() - all.topLeft(), drawn);
    painter.end();
    popover->closeQuietly();
    return image;
}

TEST(FocusPanelScreenshots, CardsToolTipAndCelebration) {
    // Replaces the store for the whole process before a view is built, so the pictures don't
    // depend on settings left by another test.
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    const QDir dir(qEnvironmentVariable("KAVRI_SCREENSHOT_DIR", QDir::temp().filePath("kavri-screenshots")));
    // Stops the test here if the folder can't be made, since each save below would fail too.
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    for (const auto& [scheme, suffix] :
         {std::pair{ColorScheme::light, "light"}, std::pair{ColorScheme::dark, "dark"}}) {
        setApplicationColorScheme(scheme);
        // The length is 3600 seconds and the ticks give what remains. At 2400, 20 minutes have
        // passed, inside the first 25 of focus; at 1950, 27.5 minutes have passed, inside the 5
        // minute break that follows.
        for (const auto& [remaining, kind] :
             {std::pair{qint64(2400), "focus"}, std::pair{qint64(1950), "break"}}) {
            auto repository = std::make_shared<test::ScriptedFocusRepository>();
            auto clock = std::make_shared<test::ManualClock>();
            auto model = std::make_shared<FocusActionViewModel>(
                FocusActionViewModel::Dependencies{repository, nullptr, nullptr, nullptr, nullptr,
                                                   std::make_shared<test::ManualClock>(), [] {}});
            FocusActionView card({model, repository, nullptr, nullptr}, QColor(QStringLiteral("#4285F4")));
            card.resize(360, 56);
            repository->setFrames(makeFocusTimeFrames(2, 25, 5, true));
            ProfileActiveFocusSession session;
            session.durationInSeconds = 3600;
            session.goal = QStringLiteral("Write the quarterly report");
            repository->setSession(session);
            repository->tick(remaining);
            clock->runPending();
            // Guards the picture's name: a wrong frame would otherwise save a focus card as the
            // break one.
            EXPECT_EQ(model->currentlyInBreakSession(), QString::fromLatin1(kind) == "break");
            const QImage image = draw(card, NamedColor::backgroundPrimary);
            EXPECT_TRUE(image.save(dir.filePath(QStringLiteral("focus-card-%1-%2.png").arg(kind, suffix))));
        }
        FailingIntegrations integrations;
        const QString title = QStringLiteral("Calendar conflict");
        const QString description = QStringLiteral("An event takes place during this focus session.");
        // The false keeps the conflict row, so the picture holds all three kinds of row.
        EXPECT_TRUE(drawInPopover(new FocusErrorToolTip(integrations, {title, description}, false, nullptr),
                                  NamedColor::backgroundSecondary)
                        .save(dir.filePath(QStringLiteral("focus-error-tooltip-%1.png").arg(suffix))));
        // The warning is wrapped in a plain widget only to give it a margin of 8 inside the
        // pop-up.
        auto* warning = new QWidget;
        auto* warningLayout = new QVBoxLayout(warning);
        warningLayout->setContentsMargins(8, 8, 8, 8);
        warningLayout->addWidget(new FocusWarning(title, description));
        EXPECT_TRUE(drawInPopover(warning, NamedColor::backgroundSecondary)
                        .save(dir.filePath(QStringLiteral("focus-warning-tooltip-%1.png").arg(suffix))));

        auto repository = std::make_shared<test::ScriptedFocusRepository>();
        ProfileActiveFocusSession last;
        last.durationInSeconds = 1500;
        // Set before the models below are built, so they find a finished session of 25 minutes to
        // describe.
        repository->last = last;
        JackpotAnimationView popup(std::make_shared<FocusJustEndedViewModel>(repository));
        popup.resize(244, 213);
        popup.show();
        EXPECT_TRUE(draw(popup, NamedColor::brandPrimaryPurple)
                        .save(dir.filePath(QStringLiteral("focus-celebration-%1.png").arg(suffix))));
        popup.hide();
        auto justEndedModel = std::make_shared<FocusJustEndedViewModel>(repository);
        FocusJustEndedView justEnded(justEndedModel);
        // A fixed width survives the adjustSize in draw, so only the height follows the content.
        justEnded.setFixedWidth(360);
        EXPECT_TRUE(draw(justEnded, NamedColor::backgroundPrimary)
                        .save(dir.filePath(QStringLiteral("focus-just-ended-%1.png").arg(suffix))));
        // A restart the back-end refused.
        justEndedModel->restartFocus();
        // Needs the start recorded by restartFocus just above. That start is taken because no
        // session shows in this repository, and the refusal reaches the view before the next
        // picture is drawn.
        repository->answerStart(false);
        EXPECT_TRUE(draw(justEnded, NamedColor::backgroundPrimary)
                        .save(dir.filePath(QStringLiteral("focus-just-ended-refused-%1.png").arg(suffix))));
    }
    // The scheme belongs to the whole application, so it is put back for the tests that run after
    // this one.
    setApplicationColorScheme(ColorScheme::light);
    // Deletions put off with deleteLater wait for an event loop, which this test doesn't run, so
    // they are carried out here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
