#include "DesignTestSupport.h"

#include "design/controls/FieldNotice.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kavri::test {
namespace {

// The note says why typing reaches nothing, right at the field: below it while the window has
// room, above it at the window's bottom; as plain text; once per window; gone when the field
// loses the focus.
TEST(FieldNotice, ShowsAtTheFieldAsPlainTextUntilTheFieldLosesTheFocus) {
    QWidget window;
    window.resize(392, 520);
    auto* layout = new QVBoxLayout(&window);
    auto* top = new QLineEdit;
    auto* other = new QLineEdit;
    layout->addWidget(top);
    layout->addStretch();
    layout->addWidget(other);
    auto* bottom = new QLineEdit;
    layout->addWidget(bottom);
    window.show();
    QApplication::setActiveWindow(&window);
    top->setFocus();

    FieldNotice* notice = FieldNotice::showFor(top, QStringLiteral("<b>Typing here</b> reaches nothing"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->textFormat(), Qt::PlainText);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_GT(notice->geometry().top(), top->geometry().bottom()) << "below the field";
    EXPECT_TRUE(window.rect().contains(notice->geometry()));

    // The one note of the window moves to another field, above it where there is no room below.
    bottom->setFocus();
    EXPECT_EQ(FieldNotice::showFor(bottom, QStringLiteral("again")), notice);
    EXPECT_LT(notice->geometry().bottom(), bottom->geometry().top()) << "above the field";
    EXPECT_TRUE(window.rect().contains(notice->geometry()));

    other->setFocus();
    EXPECT_FALSE(notice->isVisible());
}

} // namespace
} // namespace kavri::test
