/*
 * Keeps each active name's grab in step with its stored combination. Enabling, handling, storing
 * and suspending all end in refresh, which reads the storage, lets go of an outdated grab and asks
 * the grabber for the new one. The grabber reports key releases back, and the name that holds the
 * released combination has its handler run. The combinations themselves live in HotKeyStorage, so
 * a change there takes effect only once refresh runs for the name.
 */
#include "platform/hotkeys/HotKeyService.h"

#include "platform/hotkeys/HotKeyStorage.h"

#include <algorithm>

namespace kavri {

HotKeyService::HotKeyService(std::unique_ptr<KeyGrabber> grabber)
    : grabber_(std::move(grabber)) {
    releases_ = grabber_->keyReleases().sink([this](const KeyCombination& c) { keyReleased(c); });
}

HotKeyService::~HotKeyService() {
    // Cancelled before the grabs go, so that no key release reaches an object being torn down.
    releases_.cancel();
    for (auto& [text, entry] : entries_)
        release(entry);
}

HotKeyName HotKeyService::createName(const QString& text,
                                     const std::optional<KeyCombination>& defaultCombination) {
    // For a name not yet enabled, refresh makes an inactive entry and grabs nothing.
    if (HotKeyStorage::storeDefault(text, defaultCombination))
        refresh(text);
    return {text, defaultCombination};
}

void HotKeyService::enable(const std::vector<HotKeyName>& names) {
    for (const auto& name : names) {
        entries_[name.text].active = true;
        refresh(name.text);
    }
}

void HotKeyService::reset(const std::vector<HotKeyName>& names) {
    for (const auto& name : names)
        setShortcut(name, name.defaultCombination);
}

void HotKeyService::onKeyUp(const HotKeyName& name, std::function<void()> handler) {
    auto& entry = entries_[name.text];
    entry.handler = std::move(handler);
    entry.active = true;
    refresh(name.text);
}

std::optional<KeyCombination> HotKeyService::shortcut(const HotKeyName& name) const {
    return HotKeyStorage::stored(name.text);
}

void HotKeyService::setShortcut(const HotKeyName& name, const std::optional<KeyCombination>& combination) {
    HotKeyStorage::store(name, combination);
    refresh(name.text);
}

QString HotKeyService::displayText(const HotKeyName& name) const {
    const auto combination = HotKeyStorage::stored(name.text);
    return combination ? kavri::displayText(*combination) : QString();
}

HotKeyStatus HotKeyService::status(const HotKeyName& name) const {
    if (!HotKeyStorage::stored(name.text))
        return HotKeyStatus::unset;
    const auto it = entries_.find(name.text);
    if (it == entries_.end() || !it->second.active)
        return HotKeyStatus::inactive;
    return it->second.grabbed ? HotKeyStatus::registered : it->second.failure;
}

void HotKeyService::setGrabsSuspended(bool suspended) {
    const bool wasSuspended = suspensions_ > 0;
    // Only leaving 0 and coming back to it touches the grabs: true, true, false leaves the count
    // at 1, still suspended. A false too many stays at 0, so the next true still suspends.
    suspensions_ = std::max(0, suspensions_ + (suspended ? 1 : -1));
    if (wasSuspended == (suspensions_ > 0))
        return;
    // Released first, so that on resuming no name finds its combination held by another.
    std::vector<QString> texts;
    for (const auto& [text, entry] : entries_)
        texts.push_back(text);
    for (const auto& text : texts)
        refresh(text);
}

void HotKeyService::refresh(const QString& text) {
    auto& entry = entries_[text];
    const auto wanted = entry.active && suspensions_ == 0 ? HotKeyStorage::stored(text) : std::nullopt;
    // A grab that is already right is kept, so enabling a name twice does not ask the grabber
    // again.
    if (wanted && entry.grabbed == wanted)
        return;
    // The old grab goes before the new one is tried, so a failed change leaves the name with none.
    release(entry);
    entry.failure = HotKeyStatus::unset;
    if (!wanted)
        return;
    // Two names may store the same combination, but only the first to ask grabs it; keyReleased
    // relies on there being one holder.
    const bool heldByAnotherName = std::ranges::any_of(
        entries_, [&](const auto& other) { return other.first != text && other.second.grabbed == wanted; });
    if (heldByAnotherName) {
        entry.failure = HotKeyStatus::taken;
        return;
    }
    switch (grabber_->grab(*wanted)) {
    case GrabResult::grabbed:
        entry.grabbed = wanted;
        break;
    case GrabResult::taken:
        entry.failure = HotKeyStatus::taken;
        break;
    case GrabResult::unavailable:
        entry.failure = HotKeyStatus::unavailable;
        break;
    }
}

void HotKeyService::release(Entry& entry) {
    if (entry.grabbed)
        grabber_->ungrab(*entry.grabbed);
    entry.grabbed.reset();
}

void HotKeyService::keyReleased(const KeyCombination& combination) {
    for (const auto& [text, entry] : entries_) {
        if (entry.grabbed != combination)
            continue;
        // A handler may change the hot keys; run a copy.
        if (auto handler = entry.handler)
            handler();
        // No other name can hold this combination, and the handler may have changed the entries
        // being walked.
        return;
    }
}

} // namespace kavri
