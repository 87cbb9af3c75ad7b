// What an opening of the menu paints: each pixel once. Qt fills a widget's background before its
// own painting when it is a window or fills its background itself, unless it says it is opaque;
// the menu's page paints the whole window, so neither the window nor the views between it and the
// page fill anything beneath it.

#include "PopoverWorld.h"

#include "local-backend/WorkingHoursFixture.h"

#include <QApplication>

#include <map>

using namespace kavri;
using namespace kavri::test;
using namespace std::chrono_literals;

namespace {

// The widgets of one window, outside the page, whose background Qt fills at a paint, counted
// while it lives.
class BackgroundFills final : public QObject {
public:
    BackgroundFills(const QWidget* window, const QWidget* page)
        : window_(window)
        , page_(page) {
        qApp->installEventFilter(this);
    }
    ~BackgroundFills() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            const auto* widget = static_cast<QWidget*>(watched);
            if (widget->window() == window_ && widget != page_ && !page_->isAncestorOf(widget) &&
                qtFillsBackground(widget))
                ++filled[describe(widget)];
        }
        return false;
    }
    std::map<std::string, int> filled;

private:
    static bool qtFillsBackground(const QWidget* widget) {
        return (widget->isWindow() || widget->autoFillBackground() ||
                widget->testAttribute(Qt::WA_StyledBackground)) &&
               !widget->testAttribute(Qt::WA_OpaquePaintEvent) &&
               !widget->testAttribute(Qt::WA_NoSystemBackground);
    }
    static std::string describe(const QWidget* widget) {
        std::string path;
        for (const QWidget* w = widget; w; w = w->parentWidget())
            path = std::string(w->metaObject()->className()) +
                   (w->objectName().isEmpty() ? "" : "#" + w->objectName().toStdString()) +
                   (path.empty() ? "" : " > " + path);
        return path;
    }

    const QWidget* window_;
    const QWidget* page_;
};

class MenuPainting : public PopoverWorld {
protected:
    // Opens the menu once more after a first opening, and counts the fills until it has settled.
    std::map<std::string, int> fillsAtAnOpening() {
        open();
        close();
        const auto* page = menuWindow()->findChild<QWidget*>(QStringLiteral("signedInMenu"));
        EXPECT_TRUE(page);
        BackgroundFills fills(menuWindow(), page);
        open();
        menuWindow()->repaint();
        waitUntil([] { return false; }, 300ms);
        return fills.filled;
    }
    static int total(const std::map<std::string, int>& fills) {
        int sum = 0;
        for (const auto& [name, count] : fills)
            sum += count;
        return sum;
    }
    static std::string list(const std::map<std::string, int>& fills) {
        std::string text;
        for (const auto& [name, count] : fills)
            text += name + " x" + std::to_string(count) + "\n";
        return text;
    }
};

} // namespace

TEST_F(MenuPainting, AnOpeningByDayFillsNothingBeneathThePage) {
    serve("popover-day.json");
    signIn();
    letTheMenuPrepare();
    const auto fills = fillsAtAnOpening();
    EXPECT_EQ(total(fills), 0) << list(fills);
}

TEST_F(MenuPainting, AnEveningOpeningFillsNothingBeneathThePage) {
    clock->setWallClock(QDateTime(QDateTime::currentDateTimeUtc().date(), QTime(15, 0), QTimeZone::utc()));
    QFile file(QStringLiteral(KAVRI_FIXTURES_DIR "/end-of-day.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject fixture = QJsonDocument::fromJson(file.readAll()).object();
    ASSERT_FALSE(backend.calendar().loadFixture(fixture, clock->now()));
    ASSERT_FALSE(backend::loadWorkingHoursFixture(backend.state(), fixture, clock->now()));
    signIn();
    letTheMenuPrepare();
    clock->advance(3min);
    const auto fills = fillsAtAnOpening();
    EXPECT_EQ(total(fills), 0) << list(fills);
}
