// Draws the goal rows (open, completed, editing, failed) and both suggestion cards off screen,
// light and dark, at 2x into the build tree (docs/screenshots holds the reviewed copies).

#include "../calendar/fakes/EventTestKit.h"
#include "GoalDoubles.h"
#include "design/drawing/StrikeThroughBar.h"
#include "design/tokens/ColorScheme.h"
#include "design/tokens/NamedColor.h"
#include "menu/goals/FocusSuggestionCards.h"
#include "menu/goals/GoalView.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "support/InertFocusSessions.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kavri;

namespace {

// The subjects are public so that the test can push values through them. The next event stays
// null, so only the suggestion value ever changes.
class Suggestions final : public FocusSuggestionRegistering {
public:
    const CurrentValueSubject<AnyEventPtr>& nextEventPipeline() const override { return next; }
    const CurrentValueSubject<FocusSuggestion>& focusSuggestionSubject() const override { return value; }
    CurrentValueSubject<AnyEventPtr> next{nullptr};
    CurrentValueSubject<FocusSuggestion> value{FocusSuggestion{}};
};

// Paints the background that the corner pixel check compares with the scheme's colour.
class Page final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), namedColor(NamedColor::backgroundPrimary, this));
    }
};

TEST(GoalScreenshots, RowsAndCardsInBothSchemes) {
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    test::EventWorld world;
    auto repository = std::make_shared<test::ScriptedGoals>();
    auto sessions = std::make_shared<test::InertFocusSessions>();
    auto suggestions = std::make_shared<Suggestions>();
    const QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots"));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    // Each scheme gets a new page, models and cards, while the repository, sessions and
    // suggestions are shared between the passes.
    for (const auto& [scheme, name] : {std::pair{ColorScheme::light, "goals-and-suggestions-light.png"},
                                       std::pair{ColorScheme::dark, "goals-and-suggestions-dark.png"}}) {
        Page page;
        page.setAttribute(Qt::WA_DontShowOnScreen);
        auto* column = new QVBoxLayout(&page);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(8);
        // Kept so that single rows can be put into a state by index below. The row pointers do not
        // own: the page's layout makes the page their parent, and it deletes them.
        std::vector<std::shared_ptr<GoalViewModel>> models;
        std::vector<GoalView*> rows;
        const std::vector<GoalResponse> goals{
            {"g1", "2024-03-07", "Draft the quarterly plan", false, std::nullopt},
            {"g2", "2024-03-07", "Answer the hiring e-mails", true, std::nullopt},
            {"g3", "2024-03-07", "Review the onboarding flow", false, std::nullopt},
            {"g4", "2024-03-07", "Call the accountant", false, std::nullopt}};
        for (const auto& goal : goals) {
            models.push_back(std::make_shared<GoalViewModel>(
                GoalViewModel::Dependencies{repository, world.clock, nullptr}, goal));
            rows.push_back(new GoalView({models.back(), world.clock, nullptr}, true));
            column->addWidget(rows.back());
        }
        // The states are set on the models once the rows exist, so the rows must follow their
        // models: g3 is drawn as being edited and g4 as failed.
        models[2]->setViewState(GoalViewState::editing);
        models[3]->updateFailed();
        FocusSuggestion value;
        value.focusCalendarColor = QStringLiteral("#7C5CFF");
        // Sent before the daily card is made, so the card has to pick up the value already held
        // and not just later changes.
        suggestions->value.send(value);
        auto event = world.make(test::withTimes(test::eventRecord(), world.at(-600), world.at(1800)));
        column->addWidget(
            new FocusSuggestionView(std::make_shared<FocusSuggestionViewModel>(
                                        FocusSuggestionCardModel::Dependencies{sessions, world.clock, {}}),
                                    event));
        // Of its three sources the card gets only the suggestions, which is all that its strip
        // colour needs here.
        column->addWidget(new FocusDailySuggestionView(std::make_shared<FocusDailySuggestionViewModel>(
            FocusSuggestionCardModel::Dependencies{sessions, world.clock, {}},
            FocusDailySuggestionViewModel::Sources{nullptr, suggestions, nullptr})));
        overrideColorScheme(&page, scheme);
        page.resize(384, 0);
        page.show();
        page.adjustSize();
        // Restores the fixed width after adjustSize, which may have altered it, and keeps the
        // height.
        page.resize(384, page.height());
        // Delivers pending events first, so the row has been laid out when its strike is set to
        // full length.
        QCoreApplication::processEvents();
        rows[1]->strike()->setFraction(1); // the strike as it stands after its animation
        QImage image(page.size() * 2, QImage::Format_ARGB32_Premultiplied);
        // Makes the painter scale the page up to the doubled image, so text and lines are drawn at
        // the finer resolution and not enlarged afterwards.
        image.setDevicePixelRatio(2);
        page.render(&image);
        EXPECT_EQ(image.pixelColor(2, 2), namedColor(NamedColor::backgroundPrimary, scheme));
        // The daily card's strip is the blocker calendar's colour; without one, "brandOrange".
        auto* daily = page.findChild<FocusDailySuggestionView*>();
        EXPECT_EQ(daily->stripColor(), QColor("#7C5CFF"));
        // The picture has been rendered by now, so it keeps the strip in the calendar's colour. A
        // suggestion without a colour sends the live card to the fallback, which also shows that
        // the card follows later values.
        suggestions->value.send(FocusSuggestion{});
        EXPECT_EQ(daily->stripColor(), namedColor(NamedColor::brandOrange, scheme));
        EXPECT_TRUE(image.save(dir.filePath(QString::fromLatin1(name))));
    }
    // Undoes a setting shared by the whole application, so that tests run afterwards in the same
    // process start out light.
    setApplicationColorScheme(ColorScheme::light);
}

} // namespace
