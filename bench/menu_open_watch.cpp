// Times pop-up openings from outside (bench/menu_open.sh): for each opening, from the moment the
// item's Activate(x, y) goes out on the session bus until half of the window that maps in answer
// has been painted, as the display's Damage extension reports the drawing. The items named take
// turns, one opening each per round; every pop-up is closed again by a second Activate and the
// next opening waits until it is unmapped and a pause has passed.
//
//   menu_open_watch --opens N --pause MS [--size WxH] NAME=BUS_NAME [NAME=BUS_NAME...]
//
// The pop-up is the first window of the size (default 392x520, the menu's) that maps after the
// call.
//
// Prints one line per opening ("NAME INDEX MS_TO_HALF MS_TO_MAP MS_MAP_TO_FIRST_DAMAGE"), then,
// indented, per item the first opening, the median and the 95th percentile of all openings (the
// first included), the median time to the window's map and from the map to its first paint; with
// two items, the first's figures as a ratio to the second's.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QSize>
#include <QSocketNotifier>
#include <QTimer>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Item {
    std::string name;
    QString busName;
    std::vector<double> toHalf;
    std::vector<double> toMap;
    std::vector<double> mapToFirstPaint;
};

struct Opening {
    double toMap = -1;
    double toFirstDamage = -1;
};

// Damage is followed on top-level windows at least this large; tool-tips and tray icons are not.
constexpr int smallestPopup = 200;

class Watcher {
public:
    Watcher(std::vector<Item> items, int opens, int pauseMs, QSize popup)
        : items_(std::move(items))
        , opens_(opens)
        , pauseMs_(pauseMs)
        , popup_(popup)
        , bus_(QDBusConnection::sessionBus()) {}

    bool start() {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_)) {
            std::fprintf(stderr, "no X display\n");
            return false;
        }
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
        if (!damage || !damage->present) {
            std::fprintf(stderr, "the display has no Damage extension\n");
            return false;
        }
        damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(connection_, xcb_damage_query_version(connection_, 1, 1),
                                            nullptr));
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        watchExisting();
        xcb_flush(connection_);
        notifier_ =
            std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readEvents(); });
        clock_.start();
        QTimer::singleShot(0, [this] { open(); });
        return true;
    }

private:
    struct Window {
        int width = 0;
        int height = 0;
        bool watched = false;
        bool mapped = false;
    };

    void watchExisting() {
        auto* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr);
        if (!tree)
            return;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            auto* geometry =
                xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, children[i]), nullptr);
            if (geometry)
                noteWindow(children[i], geometry->width, geometry->height);
            free(geometry);
        }
        free(tree);
    }

    void noteWindow(xcb_window_t window, int width, int height) {
        Window& known = windows_[window];
        known.width = width;
        known.height = height;
        // Damage is followed from the moment a large window is known, before it first maps, so
        // that no drawing of its first showing goes unseen.
        if (!known.watched && width >= smallestPopup && height >= smallestPopup) {
            known.watched = true;
            xcb_damage_create(connection_, xcb_generate_id(connection_), window,
                              XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        }
    }

    double now() const { return double(clock_.nsecsElapsed()) / 1e6; }

    void activate(const Item& item) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            item.busName, QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.kde.StatusNotifierItem"),
            QStringLiteral("Activate"));
        // A click in the top panel's right-hand end, as a panel reports it.
        call << 1800 << 10;
        call.setAutoStartService(false);
        bus_.send(call);
    }

    void open() {
        if (round_ == opens_) {
            finish();
            return;
        }
        Item& item = items_[current_];
        shown_ = XCB_NONE;
        opening_ = Opening{};
        sentAt_ = now();
        activate(item);
        timeout_.reset(new QTimer);
        timeout_->setSingleShot(true);
        QObject::connect(timeout_.get(), &QTimer::timeout, [this] {
            std::fprintf(stderr, "%s: opening %d not %s within 10 s\n", items_[current_].name.c_str(), round_,
                         state_ == State::opening ? "painted" : "closed");
            QCoreApplication::exit(1);
        });
        timeout_->start(10000);
        state_ = State::opening;
        openAgain();
    }

    // An Activate taken as the closing click of a pop-up that had just closed by itself opens
    // nothing: it is sent again, as its user would click again, and the time runs on from the first.
    void openAgain() {
        QTimer::singleShot(2000, [this, round = round_, current = current_] {
            if (state_ != State::opening || shown_ != XCB_NONE || round != round_ || current != current_)
                return;
            std::fprintf(stderr, "%s: opening %d not mapped after 2 s: Activate again\n",
                         items_[current_].name.c_str(), round_);
            activate(items_[current_]);
            openAgain();
        });
    }

    void painted() {
        Item& item = items_[current_];
        const double toHalf = now() - sentAt_;
        item.toHalf.push_back(toHalf);
        item.toMap.push_back(opening_.toMap);
        if (opening_.toFirstDamage >= 0)
            item.mapToFirstPaint.push_back(opening_.toFirstDamage - opening_.toMap);
        std::printf("%s %d %.2f %.2f %.2f\n", item.name.c_str(), round_, toHalf, opening_.toMap,
                    opening_.toFirstDamage - opening_.toMap);
        std::fflush(stdout);
        state_ = State::closing;
        activate(item);
        closeAgain();
    }

    // A pop-up that closed by itself meanwhile (a reminder's toast came up) opens again on the
    // Activate meant to close it: it is asked again until it is gone.
    void closeAgain() {
        QTimer::singleShot(1000, [this, round = round_, current = current_] {
            if (state_ != State::closing || round != round_ || current != current_)
                return;
            if (!windows_[shown_].mapped) {
                closed();
                return;
            }
            std::fprintf(stderr, "%s: opening %d still open after 1 s: Activate again\n",
                         items_[current_].name.c_str(), round_);
            activate(items_[current_]);
            closeAgain();
        });
    }

    void closed() {
        state_ = State::idle;
        timeout_.reset();
        if (++current_ == int(items_.size())) {
            current_ = 0;
            ++round_;
        }
        QTimer::singleShot(pauseMs_, [this] { open(); });
    }

    void mapped(xcb_window_t window) {
        Window& known = windows_[window];
        known.mapped = true;
        if (state_ != State::opening || shown_ != XCB_NONE || QSize(known.width, known.height) != popup_)
            return;
        shown_ = window;
        opening_.toMap = now() - sentAt_;
        paintedPixels_ = 0;
        cells_.assign(std::size_t(known.width) * std::size_t(known.height), 0);
    }

    void damaged(const xcb_damage_notify_event_t* event) {
        if (state_ != State::opening || event->drawable != shown_)
            return;
        if (opening_.toFirstDamage < 0)
            opening_.toFirstDamage = now() - sentAt_;
        const Window& known = windows_[shown_];
        const int x0 = std::max(0, int(event->area.x));
        const int y0 = std::max(0, int(event->area.y));
        const int x1 = std::min(known.width, int(event->area.x) + int(event->area.width));
        const int y1 = std::min(known.height, int(event->area.y) + int(event->area.height));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                uint8_t& cell = cells_[std::size_t(y) * std::size_t(known.width) + std::size_t(x)];
                if (!cell) {
                    cell = 1;
                    ++paintedPixels_;
                }
            }
        if (2 * paintedPixels_ >= std::size_t(known.width) * std::size_t(known.height))
            painted();
    }

    void readEvents() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == damageEvent_) {
                damaged(reinterpret_cast<xcb_damage_notify_event_t*>(event));
            } else if (type == XCB_CREATE_NOTIFY) {
                const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
                noteWindow(created->window, created->width, created->height);
            } else if (type == XCB_CONFIGURE_NOTIFY) {
                const auto* configured = reinterpret_cast<xcb_configure_notify_event_t*>(event);
                if (configured->window != shown_)
                    noteWindow(configured->window, configured->width, configured->height);
            } else if (type == XCB_MAP_NOTIFY) {
                mapped(reinterpret_cast<xcb_map_notify_event_t*>(event)->window);
            } else if (type == XCB_UNMAP_NOTIFY) {
                const auto* unmapped = reinterpret_cast<xcb_unmap_notify_event_t*>(event);
                windows_[unmapped->window].mapped = false;
                if (state_ == State::closing && unmapped->window == shown_)
                    closed();
            } else if (type == XCB_DESTROY_NOTIFY) {
                const auto* destroyed = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
                windows_.erase(destroyed->window);
                if (state_ == State::closing && destroyed->window == shown_)
                    closed();
            }
            free(event);
        }
        xcb_flush(connection_);
    }

    static double percentile(std::vector<double> values, double p) {
        if (values.empty())
            return -1;
        std::sort(values.begin(), values.end());
        // Nearest rank.
        const auto rank = std::size_t(std::max(1.0, std::ceil(p * double(values.size()))));
        return values[rank - 1];
    }

    void finish() {
        for (const Item& item : items_)
            std::printf("  %-6s first %6.1f ms, median %6.1f ms, p95 %6.1f ms (medians: %.1f ms to the map, "
                        "%.1f ms from the map to the first paint)\n",
                        item.name.c_str(), item.toHalf.front(), percentile(item.toHalf, 0.5),
                        percentile(item.toHalf, 0.95), percentile(item.toMap, 0.5),
                        percentile(item.mapToFirstPaint, 0.5));
        if (items_.size() == 2)
            std::printf("  ratio  p95 %.2fx, median %.2fx, first %.2fx\n",
                        percentile(items_[0].toHalf, 0.95) / percentile(items_[1].toHalf, 0.95),
                        percentile(items_[0].toHalf, 0.5) / percentile(items_[1].toHalf, 0.5),
                        items_[0].toHalf.front() / items_[1].toHalf.front());
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    enum class State { idle, opening, closing };

    std::vector<Item> items_;
    int opens_;
    int pauseMs_;
    QSize popup_;
    QDBusConnection bus_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    uint8_t damageEvent_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<QTimer> timeout_;
    std::map<xcb_window_t, Window> windows_;
    QElapsedTimer clock_;
    State state_ = State::idle;
    int round_ = 0;
    int current_ = 0;
    double sentAt_ = 0;
    Opening opening_;
    xcb_window_t shown_ = XCB_NONE;
    std::vector<uint8_t> cells_;
    std::size_t paintedPixels_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    int opens = 101;
    int pauseMs = 250;
    QSize popup(392, 520);
    std::vector<Item> items;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--opens") && i + 1 < arguments.size()) {
            opens = arguments[++i].toInt();
        } else if (argument == QLatin1String("--pause") && i + 1 < arguments.size()) {
            pauseMs = arguments[++i].toInt();
        } else if (argument == QLatin1String("--size") && i + 1 < arguments.size()) {
            const QStringList size = arguments[++i].split(QLatin1Char('x'));
            popup = size.size() == 2 ? QSize(size[0].toInt(), size[1].toInt()) : QSize();
        } else if (const qsizetype equals = argument.indexOf(QLatin1Char('=')); equals > 0) {
            items.push_back({argument.left(equals).toStdString(), argument.mid(equals + 1), {}, {}, {}});
        } else {
            std::fprintf(stderr,
                         "usage: menu_open_watch --opens N --pause MS [--size WxH] NAME=BUS_NAME...\n");
            return 2;
        }
    }
    if (items.empty() || opens < 1) {
        std::fprintf(stderr, "usage: menu_open_watch --opens N --pause MS [--size WxH] NAME=BUS_NAME...\n");
        return 2;
    }
    Watcher watcher(std::move(items), opens, pauseMs, popup);
    if (!watcher.start())
        return 1;
    return QCoreApplication::exec();
}
