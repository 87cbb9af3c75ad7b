#include "app/ProcessSetup.h"

#include "app/DisplayPlatform.h"
#include "platform/Clock.h"
#include "platform/HeapTrim.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QRegularExpression>

#include <malloc.h>

#include <memory>

namespace kavri {

namespace {

constexpr char platformOption[] = "-platform";

// Every thread that allocates (the decoding worker, D-Bus and keyring helpers) would get a heap
// arena of its own, and memory freed on the main thread stays in them. One heap for all: the
// threads allocate rarely.
void shareOneHeap() {
    mallopt(M_ARENA_MAX, 1);
}

// Meeting links are looked for with a few dozen patterns, only in texts that hold a link's
// marker: compiled to machine code they match a little faster but keep that code and PCRE2's
// compiler resident in a process that matches rarely. Qt reads its switch once, when the first
// pattern is compiled, so it is set for that moment only; a value the user set is theirs.
void interpretRegularExpressions() {
    if (qEnvironmentVariableIsSet("QT_ENABLE_REGEXP_JIT"))
        return;
    qputenv("QT_ENABLE_REGEXP_JIT", "0");
    static_cast<void>(QRegularExpression(QStringLiteral(".")).isValid());
    qunsetenv("QT_ENABLE_REGEXP_JIT");
}

} // namespace

ProcessSetup::ProcessSetup(int argc, char** argv) {
    shareOneHeap();
    interpretRegularExpressions();

    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    const QByteArray xDisplay = qgetenv("DISPLAY");
    platform_ = forcedPlatform(chosen, xDisplay);
    // As an argument, not in the environment; first, so that one the user gave comes later and wins.
    arguments_.push_back(argv[0]);
    if (!platform_.isEmpty()) {
        arguments_.push_back(const_cast<char*>(platformOption));
        arguments_.push_back(platform_.data());
    }
    arguments_.insert(arguments_.end(), argv + 1, argv + argc);
    argc_ = static_cast<int>(arguments_.size());
    arguments_.push_back(nullptr);

    const QString note = nativeWaylandNote(chosen, xDisplay, qgetenv("WAYLAND_DISPLAY"));
    if (!note.isEmpty())
        qInfo("%s", qPrintable(note));
}

void ProcessSetup::applicationMade() {
    auto* trimmer = new HeapTrimmer(std::make_shared<SystemClock>(), QCoreApplication::instance());
    trimmer->follow(QAbstractEventDispatcher::instance());
}

} // namespace kavri
