// The XEmbed tray icon's tool tip on a real X server: the next event's title comes from the
// back-end and is shown as written, never drawn as markup.

#include "platform/tray/StatusNotifierItem.h"
#include "support/QtPrinters.h"
#include "support/TestDisplay.h"

#include <QSystemTrayIcon>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace kavri;

namespace {

// What a tool tip label shows for `toolTip`: Qt draws text that looks like markup as markup.
QString shownText(const QString& toolTip) {
    if (!Qt::mightBeRichText(toolTip))
        return toolTip;
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
}

} // namespace

TEST(TrayToolTipOnX11, TitlesAndToolTipsShowAsWritten) {
    SKIP_WITHOUT_TEST_DISPLAY();
    StatusNotifierItem item;
    QSystemTrayIcon* icon = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (icon = item.findChild<QSystemTrayIcon*>()) != nullptr; }, 5000))
        << "no XEmbed tray icon without a watcher on the bus";

    for (const QString& text :
         {QStringLiteral("<b>x</b> in 5 min"), QStringLiteral("Review <img src=\"file:///dev/zero\"> now"),
          QStringLiteral("R&amp;D &lt;sync&gt;"), QStringLiteral("Stand-up in 5 min")}) {
        item.setTitle(text);
        EXPECT_EQ(shownText(icon->toolTip()), text) << "as the title";
        item.setToolTip(text + QStringLiteral(" · tip"));
        EXPECT_EQ(shownText(icon->toolTip()), text + QStringLiteral(" · tip")) << "as the tool tip";
        item.setToolTip({});
    }
}
