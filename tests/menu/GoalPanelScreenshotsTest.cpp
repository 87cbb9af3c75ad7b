// The goals panel (no goal; two goals, one just checked off), completed rows in both time
// formats and the invite card in its four states, light and dark, at 2x. With
// KAVRI_SCREENSHOT_DIR set the pictures go there (docs/screenshots keeps them), else into the
// build tree.

#include "GoalDoubles.h"
#include "core/DateConverter.h"
#include "core/PreferenceKeys.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/drawing/StrikeThroughBar.h"
#include "design/tokens/ColorScheme.h"
#include "menu/day/list/CompletedGoalRow.h"
#include "menu/focus/InviteFriendView.h"
#include "menu/goals/GoalListView.h"
#include "menu/goals/GoalView.h"
#include "menu/goals/GoalViewRegistrations.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "support/FakeUserService.h"
#include "support/FixedInternationalizing.h"
#include "support/ManualClock.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTimeZone>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kavri;

namespace {

// Fills itself with the primary background, looked up for this widget so that the scheme set on
// the page applies. The bare margin around the content is what the corner pixel check reads.
class Page final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), namedColor(NamedColor::backgroundPrimary, this));
    }
};

// An unset and an empty variable both lead to the folder beside the test program. mkpath creates
// missing parents and also succeeds when the folder is already there.
QDir screenshotDir() {
    const QString configured = qEnvironmentVariable("KAVRI_SCREENSHOT_DIR");
    const QDir dir(configured.isEmpty()
                       ? QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots")
                       : configured);
    dir.mkpath(QStringLiteral("."));
    return dir;
}

// Lays the page out 384 wide at its natural height and paints it into an image with twice the
// pixels each way: a page of 384 by 200 gives 768 by 400. The optional settle step runs after
// layout and before painting, for state that an animation would otherwise reach later.
QImage render(QWidget& page, ColorScheme scheme, const std::function<void()>& settle = {}) {
    overrideColorScheme(&page, scheme);
    // Lets show() do its full layout and polish without a window appearing on the screen.
    page.setAttribute(Qt::WA_DontShowOnScreen);
    page.resize(384, 0);
    page.show();
    page.adjustSize();
    // adjustSize may change the width as well, so the width is set back and only the height it
    // found is kept.
    page.resize(384, page.height());
    QCoreApplication::processEvents();
    if (settle)
        settle();
    QImage image(page.size() * 2, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, painting uses logical coordinates and fills the whole image; without it
    // the page would cover only the top left quarter.
    image.setDevicePixelRatio(2);
    page.render(&image);
    return image;
}

class GoalPanelScreenshots : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        // Both containers get the same registrations and differ only in the repository, so sending
        // goals to one leaves the other's panel empty.
        for (auto* c : {&container, &emptyContainer}) {
            const auto goals = c == &container ? repository : emptyRepository;
            c->add<test::ScriptedGoals>([goals](Container&) { return goals; }).as<GoalsAggregating>();
            // The clock is a member, so an init capture copies the shared pointer into the factory
            // and leaves it independent of the fixture.
            c->add<test::ManualClock>([k = clock](Container&) { return k; }).as<Clock>();
            auto i18n = std::make_shared<test::FixedInternationalizing>(clock);
            c->add<DateConverter>([i18n](Container&) { return std::make_shared<DateConverter>(i18n); })
                .as<DateConverting>()
                .lifetime(Lifetime::process);
            registerGoalViews(*c, nullptr);
        }
    }
    // The scheme belongs to the application and outlives the test, so it goes back to light for
    // whatever runs next.
    void TearDown() override { setApplicationColorScheme(ColorScheme::light); }

    // Two seconds past 15:05, so the goal checked off at 15:05:01.250 is 750 ms old and still
    // within the 4 s for which a just-checked goal lingers in the list.
    std::shared_ptr<test::ManualClock> clock =
        std::make_shared<test::ManualClock>(QDateTime(QDate(2024, 3, 7), QTime(15, 5, 2), QTimeZone::utc()));
    std::shared_ptr<test::ScriptedGoals> repository = std::make_shared<test::ScriptedGoals>();
    std::shared_ptr<test::ScriptedGoals> emptyRepository = std::make_shared<test::ScriptedGoals>();
    // The goal list model is shared: a second container for the panel without goals.
    Container container;
    Container emptyContainer;
};

TEST_F(GoalPanelScreenshots, GoalsPanelAndCompletedRows) {
    for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QString suffix = scheme == ColorScheme::light ? "light" : "dark";
        Page panels;
        auto* column = new QVBoxLayout(&panels);
        column->setContentsMargins(24, 16, 24, 16);
        column->setSpacing(12);
        auto* empty = new GoalListView(emptyContainer);
        column->addWidget(empty);
        // Sent before the list view is made, so its rows can be counted below. The second pass
        // sends the same goals again.
        repository->goals.send({{"g1", "2024-03-07", "Draft the quarterly plan", false, std::nullopt},
                                {"g2", "2024-03-07", "Answer the hiring e-mails", true,
                                 QStringLiteral("2024-03-07T15:05:01.250Z")}});
        auto* two = new GoalListView(container);
        column->addWidget(two);
        // The strike as it stands after its animation.
        const QImage panelImage =
            render(panels, scheme, [two] { two->rows().at(1)->strike()->setFraction(1); });
        // An empty list opens with the entry field, while a list with goals offers the button that
        // leads to it.
        EXPECT_EQ(empty->rows().size(), 0);
        EXPECT_TRUE(empty->newGoalEntry());
        EXPECT_EQ(two->rows().size(), 2);
        EXPECT_TRUE(two->addNewGoalButton());
        // Pixel (2, 2) lies in the margin, 24 wide and 16 high, so it shows the page's own fill
        // and proves that the scheme reached the page.
        EXPECT_EQ(panelImage.pixelColor(2, 2), namedColor(NamedColor::backgroundPrimary, scheme));
        EXPECT_TRUE(panelImage.save(screenshotDir().filePath("goals-panel-" + suffix + ".png")));

        // Completed rows in the 24-hour, then the 12-hour format (the converter reads the preference).
        const auto model = container.resolve<CompletedGoalViewModel>();
        const auto converter = container.resolve<DateConverting>();
        const auto completedRows = [&](TimeFormat format) {
            // Stored before the rows are made, because the converter takes the format from the
            // preference while the row gets it as an argument; the two must agree.
            Preferences::set(PreferenceKeys::timeFormat, format);
            Page day;
            auto* dayColumn = new QVBoxLayout(&day);
            dayColumn->setContentsMargins(24, 12, 24, 12);
            // Made without a parent; adding it to the page's layout below hands it to the page,
            // which deletes it and its rows when the lambda returns.
            auto* box = new ColorBox(NamedColor::backgroundSecondary, NamedColor::strokeSecondary, 4);
            auto* rows = new QVBoxLayout(box);
            rows->setContentsMargins(0, 0, 0, 0);
            rows->setSpacing(0);
            rows->addWidget(new CompletedGoalRow(32,
                                                 {"g3", "2024-03-07", "Review the onboarding flow", true,
                                                  QStringLiteral("2024-03-07T09:12:30.250Z")},
                                                 format, model, converter));
            rows->addWidget(new CompletedGoalRow(
                32,
                {"g4", "2024-03-07", "Book the team offsite", true, QStringLiteral("2024-03-07T14:05:09Z")},
                format, model, converter));
            // A moment that does not read as a time, to picture a row for which no clock time can
            // be worked out.
            rows->addWidget(
                new CompletedGoalRow(32, {"g5", "2024-03-07", "Call the accountant", true, "yesterday"},
                                     format, model, converter));
            dayColumn->addWidget(box);
            return render(day, scheme);
        };
        const QImage military = completedRows(TimeFormat::military);
        const QImage twelve = completedRows(TimeFormat::am_pm);
        // Equal pictures would mean that the format never reached the rows; 14:05 is written
        // differently in the two formats.
        EXPECT_NE(military, twelve);
        // width() and height() count device pixels, already doubled by render, so they are added
        // up as they are.
        QImage both(QSize(military.width(), military.height() + twelve.height()),
                    QImage::Format_ARGB32_Premultiplied);
        both.setDevicePixelRatio(2);
        QPainter painter(&both);
        painter.drawImage(QPointF(0, 0), military);
        // The painter works in logical units, hence the halved height: a first picture 300 pixels
        // high puts the second at y 150, directly beneath it.
        painter.drawImage(QPointF(0, military.height() / 2.0), twelve);
        // Ends the painting before the image is saved.
        painter.end();
        EXPECT_TRUE(both.save(screenshotDir().filePath("completed-goals-" + suffix + ".png")));
    }
}

TEST_F(GoalPanelScreenshots, InviteCardInItsFourStates) {
    auto users = std::make_shared<test::FakeUserService>();
    for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QString suffix = scheme == ColorScheme::light ? "light" : "dark";
        Page page;
        auto* column = new QVBoxLayout(&page);
        column->setContentsMargins(24, 16, 24, 16);
        column->setSpacing(10);
        const auto card = [&](std::optional<UserInvitationViewState> state, const QString& typed) {
            // One fake serves as both of the model's user dependencies. The state is optional:
            // with none given, the model starts in its own first state.
            auto model = std::make_shared<InviteFriendViewModel>(
                InviteFriendViewModel::Dependencies{users, users, clock}, state);
            // A null string means that nothing was typed and leaves the address untouched, which
            // differs from setting an empty one.
            if (!typed.isNull())
                model->setEmailAddress(typed);
            column->addWidget(new InviteFriendView(model));
        };
        // Six cards for the four states, as the e-mail state comes three times: empty, with a text
        // that is no address, and with an address in mixed case.
        card(std::nullopt, {});
        card(UserInvitationViewState::email(), {});
        card(UserInvitationViewState::email(), QStringLiteral("grace hopper@"));
        card(UserInvitationViewState::email(), QStringLiteral("Grace.Hopper@Example.com"));
        card(UserInvitationViewState::success(), QStringLiteral("Grace.Hopper@Example.com"));
        card(UserInvitationViewState::failure(QStringLiteral("User already exists")), {});
        const QImage image = render(page, scheme);
        EXPECT_TRUE(image.save(screenshotDir().filePath("invite-card-" + suffix + ".png")));
    }
}

} // namespace
