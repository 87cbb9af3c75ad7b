#include "local-backend/LocalBackend.h"

#include "local-backend/BackendRouter.h"
#include "local-backend/Endpoints.h"

#include <httplib.h>

#include <QDir>

#include <netinet/in.h>
#include <sys/socket.h>

namespace kavri::backend {

LocalBackend::~LocalBackend() {
    // Destroying a std::thread that is still joinable terminates the process, so the server must
    // be down before the members go.
    stop();
}

LocalBackend::LocalBackend(LocalBackendOptions options)
    : options_(std::move(options)) {}

int LocalBackend::start(int port) {
    // A live server_ marks the back-end as started: a second call returns the port already bound
    // and ignores `port`.
    if (server_)
        return port_;
    server_ = std::make_unique<httplib::Server>();
    // A worker stays with its connection for as long as that is kept alive, so the pool's size
    // limits how many clients can hold connections open at once.
    server_->new_task_queue = [] { return new httplib::ThreadPool(16); };
    // Headers and body go out in separate writes; without this each response waits for a
    // delayed acknowledgement.
    server_->set_tcp_nodelay(true);
    server_->set_keep_alive_timeout(options_.keepAliveTimeout.count());
    server_->set_keep_alive_max_count(options_.keepAliveMaxRequests);
    // The library's default shares the port (SO_REUSEPORT): a second back-end on a taken port
    // would start and take some of the connections meant for the first one.
    server_->set_socket_options([](int sock) {
        // Allows binding a port whose earlier connections still linger in TIME_WAIT, as after a
        // quick restart; a port with a live listener is still refused.
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    // The origin goes in as a function because port_ is not known until the bind below.
    router_ = std::make_unique<BackendRouter>(*server_, state_, faults_, log_, [this] { return origin(); });
    registerAccountEndpoints(*router_, options_.onSignInLink);
    registerMetaEndpoints(*router_);
    registerCalendarEndpoints(*router_, calendar_);
    registerFocusEndpoints(*router_, calendar_, options_.blockerWebSite);
    registerGoalEndpoints(*router_, goals_);
    registerReviewEndpoints(*router_, review_, calendar_);

    const std::string host = "127.0.0.1";
    // The two bind calls report differently, one with a port number or -1, the other with a bool;
    // both end up here as a port or -1.
    if (port == 0)
        port_ = server_->bind_to_any_port(host);
    else
        port_ = server_->bind_to_port(host, port) ? port : -1;
    // Dropping both leaves the object as before the call, so start() can be tried again with
    // another port. The router was built on the server and goes first.
    if (port_ < 0) {
        router_.reset();
        server_.reset();
        return -1;
    }
    // Seeding comes after the bind because webBaseUrl() contains the port, and before the
    // listening thread starts so that no request meets unseeded stores.
    calendar_.seedIfEmpty(
        QDateTime::currentDateTimeUtc(),
        QString::fromStdString(options_.blockerWebSite.empty() ? webBaseUrl() : options_.blockerWebSite));
    goals_.seedIfEmpty(QDate::currentDate());
    // The review store has its own idea of today: at 23:30 UTC a zone two hours ahead is already
    // on the next date.
    review_.seedIfEmpty(QDateTime::currentDateTimeUtc().toTimeZone(review_.zone()).date());
    // The thread holds a plain pointer to the server; stop() joins the thread before it resets
    // server_, which keeps the pointer valid.
    thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
    // stop() only reaches a server that is running; until then it would be missed.
    for (int i = 0; i < 5000 && !server_->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port_;
}

void LocalBackend::stop() {
    if (!server_)
        return;
    faults_.stop();
    // Must precede the join below, which otherwise lasts until idle connections reach their
    // keep-alive time, 300 seconds by default.
    endKeptConnections();
    server_->stop();
    // listen_after_bind() returns once the workers have finished, so after the join no handler can
    // still be using the router, the server or the stores.
    if (thread_.joinable())
        thread_.join();
    router_.reset();
    server_.reset();
}

void LocalBackend::endKeptConnections() const {
    // The server's workers wait out the keep-alive time of an idle connection before they can be
    // joined, and the client holding it may live on (in this process or another). Its end of
    // each connection accepted on our port is shut down: the worker reads the end and returns.
    const QStringList descriptors =
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System);
    // QDir::System is what lists the sockets, as their links lead to no regular file. A descriptor
    // closed since the listing fails getsockname() and is skipped.
    for (const QString& name : descriptors) {
        bool number = false;
        const int fd = name.toInt(&number);
        sockaddr_storage local{}, peer{};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        // Only the server's end of a connection has port_ as its local port; a client in this
        // process has it as the peer's port and is left alone. The listening socket has no peer,
        // so getpeername() fails and it is passed over too.
        if (!number || getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 ||
            local.ss_family != AF_INET ||
            ntohs(reinterpret_cast<const sockaddr_in&>(local).sin_port) != port_ ||
            getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0)
            continue;
        // Shut down but not closed: the descriptor belongs to the worker, and closing it here
        // would free its number for reuse while the worker still holds it.
        shutdown(fd, SHUT_RDWR);
    }
}

std::string LocalBackend::origin() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::string LocalBackend::apiBaseUrl() const {
    return origin() + "/";
}

std::string LocalBackend::webBaseUrl() const {
    return origin() + "/web/";
}

// The profile's list is derived from the same accounts, so that both views name the same ones;
// changing only one store would let them disagree.
void LocalBackend::useCalendarAccounts(const QJsonArray& accounts) {
    calendar_.setAccounts(accounts);
    state_.setCalendarAccounts(profileCalendarAccounts(accounts));
}

std::optional<std::string> LocalBackend::loadCalendarAccounts(const QJsonObject& fixture) {
    if (!fixture.contains("calendarAccounts"))
        return std::nullopt;
    const QJsonValue value = fixture.value("calendarAccounts");
    if (value.isArray()) {
        useCalendarAccounts(value.toArray());
        return std::nullopt;
    }
    // A value that is no object reads as an empty one, and a missing or non-numeric count as -1,
    // so {"accounts": 2} alone is refused while zero counts are accepted.
    const QJsonObject generated = value.toObject();
    const int accounts = generated.value("accounts").toInt(-1);
    const int calendarsEach = generated.value("calendarsEach").toInt(-1);
    if (accounts < 0 || calendarsEach < 0)
        return "\"calendarAccounts\" must be a list or {\"accounts\", \"calendarsEach\"}";
    useCalendarAccounts(manyCalendarAccounts(accounts, calendarsEach));
    return std::nullopt;
}

void LocalBackend::addFault(Fault fault) {
    faults_.add(std::move(fault));
}

namespace {
// A fault of `kind` for the next `count` requests under `pathPrefix`.
Fault nextRequests(Fault::Kind kind, int count, std::string pathPrefix) {
    // Status, body and delay keep their defaults here; the callers fill in those that their kind
    // of fault uses.
    Fault f;
    f.kind = kind;
    f.remaining = count;
    f.pathPrefix = std::move(pathPrefix);
    return f;
}
} // namespace

void LocalBackend::respondNext(int count, int status, std::string body, std::string pathPrefix) {
    Fault f = nextRequests(Fault::Kind::respond, count, std::move(pathPrefix));
    f.status = status;
    f.body = std::move(body);
    addFault(std::move(f));
}

void LocalBackend::delayNext(int count, std::chrono::milliseconds delay, std::string pathPrefix) {
    Fault f = nextRequests(Fault::Kind::delay, count, std::move(pathPrefix));
    f.delay = delay;
    addFault(std::move(f));
}

void LocalBackend::malformNext(int count, std::string pathPrefix) {
    addFault(nextRequests(Fault::Kind::malformedBody, count, std::move(pathPrefix)));
}

void LocalBackend::dropNext(int count, std::string pathPrefix) {
    addFault(nextRequests(Fault::Kind::dropConnection, count, std::move(pathPrefix)));
}

void LocalBackend::truncateNext(int count, std::string pathPrefix, std::string body) {
    Fault f = nextRequests(Fault::Kind::truncatedBody, count, std::move(pathPrefix));
    f.body = std::move(body);
    addFault(std::move(f));
}

void LocalBackend::rejectNext(int count, std::string pathPrefix) {
    addFault(nextRequests(Fault::Kind::unauthorized, count, std::move(pathPrefix)));
}

void LocalBackend::loseAnswerNext(int count, std::string pathPrefix) {
    addFault(nextRequests(Fault::Kind::answerLost, count, std::move(pathPrefix)));
}

void LocalBackend::leaveUnservedNext(int count, std::string pathPrefix) {
    addFault(nextRequests(Fault::Kind::unserved, count, std::move(pathPrefix)));
}

void LocalBackend::holdAnswerNext(int count, std::chrono::milliseconds delay, std::string pathPrefix) {
    Fault f = nextRequests(Fault::Kind::holdAnswer, count, std::move(pathPrefix));
    f.delay = delay;
    addFault(std::move(f));
}

void LocalBackend::clearFaults() {
    faults_.clear();
}

} // namespace kavri::backend
