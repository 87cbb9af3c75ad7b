#pragma once

// Watches fixture files for being opened while something renders: a folder of files through
// inotify, and a named pipe by offering it a writer, which succeeds only while someone holds
// the pipe open for reading (and frees a reader that would otherwise block for ever).

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavri::test {

class FileAccessWatch {
public:
    FileAccessWatch() {
        for (const char* name : {"secret.png", "x.png"}) {
            QFile file(dir_.filePath(QString::fromLatin1(name)));
            if (file.open(QIODevice::WriteOnly))
                file.write("not shown to anyone");
        }
        ::mkfifo(QFile::encodeName(pipePath()).constData(), 0600);
        inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ::inotify_add_watch(inotify_, QFile::encodeName(dir_.path()).constData(), IN_OPEN | IN_ACCESS);
    }
    ~FileAccessWatch() { ::close(inotify_); }

    QString filePath() const { return dir_.filePath(QStringLiteral("secret.png")); }
    QString pipePath() const { return dir_.filePath(QStringLiteral("pipe")); }
    // A name relative to the working folder `render` runs in.
    QString relativeName() const { return QStringLiteral("x.png"); }

    // Runs `render` in the watched folder; returns the names of the files it opened.
    template <class Render> QStringList openedWhile(Render&& render) {
        std::atomic<bool> done{false};
        std::atomic<bool> pipeOpened{false};
        std::thread pipeWriter([&] {
            while (!done) {
                const int fd = ::open(QFile::encodeName(pipePath()).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    pipeOpened = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        render();
        QDir::setCurrent(previous);
        done = true;
        pipeWriter.join();
        QStringList opened;
        if (pipeOpened)
            opened << QStringLiteral("pipe");
        alignas(inotify_event) char buffer[4096];
        ssize_t length;
        while ((length = ::read(inotify_, buffer, sizeof buffer)) > 0)
            for (char* at = buffer; at < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                // The pipe's own writer opens it too; it counts above.
                const QString name = event->len ? QString::fromLocal8Bit(event->name) : QString();
                if (!name.isEmpty() && name != QLatin1String("pipe") && !opened.contains(name))
                    opened << name;
                at += sizeof(inotify_event) + event->len;
            }
        return opened;
    }

private:
    QTemporaryDir dir_;
    int inotify_ = -1;
};

} // namespace kavri::test
