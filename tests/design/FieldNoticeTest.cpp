#include "DesignTestSupport.h"

#include "design/controls/FieldNotice.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kavri::test {
namespace {

const QString why =
    QStringLiteral("Typing here reaches nothing: the desktop sends your keys to the app you used "
                   "before. Click a Kavri window, such as Settings, then open this menu again "
                   "and type.");

// The menu's shape: a narrow field at the top (the focus panel's minutes), a wide one at the
// bottom (the goal entry), with lines that matter between them.
struct Menu {
    QWidget window;
    QLineEdit* narrow = new QLineEdit;
    QLineEdit* wide = new QLineEdit;
    QLineEdit* other = new QLineEdit;

    explicit Menu(const QRect& place) {
        auto* layout = new QVBoxLayout(&window);
        auto* line = new QHBoxLayout;
        narrow->setFixedWidth(36);
        line->addWidget(narrow);
        line->addStretch();
        layout->addLayout(line);
        layout->addStretch();
        layout->addWidget(other);
        layout->addWidget(wide);
        window.setGeometry(place);
        window.show();
        QApplication::setActiveWindow(&window);
    }
};

// Every line of the note's text lies within it.
bool showsAllItsText(const FieldNotice* notice) {
    const QRect room = notice->contentsRect();
    const QRect needed = notice->fontMetrics().boundingRect(QRect(room.topLeft(), QSize(room.width(), 10000)),
                                                            Qt::TextWordWrap, notice->text());
    return needed.height() <= room.height() && needed.width() <= room.width();
}

// The note says why typing reaches nothing, beside the field's window at the field's height, so
// that it hides none of the window's lines; sized to its text, so a narrow field's note loses no
// line; as plain text; once per window; gone when the field loses the focus.
TEST(FieldNotice, LiesBesideTheWindowSizedToItsText) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    Menu menu(QRect(screen.right() - 400, screen.top() + 20, 392, qMin(520, screen.height() - 40)));
    const QString markup = QStringLiteral("<b>Typing</b> ") + why;
    menu.wide->setFocus();
    FieldNotice* notice = FieldNotice::showFor(menu.wide, markup);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->textFormat(), Qt::PlainText);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(showsAllItsText(notice));
    EXPECT_FALSE(notice->geometry().intersects(menu.window.frameGeometry()))
        << "it hides a line of the window";

    // The one note of the window moves to the narrow field with the same text: it was cut at its
    // first and last lines there, kept at the height of the wide field's note.
    menu.narrow->setFocus();
    EXPECT_EQ(FieldNotice::showFor(menu.narrow, markup), notice);
    EXPECT_TRUE(showsAllItsText(notice)) << "the narrow field's note is cut";
    EXPECT_LE(notice->width(), FieldNotice::widest);
    EXPECT_FALSE(notice->geometry().intersects(menu.window.frameGeometry()))
        << "it hides a line of the window";
    EXPECT_EQ(notice->y(), menu.narrow->mapToGlobal(QPoint()).y()) << "at the field's height";
    EXPECT_TRUE(screen.contains(notice->geometry()));

    // A short text makes it narrow.
    menu.wide->setFocus();
    FieldNotice::showFor(menu.wide, QStringLiteral("again"));
    EXPECT_TRUE(showsAllItsText(notice));
    EXPECT_LT(notice->width(), FieldNotice::widest / 2);

    menu.other->setFocus();
    EXPECT_FALSE(notice->isVisible());

    // Shown as an opening focused the field, it goes at the first key that reaches the field: the
    // desktop gave the keyboard after all.
    FieldNotice::showFor(menu.other, why);
    ASSERT_TRUE(notice->isVisible());
    QTest::keyClick(menu.other, Qt::Key_P);
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(menu.other->text(), "p");
}

// A window with no room beside it on the screen: the note lies over it, below the field, or above
// it at the window's bottom, whole.
TEST(FieldNotice, OverAWindowWithNoRoomBesideItBelowOrAboveTheField) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    Menu menu(screen);
    menu.narrow->setFocus();
    FieldNotice* notice = FieldNotice::showFor(menu.narrow, why);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(showsAllItsText(notice));
    EXPECT_GT(notice->y(), menu.narrow->mapToGlobal(menu.narrow->rect().bottomLeft()).y())
        << "below the field";
    EXPECT_TRUE(menu.window.frameGeometry().contains(notice->geometry()));

    menu.wide->setFocus();
    FieldNotice::showFor(menu.wide, why);
    EXPECT_LT(notice->geometry().bottom(), menu.wide->mapToGlobal(QPoint()).y()) << "above the field";
    EXPECT_TRUE(menu.window.frameGeometry().contains(notice->geometry()));
}

} // namespace
} // namespace kavri::test
