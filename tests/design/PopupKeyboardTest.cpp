// Where keys typed in a pop-up go: the application's pop-ups that ask for it (the menu, its cards)
// act only where the user sees a key land. (That Qt's own pop-ups keep Qt's keys is checked with
// the whole application, in tests/popover/KeyboardFocusTest.cpp.)

#include "platform/popover/PopupKeyboard.h"
#include "design/buttons/StyledButton.h"
#include "design/controls/FocusRing.h"

#include <QApplication>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kavri::test {
namespace {

// Keys as the keyboard sends them: to the open pop-up's focus widget, or to the pop-up itself.
void type(int key) {
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key(key));
}
// Space presses a focused button under every platform theme, Return under some (GNOME's).
void pressKeys() {
    type(Qt::Key_Return);
    type(Qt::Key_Space);
}
void typeText(const QString& text) {
    for (const QChar c : text)
        QTest::keyClicks(static_cast<QWidget*>(nullptr), QString(c));
}
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// A served pop-up with two buttons, a field, a letter key of its own and a panel that can be laid
// over any of them.
struct Popup {
    Popup() {
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(field);
        window->resize(240, 200);
        cover->setAutoFillBackground(true);
        cover->hide();
        QObject::connect(first, &QAbstractButton::clicked, [this] { ++pressed; });
        QObject::connect(second, &QAbstractButton::clicked, [this] { ++pressed; });
        QObject::connect(letter, &QShortcut::activated, [this] { ++letters; });
        PopupKeyboard::serve(window.get());
    }
    void open() {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        settle();
    }
    void close() {
        window->hide();
        settle();
    }
    void tabTo(QWidget* control) {
        for (int tabs = 0; tabs < 6 && !control->hasFocus(); ++tabs)
            type(Qt::Key_Tab);
        ASSERT_TRUE(control->hasFocus());
    }
    void coverUp(QWidget* widget) {
        cover->setGeometry(widget->geometry());
        cover->show();
        cover->raise();
    }

    std::unique_ptr<QWidget> window = std::make_unique<QWidget>(nullptr, Qt::Popup | Qt::FramelessWindowHint);
    StyledButton* first = new StyledButton(QStringLiteral("First"), nullptr);
    StyledButton* second = new StyledButton(QStringLiteral("Second"), nullptr);
    QLineEdit* field = new QLineEdit;
    QWidget* cover = new QWidget(window.get());
    QShortcut* letter = new QShortcut(QKeySequence(Qt::Key_P), window.get());
    int pressed = 0;
    int letters = 0;
};

TEST(PopupKeyboard, KeysActOnlyWhereTheUserSeesThemLand) {
    const struct {
        const char* what;
        std::function<void(Popup&)> act;
        int pressed;
        QString field;
        int letters;
    } cases[] = {
        {"a control the user tabbed to shows its ring and takes the key",
         [](Popup& p) {
             p.tabTo(p.second);
             EXPECT_TRUE(FocusRing::isShownAround(p.second));
             type(Qt::Key_Space);
         },
         1, "", 0},
        {"a control the program gave the focus shows no ring and takes no Return",
         [](Popup& p) {
             p.first->setFocus(Qt::OtherFocusReason);
             EXPECT_FALSE(FocusRing::isShownAround(p.first));
             pressKeys();
         },
         0, "", 0},
        {"a covered control takes no Return",
         [](Popup& p) {
             p.tabTo(p.first);
             p.coverUp(p.first);
             pressKeys();
         },
         0, "", 0},
        {"a click ends the ring, and Return with it",
         [](Popup& p) {
             p.tabTo(p.first);
             QTest::mouseClick(p.window.get(), Qt::LeftButton, {}, QPoint(2, 2));
             EXPECT_FALSE(FocusRing::isShownAround(p.first));
             pressKeys();
         },
         0, "", 0},
        {"a field in sight keeps the letter the pop-up has a key for",
         [](Popup& p) {
             QTest::mouseClick(p.field, Qt::LeftButton);
             typeText(QStringLiteral("plan p"));
         },
         0, "plan p", 0},
        {"a field given the focus by the program keeps its letters too",
         [](Popup& p) {
             p.field->setFocus(Qt::OtherFocusReason);
             typeText(QStringLiteral("plan p"));
         },
         0, "plan p", 0},
        {"a covered field takes no text; the letter goes to the pop-up",
         [](Popup& p) {
             QTest::mouseClick(p.field, Qt::LeftButton);
             p.coverUp(p.field);
             typeText(QStringLiteral("p"));
         },
         0, "", 1},
        {"a new opening has no ring: keys left for the last one press nothing",
         [](Popup& p) {
             p.tabTo(p.second);
             p.close();
             p.open();
             EXPECT_EQ(QApplication::focusWidget(), nullptr);
             EXPECT_FALSE(FocusRing::isShownAround(p.second));
             pressKeys();
         },
         0, "", 0},
        {"a new opening has no field holding the keyboard: text left for it goes nowhere",
         [](Popup& p) {
             QTest::mouseClick(p.field, Qt::LeftButton);
             p.close();
             p.open();
             typeText(QStringLiteral("xyz"));
             type(Qt::Key_Return);
         },
         0, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Popup popup;
        popup.open();
        c.act(popup);
        settle();
        EXPECT_EQ(popup.pressed, c.pressed);
        EXPECT_EQ(popup.field->text(), c.field);
        EXPECT_EQ(popup.letters, c.letters);
    }
}

// Tab visits every control a click can press, in order, each with its ring.
TEST(PopupKeyboard, TabReachesEveryControlWithItsRing) {
    Popup popup;
    popup.open();
    for (QWidget* control : {static_cast<QWidget*>(popup.first), static_cast<QWidget*>(popup.second)}) {
        type(Qt::Key_Tab);
        EXPECT_TRUE(control->hasFocus()) << control->objectName().toStdString();
        EXPECT_TRUE(FocusRing::isShownAround(control));
    }
    type(Qt::Key_Tab);
    EXPECT_TRUE(popup.field->hasFocus());
}

} // namespace
} // namespace kavri::test
