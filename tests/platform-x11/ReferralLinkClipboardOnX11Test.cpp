// The share section's copy button on a real X server: another client on the display reads the
// referral link back from the clipboard selection.

#include "core/ClipboardAccess.h"
#include "settings/ReferAFriendSettingsView.h"
#include "settings/SettingsTestKit.h"
#include "settings/ShareKavriViewModel.h"
#include "support/ProcessRunner.h"
#include "support/QtPrinters.h"
#include "support/TestDisplay.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace kavri;
using namespace kavri::test;

namespace {

// The clipboard selection as another X client reads it; "<failed>" when xclip did not answer.
QString clipboardOfDisplay() {
    QString text;
    if (runProcess("xclip", {"-o", "-selection", "clipboard"}, std::chrono::seconds(5), &text) != 0)
        return QStringLiteral("<failed>");
    return text;
}

// Another client that owns the clipboard with `text` until some client takes it over.
class OtherOwner {
public:
    explicit OtherOwner(const QString& text) {
        process_.start("xclip", {"-quiet", "-i", "-selection", "clipboard"});
        process_.waitForStarted(3000);
        process_.write(text.toUtf8());
        process_.closeWriteChannel();
    }
    ~OtherOwner() {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.kill();
        process_.waitForFinished(3000);
    }
    bool running() const { return process_.state() != QProcess::NotRunning; }

private:
    QProcess process_;
};

} // namespace

TEST(ReferralLinkClipboardOnX11, CopyPutsTheLinkIntoTheClipboardOfTheDisplay) {
    SKIP_WITHOUT_TEST_DISPLAY();
    ASSERT_FALSE(QStandardPaths::findExecutable("xclip").isEmpty()) << "scripts/setup installs xclip";
    SettingsWorld world;
    auto users = std::make_shared<SettingsUserService>();
    users->link = QStringLiteral("https://kavri.example/?ref_id=ab12&utm=app");
    ShareKavriView view(std::make_unique<ShareKavriViewModel>(
        users, std::make_shared<ClipboardAccessor>(), nullptr, nullptr, QStringLiteral("twitter.com")));
    view.resize(400, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    OtherOwner other(QStringLiteral("copied elsewhere"));
    ASSERT_TRUE(QTest::qWaitFor([] { return clipboardOfDisplay() == "copied elsewhere"; }, 5000));

    auto* copy = view.findChild<QWidget*>("copy");
    ASSERT_NE(copy, nullptr);
    QTest::mouseClick(copy, Qt::LeftButton);
    // Bounded: the server may see the other client's request before this one's new ownership.
    EXPECT_TRUE(QTest::qWaitFor([&] { return clipboardOfDisplay() == users->link; }, 5000))
        << clipboardOfDisplay().toStdString();
    // The other client lost the selection to this one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !other.running(); }, 5000));
    EXPECT_EQ(world.events(), QStringList{"shareKavriCopyUrlClicked"});
}
