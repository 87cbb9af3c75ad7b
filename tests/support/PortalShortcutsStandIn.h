#pragma once

#include "platform/hotkeys/PortalShortcuts.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QThread;

namespace kavri::test {

class StandInPortal;

// The desktop portal's global shortcuts, version 1, as its documentation describes them: one
// BindShortcuts per session, answers that carry only a trigger_description, Response signals on
// the request path made from the caller's handle_token; ListShortcuts lists what the desktop
// holds, as a desktop that keeps its shortcuts across starts does. The desktop's notification
// server may come with it, saying which desktop and version it is. Served from a thread and a bus
// connection of its own, so the code under test sees another process and may call it blockingly.
class PortalShortcutsStandIn {
public:
    // What the desktop's notification server answers to GetServerInformation of itself.
    struct NotificationServer {
        QString name;
        QString version;
        // False: it takes GetServerInformation and never answers.
        bool answers = true;
    };

    struct Options {
        // False: the portal is there but offers no global shortcuts (GNOME 43).
        bool offersShortcuts = true;
        // The portal's version of global shortcuts (its "version" property).
        uint version = 1;
        // The desktop's notification server, served beside the portal: plasmashell answers
        // "Plasma" and its version. None: the bus has no notification server.
        std::optional<NotificationServer> notificationServer = std::nullopt;
        // Binding answers wait for answerBinds(), as they wait for the user's dialog.
        bool holdBindAnswers = false;
        // CreateSession's reply and answer wait for answerSessions(), as from a portal whose
        // backend is still starting.
        bool holdSessionReplies = false;
        // How the CreateSession answer carries session_handle: as a string, as portals do, or
        // as the object path the documentation names.
        bool sessionHandleAsObjectPath = false;
        // Ids the desktop leaves out of its answer, and ids it answers with an empty trigger.
        QSet<QString> leftOut = {};
        QSet<QString> withoutTrigger = {};
        // The trigger_description the desktop reports per id; others get "Alt+J"-like text made
        // from the preferred trigger.
        QMap<QString, QString> triggers = {};
        // 0 success, 1 the user cancelled.
        uint bindResponse = 0;
        // 2: the desktop has no backend for global shortcuts (a KDE portal outside Plasma).
        uint createSessionResponse = 0;
        // The desktop answers a binding with an empty list (and binds nothing).
        bool answerEmpty = false;
        // What the desktop holds from earlier starts: each id with its trigger_description.
        // ListShortcuts lists them, and what a binding binds is held from then on.
        QMap<QString, QString> held = {};
    };

    struct Bind {
        QString session;
        portal::Shortcuts shortcuts;
        // The preferred_trigger of an id; empty when none was given.
        QString preferredTrigger(const QString& id) const;
        QString description(const QString& id) const;
        QStringList ids() const;
    };
    explicit PortalShortcutsStandIn(Options options);
    PortalShortcutsStandIn();
    ~PortalShortcutsStandIn();

    // Takes the portal's name; false when another portal owns it.
    bool start();
    void stop();

    // What happened so far (thread-safe).
    QList<Bind> binds() const;
    QStringList closedSessions() const;
    // The session_handle_token of each CreateSession, in order.
    QStringList sessionTokens() const;
    // How many times ListShortcuts was called.
    int lists() const;
    int refusedBinds() const;
    int heldAnswers() const;

    // Sends the held binding answers, as the user closing the dialog does.
    void answerBinds();
    // Sends the held CreateSession replies and answers.
    void answerSessions();
    // The desktop ends the session made last: its Closed signal.
    void closeLastSession();
    // A key-down and key-up of the shortcut in the session made last.
    void activate(const QString& id);
    void deactivate(const QString& id);
    void press(const QString& id) {
        activate(id);
        deactivate(id);
    }

private:
    Options options_;
    std::unique_ptr<QThread> thread_;
    StandInPortal* portal_ = nullptr;
};

// "ALT+j" as a desktop shows it: "Alt+J".
QString readableTrigger(const QString& trigger);

} // namespace kavri::test
