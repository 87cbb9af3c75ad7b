/*
 * Exercises the helpers that deal with the system around the program: running programs, the
 * clipboard and composing mail, along with two patterns for email addresses. The shell tests start
 * real programs under /bin and /usr/bin, and the clipboard tests read back through QClipboard,
 * which needs a running QGuiApplication. Mail goes to a recording launcher whose list of launches
 * is then inspected.
 */
#include "core/ClipboardAccess.h"
#include "core/EmailPatterns.h"
#include "core/MailComposing.h"
#include "core/ShellExecutor.h"
#include "support/RecordingProcessLauncher.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

using namespace kavri;
using namespace std::chrono_literals;
using kavri::test::RecordingProcessLauncher;

namespace {

TEST(ShellExecutor, ReturnsOutputAndErrorsInTheOrderWritten) {
    ShellExecutor shell;
    EXPECT_EQ(shell.run("/bin/sh", {"-c", "printf a; printf b >&2; printf c"}), QString("abc"));
    // A program that prints nothing gives an empty string, one that cannot be started gives no
    // value, so callers can tell the two apart.
    EXPECT_EQ(shell.run("/bin/true", {}), QString(""));
    EXPECT_FALSE(shell.run("/nonexistent/program", {}).has_value());
}

TEST(ShellExecutor, PassesArgumentsUnchangedWithoutAShell) {
    ShellExecutor shell;
    // A shell would expand or act on the quotes, $HOME, backticks and semicolon. They come back
    // verbatim because each list entry reaches the program as one argument.
    const QString tricky = R"(two words "double" 'single' $HOME `id`; echo no)";
    EXPECT_EQ(shell.run("/usr/bin/printf", {"%s|%s", tricky, "ß → ok"}), tricky + "|ß → ok");
}

TEST(ShellExecutor, ReturnsEvenForOutputThatIsNotUtf8) {
    ShellExecutor shell;
    // printf turns \377 into the byte 0xFF, which never occurs in valid UTF-8. What takes its
    // place is left open; the text around it must survive.
    const auto output = shell.run("/usr/bin/printf", {"a\\377b"});
    ASSERT_TRUE(output.has_value());
    EXPECT_TRUE(output->startsWith('a'));
    EXPECT_TRUE(output->endsWith('b'));
}

TEST(ShellExecutor, StopsAProgramThatRunsPastItsLimit) {
    ShellExecutor shell(200ms);
    QElapsedTimer elapsed;
    elapsed.start();
    // exec replaces the shell with sleep, so stopping that one process leaves no child holding the
    // output open. Text printed before the limit is still returned.
    EXPECT_EQ(shell.run("/bin/sh", {"-c", "printf started; exec sleep 30"}), QString("started"));
    EXPECT_LT(elapsed.elapsed(), 10'000);
}

TEST(ClipboardAccessor, CopiesAndClearsPlainText) {
    ClipboardAccessor clipboard;
    QClipboard* system = QGuiApplication::clipboard();
    clipboard.copy("kavri_snooze_on");
    EXPECT_EQ(system->text(), "kavri_snooze_on");
    clipboard.clear();
    // Clearing leaves an empty text entry instead of an empty clipboard: hasText() stays true
    // while text() is "". declareStringType() ends in the same state.
    ASSERT_NE(system->mimeData(), nullptr);
    EXPECT_TRUE(system->mimeData()->hasText());
    EXPECT_EQ(system->text(), "");
    clipboard.copy("again");
    clipboard.declareStringType();
    EXPECT_TRUE(system->mimeData()->hasText());
    EXPECT_EQ(system->text(), "");
}

TEST(MailComposer, HandsSubjectBodyAndRecipientsOverAsSeparateArguments) {
    auto launcher = std::make_shared<RecordingProcessLauncher>();
    MailComposer composer(launcher);
    composer.compose("Hi; rm -rf ~", {"a@example.com", "b@example.com"}, "Line 1\nLine \"2\"");
    ASSERT_EQ(launcher->launches.size(), 1u);
    EXPECT_EQ(launcher->launches[0].program, "xdg-email");
    EXPECT_EQ(launcher->launches[0].arguments,
              (QStringList{"--utf8", "--subject", "Hi; rm -rf ~", "--body", "Line 1\nLine \"2\"",
                           "a@example.com", "b@example.com"}));
}

TEST(EmailPatterns, TypingPatternAcceptsPartialAddresses) {
    // An address must pass at every stage of typing, so "john" and "john@" are fine. Double dots,
    // spaces and a second @ are refused as no further typing could mend them.
    for (const char* accepted :
         {"john", "john@", "john@exa", "john@example.com", "Jöhn.Müller@ex", "ÄÖÜß@x", "a+b_c%\"d-e@x.io"})
        EXPECT_TRUE(matches(emailTypingRegex(), QString::fromUtf8(accepted))) << accepted;
    for (const char* refused : {"jo..hn", "john@exa..com", "john doe", "john@ex ample", "a@b@c"})
        EXPECT_FALSE(matches(emailTypingRegex(), QString::fromUtf8(refused))) << refused;
}

TEST(EmailPatterns, ValidationPatternFindsFullAddresses) {
    // This pattern finds an address inside longer text, as the last case shows. The host needs a
    // dot or a bracketed IP address whose parts are in range, so 300 is refused.
    for (const char* accepted :
         {"ada@example.com", "ADA@EXAMPLE.COM", "user@[192.168.0.1]", "jörg@example.de", "ada@ünï.de",
          "\"quoted-name!\"@example.org", "write to ada@example.com today"})
        EXPECT_TRUE(matches(emailValidationRegex(), QString::fromUtf8(accepted))) << accepted;
    for (const char* refused : {"ada", "ada@", "@example.com", "ada@example", "ada@[300.1.1.1]"})
        EXPECT_FALSE(matches(emailValidationRegex(), QString::fromUtf8(refused))) << refused;
}

} // namespace
