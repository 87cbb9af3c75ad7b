// Sets itself up as the application does, then starts `env` through the application's process
// launcher, writing the environment the child saw to the file named by its first argument. Prints
// three lines: the platform Qt chose, the arguments left after Qt took its own, and whether
// regular expressions run as machine code.
#include "app/ProcessSetup.h"
#include "platform/ProcessLauncher.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>

#include <cstdio>

namespace {

// Anonymous executable mappings: where PCRE2 puts the machine code it compiles patterns to.
int anonymousExecutableMappings() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    int count = 0;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() == 5 && fields[1].contains('x'))
            ++count;
    }
    return count;
}

} // namespace

int main(int argc, char** argv) {
    kavri::ProcessSetup setup(argc, argv);
    QApplication app(setup.argc(), setup.argv());
    setup.applicationMade();

    const int before = anonymousExecutableMappings();
    const QRegularExpression link(QStringLiteral("https://meet\\.example\\.com/[a-z]{3}-[a-z]{4}"));
    const bool matched = link.match(QStringLiteral("join https://meet.example.com/abc-defg now")).hasMatch();
    const bool machineCode = anonymousExecutableMappings() > before;

    const QStringList arguments = QApplication::arguments().mid(1);
    kavri::DetachedProcessLauncher launcher;
    const bool started = launcher.startDetached(QStringLiteral("sh"),
                                                {QStringLiteral("-c"),
                                                 QStringLiteral("env > \"$0.part\" && mv \"$0.part\" \"$0\""),
                                                 arguments.value(0)},
                                                nullptr);

    std::printf("%s\n%s\n%s\n", qPrintable(QGuiApplication::platformName()),
                qPrintable(arguments.join(QLatin1Char(' '))),
                !matched      ? "no match"
                : machineCode ? "machine code"
                              : "interpreted");
    return started ? 0 : 1;
}
