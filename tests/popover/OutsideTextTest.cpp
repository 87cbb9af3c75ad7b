// Text the user typed or the back-end sent, holding markup, in every view that shows such text:
// rendering opens no file and the text shows as written.

#include "PopoverWorld.h"
#include "account/FocusPlan.h"
#include "account/FocusSessionRegistering.h"
#include "calendar/contracts/FocusActionViewType.h"
#include "calendar/events/EventsRepresentationObserving.h"
#include "core/Localization.h"
#include "design/drawing/DrawingBlocks.h"
#include "focus/GoalsAggregating.h"
#include "menu/FileAccessWatch.h"
#include "menu/day/detail/EventAttendeesView.h"
#include "menu/day/detail/EventDetailView.h"
#include "menu/goals/GoalView.h"
#include "menu/goals/GoalViewModel.h"
#include "menu/goals/NewGoalView.h"
#include "menu/goals/NewGoalViewModel.h"
#include "menu/shell/MenuNeighbourViewSlots.h"
#include "notifications/ToastDispatcher.h"
#include "platform/session/MessageBoxAlertPresenter.h"
#include "review/SummaryViewModel.h"
#include "settings/accounts/CalendarView.h"
#include "settings/accounts/CalendarViewModel.h"
#include "support/FocusStartOutcomes.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QMessageBox>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolTip>

namespace kavri::test {

namespace {

// What a widget is given and what it shows of it: rich text as its reader sees it.
struct Shown {
    // The raw string is kept beside the rendered one, so that the last loop of the test can tell
    // markup that was swallowed from markup that was never there.
    QString given;
    QString shown;
};

// Follows Qt's own choice: AutoText counts as rich only when mightBeRichText says so. Given
// "<b>title</b> &lt; <img", rich text reads "title <" and the tags are gone, while PlainText gives
// the string back unchanged.
QString asShown(const QString& text, Qt::TextFormat format) {
    const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    return rich ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

std::vector<Shown> shownTexts(QWidget* root) {
    std::vector<Shown> texts;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // findChildren returns descendants only; without this a view that is itself a label, or has a
    // tool-tip of its own, would be missed.
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        // Stands apart from the chain below, so a widget can give both its tool-tip and its text.
        // A tool-tip has no format to ask for, hence AutoText.
        if (!widget->toolTip().isEmpty())
            texts.push_back({widget->toolTip(), asShown(widget->toolTip(), Qt::AutoText)});
        // Only a label's format is weighed. The other kinds go in with given equal to shown, so
        // text lost in them is noticed only by the search for the expected fields, not by
        // comparing the pair.
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts.push_back({label->text(), asShown(label->text(), label->textFormat())});
        else if (auto* line = qobject_cast<TextLine*>(widget))
            texts.push_back({line->text(), line->text()});
        else if (auto* field = qobject_cast<QLineEdit*>(widget))
            texts.push_back({field->text(), field->text()});
        else if (auto* edit = qobject_cast<QTextEdit*>(widget))
            texts.push_back({edit->toPlainText(), edit->toPlainText()});
        else if (auto* attendees = qobject_cast<EventAttendeesView*>(widget))
            for (const QString& name : attendees->shownNames())
                texts.push_back({name, name});
    }
    return texts;
}

// Pops up every tool-tip of the view, as hovering does.
void showToolTips(QWidget* root) {
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets)
        if (!widget->toolTip().isEmpty()) {
            QToolTip::showText(widget->mapToGlobal(QPoint(2, 2)), widget->toolTip(), widget);
            // Lets the tip be laid out and painted while it is up, which is when an image named in
            // its text would be loaded.
            QCoreApplication::processEvents();
            QToolTip::hideText();
        }
}

} // namespace

class OutsideText : public PopoverWorld {
protected:
    // Bold markup, an entity and two images: a file and a pipe that blocks whoever opens it.
    QString hostile(const QString& field) const {
        // The field's name sits inside the bold tag and tells the strings apart. The
        // three-argument arg() fills all places in one pass, so a percent sign in a path is not
        // taken for a place.
        return QStringLiteral("<b>%1</b> &lt; <img src=\"file://%2\"><img src=\"file://%3\">")
            .arg(field, watch.filePath(), watch.pipePath());
    }
    // The start of hostile(), cut before the paths. The opening tag pins the field:
    // written("goal") is "<b>goal</b> &lt; <img", which "<b>session goal</b>" does not satisfy.
    static QString written(const QString& field) { return QStringLiteral("<b>%1</b> &lt; <img").arg(field); }

    void SetUp() override {
        PopoverWorld::SetUp();
        const QJsonObject attendee{
            {"name", hostile("attendee")}, {"isCurrentUser", false}, {"participantStatus", "accepted"}};
        // A plain name, so that only the other attendee can satisfy the check for "attendee".
        const QJsonObject me{
            {"name", "Ada Lindqvist"}, {"isCurrentUser", true}, {"participantStatus", "accepted"}};
        // Runs from five minutes ago to 25 minutes ahead, so it is under way. The notes are real
        // HTML with an image and lack the common marker: no row asks for them as written, but
        // opening their image still counts.
        const QJsonObject event{
            {"id", "hostile"},
            {"title", hostile("title")},
            {"startDate", "-5m"},
            {"endDate", "+25m"},
            {"location", hostile("location")},
            {"notes", QStringLiteral("<p>Agenda <img src=\"file://%1\"></p>").arg(watch.filePath())},
            {"hasAttendees", true},
            {"attendees", QJsonArray{me, attendee}}};
        const auto error = backend.calendar().loadFixture(
            QJsonObject{{"timeZone", "UTC"}, {"events", QJsonArray{event}}}, clock->now());
        // A fatal failure in SetUp also keeps the test body from running, so no view is judged on
        // a calendar that did not load.
        ASSERT_FALSE(error.has_value()) << *error;
        const auto calendar = [&](const QString& id, const QString& title) {
            return QJsonObject{{"providerCalendarId", id}, {"cgColor", "#0B8043"},      {"color", "#0B8043"},
                               {"isSubscribed", true},     {"timeZone", QJsonObject{}}, {"title", title}};
        };
        backend.useCalendarAccounts(
            QJsonArray{QJsonObject{{"kavriCalendarAccountId", "ca-1"},
                                   {"provider", "GOOGLE"},
                                   {"providerAccountId", hostile("account")},
                                   {"isAccessible", true},
                                   {"calendars", QJsonArray{calendar("work", hostile("calendar"))}}}});
        // Comes after the event and the account are in place, so that what is loaded from here on
        // already holds the markup.
        signIn();
        letTheMenuPrepare();
    }

    // Null when today has no events; the caller checks before using it.
    AnyEventPtr hostileEvent() {
        const auto& events = container.resolve<EventsRepresentationObserving>()->todayEventsSubject().value();
        return events.empty() ? nullptr : events.front();
    }

    // The hostile text with a link to a file, as a label that opens links itself would open it.
    QString hostileWithLink(const QString& field) const {
        return hostile(field) + QStringLiteral(" <a href=\"file://%1\">open</a>").arg(watch.filePath());
    }

    // Made with the fixture, before SetUp, because hostile() needs its paths; it outlives the
    // views a test makes.
    FileAccessWatch watch;
};

TEST_F(OutsideText, EveryViewShowsItAsWrittenAndOpensNothing) {
    const AnyEventPtr event = hostileEvent();
    ASSERT_TRUE(event);
    // The title must arrive unaltered: had the markup been stripped on the way, the views would
    // have nothing to prove.
    ASSERT_EQ(event->title(), hostile("title"));

    // What the views need from the back-end: a goal, a running session with a goal, a reflection.
    const auto goals = container.resolve<GoalsAggregating>();
    bool added = false;
    // The failure callback does nothing, so a goal that is refused shows as the wait below running
    // out.
    goals->addGoal(
        hostile("goal"), [&] { added = true; }, [] {});
    ASSERT_TRUE(waitUntil([&] { return added; }));
    const auto sessions = container.resolve<FocusSessionRegistering>();
    sessions->startFocusSession(hostile("session goal"), 25, makeFocusTimeFrames(1, 25, 5, false), nullptr);
    ASSERT_TRUE(waitUntil([&] { return sessions->currentFocusSessionSubject().value().has_value(); }));
    // Two rows below switch this model between editing and sent, and count on the daily summary
    // view reading the same one.
    const auto summary = container.resolve<SummaryViewModel>(SummaryVariation::daily);
    summary->setReflectionInput(hostile("reflection"));

    const auto views = menuNeighbourViewSlots(container);
    const auto toasts = std::dynamic_pointer_cast<ToastDispatcher>(container.resolve<ToastDispatching>());
    ASSERT_TRUE(toasts);
    MessageBoxAlertPresenter alerts;
    // Views are made by a function, not beforehand, so that their construction falls inside the
    // watched span. The fields are the names given to hostile() that the view has to show.
    const struct {
        const char* view;
        std::function<QWidget*()> make;
        QStringList fields;
    } rows[] = {
        {"goal row",
         [&]() -> QWidget* {
             return new GoalView({container.resolve<GoalViewModel>(
                                      GoalResponse{"g1", "2026-03-10", hostile("goal"), false, std::nullopt}),
                                  clock, nullptr},
                                 true);
         },
         {"goal"}},
        {"new-goal entry",
         [&]() -> QWidget* {
             auto model = container.resolve<NewGoalViewModel>();
             model->setGoal(hostile("new goal"));
             return new NewGoalView(model, clock, [] {});
         },
         {"new goal"}},
        {"running session card",
         [&] { return views->focusCard(FocusActionViewType::focusEvent(nullptr)); },
         {"session goal"}},
        {"event suggestion card",
         [&] { return views->focusCard(FocusActionViewType::suggestForEvent(event)); },
         {"title"}},
        {"summary with its goal rows and the reflection being written",
         [&] {
             // Set before the view is made, so that it is built in the state the row is about.
             summary->setReflectionInputState(ReflectionInputState::editing);
             return views->summary(SummaryVariation::daily);
         },
         {"goal", "reflection"}},
        {"summary with the reflection sent",
         [&] {
             summary->setReflectionInputState(ReflectionInputState::sent);
             return views->summary(SummaryVariation::daily);
         },
         {"reflection"}},
        {"meeting reminder toast",
         [&]() -> QWidget* {
             // The title is put into a longer sentence here, which is why the check looks for the
             // text within what is shown instead of comparing the whole.
             toasts->showMeetingReminder(
                 event,
                 localizedWithArgument(QStringLiteral("notifications_event_start_soon_body"), event->title()),
                 {}, {});
             return toasts->window();
         },
         {"title"}},
        {"event detail card",
         [&] { return new EventDetailView(container, event); },
         {"title", "location", "attendee"}},
        {"calendar accounts page",
         [&]() -> QWidget* {
             auto* page = new CalendarView(container, false, {});
             // The accounts may arrive after the page is made; the events processed next let the
             // page take them up before it is examined.
             waitUntil([&] { return !page->viewModel().accounts().empty(); });
             QCoreApplication::processEvents();
             return page;
         },
         {"account", "calendar"}},
        {"alert box",
         [&]() -> QWidget* {
             alerts.present({hostileWithLink("alert title"), hostileWithLink("alert message"), {"OK"}}, {});
             // present() hands back no widget, so the box is looked for among the visible
             // top-level windows. When none is found, the null result fails the row.
             for (QWidget* window : QApplication::topLevelWidgets())
                 if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
                     return box;
             return nullptr;
         },
         {"alert title", "alert message"}},
    };
    for (const auto& row : rows) {
        // Turns null by itself if the view is destroyed while events are processed, so the
        // assertion below catches that as well as a view that was not made.
        QPointer<QWidget> view;
        // Making, showing, painting and the tool-tips all happen inside the watch, since an image
        // can be loaded at any of these steps. grab() forces a painting even if showing has not
        // caused one.
        const QStringList opened = watch.openedWhile([&] {
            view = row.make();
            if (!view)
                return;
            view->show();
            QCoreApplication::processEvents();
            view->grab();
            showToolTips(view);
        });
        // Ends the whole test, as nothing can be read from a missing view; the expectations after
        // it let the remaining rows run.
        ASSERT_TRUE(view) << row.view;
        EXPECT_TRUE(opened.isEmpty()) << row.view << " opened " << opened.join(' ').toStdString();
        const auto texts = shownTexts(view);
        for (const QString& field : row.fields)
            EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                    [&](const Shown& t) { return t.shown.contains(written(field)); }))
                << row.view << ": " << field.toStdString() << " is not shown as written";
        // A label showing outside text opens no link itself either.
        for (const QLabel* label : view->findChildren<QLabel*>())
            if (label->text().contains(QStringLiteral("<img"))) {
                // PlainText is asked for by name: AutoText would leave the choice to the content,
                // and this content reads as rich.
                EXPECT_EQ(label->textFormat(), Qt::PlainText)
                    << row.view << ": " << label->text().toStdString();
                EXPECT_FALSE(label->openExternalLinks()) << row.view << ": " << label->text().toStdString();
            }
        for (const Shown& text : texts) {
            // The search above is content with one good copy. This catches a second one that lost
            // its markup, such as a tool-tip reading "title <" beside a correct label. The marker
            // leaves out the field's name, so it also covers fields the row does not list.
            if (text.given.contains(QStringLiteral("</b> &lt; <img"))) {
                EXPECT_TRUE(text.shown.contains(QStringLiteral("</b> &lt; <img")))
                    << row.view << " shows " << text.given.toStdString() << " as "
                    << text.shown.toStdString();
            }
        }
        // The toast's window is closed through its dispatcher, which handed it out; the other
        // views are deleted here, before the next row makes its own.
        if (view == toasts->window())
            toasts->close();
        else
            delete view;
    }
}

} // namespace kavri::test
