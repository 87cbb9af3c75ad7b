/*
 * Keeps the token pair in memory and mirrors it to the keyring as one JSON item. Saves and wipes
 * change the memory at once and queue the keyring operation, so the getters answer without waiting
 * while the returned publishers tell the keyring's outcome. Three things keep the two sides in
 * step: the queue orders the operations, the generation number exposes results that came too late,
 * and a preference remembers a wipe that is not yet carried out. Callbacks hold the shared state
 * weakly, so a pending operation does not prolong its life.
 */
#include "api/TokenStorage.h"

#include "core/PreferenceKeys.h"
#include "platform/Json.h"
#include "platform/Preferences.h"

#include <QJsonDocument>

#include <deque>

namespace kavri {

namespace {

// Both tokens travel in one record, so the keyring replaces them together and does not hold halves
// of two pairs.
struct Auth {
    QString accessToken;
    QString refreshToken;
};

QByteArray encodeAuth(const Auth& auth) {
    QJsonObject o;
    json::write(o, "accessToken", auth.accessToken);
    json::write(o, "refreshToken", auth.refreshToken);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Data that is not JSON or lacks a key counts as no record.
std::optional<Auth> decodeAuth(const QByteArray& data) {
    // Text that does not parse gives a null document, for which isObject() is false, so no
    // separate error check is needed.
    const auto document = QJsonDocument::fromJson(data);
    Auth auth;
    if (document.isObject() && json::read(document.object(), "accessToken", auth.accessToken) &&
        json::read(document.object(), "refreshToken", auth.refreshToken))
        return auth;
    return std::nullopt;
}

// Whether a wipe waits for the keyring to carry it out; written only when it changes.
void setWipePending(bool pending) {
    if (Preferences::get(PreferenceKeys::tokensWipePending) != pending)
        Preferences::set(PreferenceKeys::tokensWipePending, pending);
}

} // namespace

// Lives apart from TokenStorage so that callbacks can hold a weak pointer to it and notice when
// the storage is gone.
struct TokenStorage::State : std::enable_shared_from_this<State> {
    enum class Load { notLoaded, loading, loaded };

    std::shared_ptr<KeychainOperating> keychain;
    Load load = Load::notLoaded;
    // Absent both before a load and after a wipe; load tells these two cases apart.
    std::optional<QString> accessToken;
    std::optional<QString> refreshToken;
    // Bumped by every change of the in-memory pair, so a read that started before a change
    // does not overwrite it.
    quint64 generation = 0;
    // The read under way, shared by callers of load() that arrive meanwhile; empty at other times.
    std::optional<Future<Unit, TokenStoreError>> loading;
    PassthroughSubject<Unit> wiped;
    // Secret Service operations run one at a time, in call order.
    std::deque<std::function<void(std::function<void()> next)>> queue;
    // True from the start of an operation until it calls its next.
    bool busy = false;

    void enqueue(std::function<void(std::function<void()> next)> operation) {
        queue.push_back(std::move(operation));
        pump();
    }

    void pump() {
        // One operation at a time; the rest wait until the running one calls next, which pumps
        // again. An operation that does not call next holds up everything behind it.
        if (busy || queue.empty())
            return;
        busy = true;
        auto operation = std::move(queue.front());
        // Taken off the queue before it runs, as it may finish at once and pump the following one
        // from inside this call.
        queue.pop_front();
        std::weak_ptr<State> weak = shared_from_this();
        operation([weak] {
            if (auto self = weak.lock()) {
                self->busy = false;
                self->pump();
            }
        });
    }

    using Done = std::function<void(const KeychainStatus&)>;

    // Runs one operation of the Secret Service in turn and tells its outcome.
    Future<Unit, TokenStoreError> run(std::function<void(KeychainOperating&, Done)> operation) {
        // Copies of the future share one outcome: the copy captured below settles the one returned
        // here.
        Future<Unit, TokenStoreError> outcome;
        std::weak_ptr<State> weak = shared_from_this();
        enqueue([weak, outcome, operation = std::move(operation)](std::function<void()> next) {
            auto self = weak.lock();
            if (!self)
                return;
            operation(*self->keychain, [outcome, next](const KeychainStatus& status) {
                if (status.isOk())
                    outcome.resolve(Unit{});
                else
                    outcome.reject(status);
                // Called after the outcome is told, so an operation that a subscriber queues in
                // response still waits its turn.
                next();
            });
        });
        return outcome;
    }

    // The one place that decides the pair. Two empty values are also a decision: the state is then
    // loaded with nobody signed in, and load() does not ask the keyring again.
    void setPair(std::optional<QString> access, std::optional<QString> refresh) {
        accessToken = std::move(access);
        refreshToken = std::move(refresh);
        load = Load::loaded;
        ++generation;
    }

    // Deletes the item; a wipe the keyring carried out is no longer pending.
    Future<Unit, TokenStoreError> remove() {
        return run([](KeychainOperating& keychain, Done done) {
            keychain.remove(QString::fromLatin1(keychainAuthService), [done](const KeychainStatus& status) {
                if (status.isOk())
                    setWipePending(false);
                done(status);
            });
        });
    }

    // Queues the save of a pair. The data is encoded now, so later changes of the memory do not
    // alter what is written.
    Future<Unit, TokenStoreError> write(const Auth& auth,
                                        std::function<void(const TokenStoreError&)> onFailure) {
        Future<Unit, TokenStoreError> outcome;
        const QByteArray data = encodeAuth(auth);
        std::weak_ptr<State> weak = shared_from_this();
        enqueue([weak, data, outcome, onFailure](std::function<void()> next) {
            auto self = weak.lock();
            if (!self)
                return;
            self->keychain->save(data, QString::fromLatin1(keychainAuthService),
                                 [weak, outcome, onFailure, next](const KeychainStatus& status) {
                                     if (status.isOk()) {
                                         // A new pair replaced whatever a failed wipe left.
                                         setWipePending(false);
                                         outcome.resolve(Unit{});
                                     } else {
                                         // Runs before the outcome is rejected, so subscribers
                                         // find the memory already corrected. It is skipped when
                                         // the state is gone or no handler was given.
                                         if (weak.lock() && onFailure)
                                             onFailure(status);
                                         outcome.reject(status);
                                     }
                                     next();
                                 });
        });
        return outcome;
    }
};

TokenStorage::TokenStorage(std::shared_ptr<KeychainOperating> keychainOperator)
    : state_(std::make_shared<State>()) {
    state_->keychain = std::move(keychainOperator);
    // Starts reading right away; a later load() joins this read or finds it finished.
    load();
}

TokenStorage::~TokenStorage() = default;

std::optional<QString> TokenStorage::accessToken() const {
    return state_->accessToken;
}

std::optional<QString> TokenStorage::refreshToken() const {
    return state_->refreshToken;
}

bool TokenStorage::isLoaded() const {
    return state_->load == State::Load::loaded;
}

// Answers at once when the pair is decided, joins a read under way, and otherwise queues a new
// one. After a failed read the state is notLoaded again, so the next call retries.
Publisher<Unit, TokenStoreError> TokenStorage::load() {
    auto& s = *state_;
    if (s.load == State::Load::loaded)
        return just<Unit, TokenStoreError>(Unit{});
    if (s.load == State::Load::loading && s.loading)
        return s.loading->publisher();

    // State and future are set before queueing, because the keyring may answer inside enqueue().
    s.load = State::Load::loading;
    Future<Unit, TokenStoreError> outcome;
    s.loading = outcome;
    // Remembered at the time of the call. If it is 0 here and saveTokens raises it to 1 before the
    // answer, the answer is older than the pair in memory and is dropped.
    const quint64 generation = s.generation;
    std::weak_ptr<State> weak = state_;
    s.enqueue([weak, outcome, generation](std::function<void()> next) {
        auto self = weak.lock();
        if (!self)
            return;
        self->keychain->read(QString::fromLatin1(keychainAuthService),
                             [weak, outcome, generation, next](const KeychainReadResult& result) {
                                 auto self = weak.lock();
                                 if (!self)
                                     return;
                                 // Cleared before the outcome is told, so a subscriber who calls
                                 // load() again does not join a finished read.
                                 self->loading.reset();
                                 if (self->generation != generation) {
                                     // A save or wipe decided the pair meanwhile.
                                     outcome.resolve(Unit{});
                                 } else if (result.status.kind == KeychainStatus::Kind::unavailable) {
                                     // An unavailable keyring says nothing about the pair, so the
                                     // memory stays undecided and no sign-out is concluded.
                                     self->load = State::Load::notLoaded;
                                     outcome.reject(result.status);
                                 } else {
                                     // Other failures than unavailable, and data that does not
                                     // decode, count as no stored pair.
                                     const auto auth =
                                         result.status.isOk() ? decodeAuth(result.data) : std::nullopt;
                                     // A sign-out holds: the pair a failed wipe left is wiped now.
                                     const bool wiped = Preferences::get(PreferenceKeys::tokensWipePending);
                                     // A pending wipe outranks a readable pair, so a sign-out
                                     // survives a restart even if the keyring kept the item.
                                     if (auth && !wiped)
                                         self->setPair(auth->accessToken, auth->refreshToken);
                                     else
                                         self->setPair(std::nullopt, std::nullopt);
                                     // Only a successful read proves that there is an item to
                                     // delete. The removal is queued and starts after next()
                                     // below; remove() clears the flag once it succeeds. In the
                                     // other case no item was read and the flag is dropped at
                                     // once.
                                     if (wiped && result.status.kind == KeychainStatus::Kind::ok)
                                         self->remove();
                                     else if (wiped)
                                         setWipePending(false);
                                     outcome.resolve(Unit{});
                                 }
                                 next();
                             });
    });
    return outcome.publisher();
}

Publisher<Unit> TokenStorage::tokensWipedPublisher() const {
    return state_->wiped.publisher();
}

// Signs out in memory first, so the getters are empty before the signal goes out. The signal does
// not wait for the keyring; the returned publisher tells whether the item was really deleted.
Publisher<Unit, TokenStoreError> TokenStorage::wipeTokens() {
    state_->setPair(std::nullopt, std::nullopt);
    // Until the keyring has carried it out: a pair it keeps is not used at the next start.
    setWipePending(true);
    // Queued after the flag is set: a removal that succeeds at once clears it, while the reverse
    // order would leave it set.
    const auto outcome = state_->remove();
    state_->wiped.send(Unit{});
    return outcome.publisher();
}

// Replaces the access token and keeps the refresh token, with empty text for an absent one. There
// is no failure handler, so the new token stays usable in memory even if the keyring refuses the
// write.
Publisher<Unit, TokenStoreError> TokenStorage::saveAccessToken(const QString& accessToken) {
    const QString refresh = state_->refreshToken.value_or(QString());
    state_->setPair(accessToken, refresh);
    return state_->write({accessToken, refresh}, nullptr).publisher();
}

// Stores a complete new pair. Unlike saveAccessToken, a failed write also takes the pair out of
// memory again.
Publisher<Unit, TokenStoreError> TokenStorage::saveTokens(const QString& accessToken,
                                                          const QString& refreshToken) {
    state_->setPair(accessToken, refreshToken);
    // Read after setPair, so it names this very pair. If it is 4 and a wipe raises it to 5 before
    // the write fails, the handler leaves the newer state alone.
    const quint64 generation = state_->generation;
    std::weak_ptr<State> weak = state_;
    return state_
        ->write({accessToken, refreshToken},
                [weak, generation](const TokenStoreError&) {
                    auto self = weak.lock();
                    if (!self || self->generation != generation)
                        return;
                    // What the Secret Service holds now is unknown: read it again when needed.
                    self->accessToken.reset();
                    self->refreshToken.reset();
                    self->load = State::Load::notLoaded;
                    // Counts as a change too, so a read begun earlier cannot bring back its
                    // result.
                    ++self->generation;
                })
        .publisher();
}

// Takes its turn in the queue, so the check runs after the saves and wipes requested before it. It
// leaves the pair in memory unchanged.
Publisher<Unit, TokenStoreError> TokenStorage::checkWritable() {
    return state_
        ->run([](KeychainOperating& keychain, State::Done done) { keychain.checkUsable(std::move(done)); })
        .publisher();
}

} // namespace kavri
