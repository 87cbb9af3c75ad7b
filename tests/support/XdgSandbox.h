#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <optional>
#include <string>

namespace kavri::test {

// Points the XDG directories at a fresh temporary tree for the life of the object:
// data home <root>/home/data, config home <root>/home/config, data dirs <root>/system/data,
// config dirs <root>/system/config. The previous values come back at the end.
class XdgSandbox {
public:
    XdgSandbox() {
        for (const char* name :
             {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS", "XDG_CURRENT_DESKTOP"})
            saved_[name] =
                qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
        qputenv("XDG_DATA_HOME", path("home/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", path("home/config").toUtf8());
        qputenv("XDG_DATA_DIRS", path("system/data").toUtf8());
        qputenv("XDG_CONFIG_DIRS", path("system/config").toUtf8());
        qunsetenv("XDG_CURRENT_DESKTOP");
    }
    ~XdgSandbox() {
        for (const auto& [name, value] : saved_) {
            if (value)
                qputenv(name.c_str(), *value);
            else
                qunsetenv(name.c_str());
        }
    }
    XdgSandbox(const XdgSandbox&) = delete;
    XdgSandbox& operator=(const XdgSandbox&) = delete;

    QString path(const QString& relative) const { return root_.filePath(relative); }
    QString userApplications() const { return path("home/data/applications"); }
    QString systemApplications() const { return path("system/data/applications"); }
    QString userConfig() const { return path("home/config"); }

    // Writes `contents` to `directory`/`name`, creating the directory; returns the file's path.
    QString write(const QString& directory, const QString& name, const QByteArray& contents) const {
        QDir().mkpath(directory);
        const QString file = directory + QLatin1Char('/') + name;
        QFile out(file);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(contents);
        return file;
    }

private:
    QTemporaryDir root_;
    std::map<std::string, std::optional<QByteArray>> saved_;
};

} // namespace kavri::test
