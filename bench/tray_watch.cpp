// Reports when a tray icon window first becomes viewable on the X display, as the moment the map
// reaches this client, not when a later search finds it: a search walks the window tree in many
// round trips, and those wait behind whatever the program being started asks of the server.
//
//   tray_watch CLASS OUT   prints "ready" once watching, then writes the wall-clock time in
//                          milliseconds to OUT when a window of that class, at most 64x64, is
//                          viewable; exits 1 after 20 s without one.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Free {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using Reply = std::unique_ptr<T, Free>;

long long nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

constexpr uint32_t watchedEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;

// Every window learns to tell us about its children; new ones are added as they come.
void watchTree(xcb_connection_t* c, xcb_window_t window) {
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &watchedEvents);
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    if (!tree)
        return;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        watchTree(c, children[i]);
}

bool hasClass(xcb_connection_t* c, xcb_window_t window, const std::string& wanted) {
    Reply<xcb_get_property_reply_t> property(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr));
    if (!property)
        return false;
    const char* value = static_cast<const char*>(xcb_get_property_value(property.get()));
    const int length = xcb_get_property_value_length(property.get());
    // Instance name, then class name, each ended by a NUL.
    for (int start = 0; start < length;) {
        const std::string part(value + start, strnlen(value + start, length - start));
        if (part == wanted)
            return true;
        start += int(part.size()) + 1;
    }
    return false;
}

bool isShownIcon(xcb_connection_t* c, xcb_window_t window, const std::string& wanted) {
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return false;
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    return geometry && geometry->width <= 64 && geometry->height <= 64 && hasClass(c, window, wanted);
}

// The window and every descendant: a map of an ancestor makes the icon viewable too.
bool anyShownIcon(xcb_connection_t* c, xcb_window_t window, const std::string& wanted) {
    if (isShownIcon(c, window, wanted))
        return true;
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    if (!tree)
        return false;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        if (anyShownIcon(c, children[i], wanted))
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tray_watch CLASS OUT\n");
        return 2;
    }
    const std::string wanted = argv[1];
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "cannot open the display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    watchTree(c, root);
    xcb_flush(c);
    std::printf("ready\n");
    std::fflush(stdout);

    const long long deadline = nowMs() + 20000;
    while (nowMs() < deadline) {
        Reply<xcb_generic_event_t> event(xcb_poll_for_event(c));
        if (!event) {
            if (xcb_connection_has_error(c))
                return 1;
            struct timespec pause {
                0, 1000000
            };
            nanosleep(&pause, nullptr);
            continue;
        }
        const long long received = nowMs();
        const uint8_t type = event->response_type & 0x7f;
        xcb_window_t changed = XCB_NONE;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event.get());
            xcb_change_window_attributes(c, created->window, XCB_CW_EVENT_MASK, &watchedEvents);
        } else if (type == XCB_MAP_NOTIFY) {
            // Only a map makes something viewable; the check's round trips are spent on maps alone.
            changed = reinterpret_cast<xcb_map_notify_event_t*>(event.get())->window;
        }
        if (changed == XCB_NONE || !anyShownIcon(c, changed, wanted))
            continue;
        FILE* out = std::fopen(argv[2], "w");
        if (!out)
            return 2;
        std::fprintf(out, "%lld\n", received);
        std::fclose(out);
        return 0;
    }
    return 1;
}
