#pragma once

// An invisible control that runs an action when its key is pressed while its window is active:
// screens place one beside the visible control that does the same thing. Letter keys give way
// to a focused text field. When several key buttons of one window share a key, only the one
// created or updated last fires, so a rebuilt view takes the key over from the one it replaces.

#include "platform/RawEnum.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <utility>

class QShortcut;

namespace kavri {

enum class KeyEquivalentChar { escape, return_, e, f, p, s, h, r, g };

template <> struct RawValues<KeyEquivalentChar> {
    using K = KeyEquivalentChar;
    static constexpr std::array<std::pair<K, const char*>, 9> table{{{K::escape, "\x1b"},
                                                                     {K::return_, "\r"},
                                                                     {K::e, "e"},
                                                                     {K::f, "f"},
                                                                     {K::p, "p"},
                                                                     {K::s, "s"},
                                                                     {K::h, "h"},
                                                                     {K::r, "r"},
                                                                     {K::g, "g"}}};
};

// The key's name in capitals as hints show it: "ESCAPE", "RETURN", "E" ...
QString keyEquivalentDisplayName(KeyEquivalentChar key);

class KeyButton final : public QWidget {
    Q_OBJECT
public:
    using KeyEquivalentChar = kavri::KeyEquivalentChar;

    KeyButton(std::optional<KeyEquivalentChar> key, std::function<void()> action, QWidget* parent = nullptr);
    ~KeyButton() override;

    // Each call is an update: the button becomes the newest for its key.
    void setKeyEquivalent(std::optional<KeyEquivalentChar> key);
    void setAction(std::function<void()> action);

    std::optional<KeyEquivalentChar> keyEquivalent() const { return key_; }

    QSize sizeHint() const override { return QSize(0, 0); }

private:
    void trigger();

    std::optional<KeyEquivalentChar> key_;
    std::function<void()> action_;
    QShortcut* shortcut_;
    quint64 serial_ = 0;
};

} // namespace kavri
