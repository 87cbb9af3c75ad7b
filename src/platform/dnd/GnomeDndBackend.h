#pragma once

#include "platform/dnd/DndBackend.h"

#include <QStringList>
#include <QtGlobal>

#include <any>
#include <map>
#include <memory>

class QObject;
class QThread;

namespace kavri::dnd {

// GSettings "org.gnome.desktop.notifications show-banners", through the gsettings program (run
// by argument list, no shell). The program is started and awaited on a thread of its own: a
// fork of a large process and a slow settings back-end never hold up the GUI. What it reports
// comes back on the application's main thread, where the backend lives.
class GnomeDndBackend final : public DndBackend {
public:
    explicit GnomeDndBackend(QString program = QStringLiteral("gsettings"));
    ~GnomeDndBackend() override;
    QString name() const override { return QStringLiteral("gnome"); }
    void probe(std::function<void(bool)> done) override;
    void switchOn(std::function<void(SwitchResult)> done) override;
    void switchOff(std::function<void(SwitchResult)> done) override;
    bool outlivesProcess() const override { return true; }
    // GNOME Shell shows banners of critical notifications whatever show-banners says.
    bool showsCriticalWhileSilenced() const override { return true; }

private:
    template <class Result>
    void onWorker(std::function<void(std::function<void(Result)>)> job, std::function<void(Result)> done);
    struct Waiting {
        quint64 next = 0;
        std::map<quint64, std::function<void(const std::any&)>> calls;
    };
    static void answer(const std::weak_ptr<Waiting>& waiting, quint64 id, const std::any& result);
    void setShowBanners(bool showBanners, std::function<void(SwitchResult)> done);

    QString program_;
    // The callers waiting for an answer, by call; only ever touched on the backend's thread.
    std::shared_ptr<Waiting> waiting_;
    std::unique_ptr<QThread> worker_;
    std::unique_ptr<QObject> workerContext_;
};

} // namespace kavri::dnd
