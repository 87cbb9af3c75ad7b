#pragma once

#include <QString>

namespace kavri {

// The general clipboard, as plain text.
class ClipboardAccess {
public:
    virtual ~ClipboardAccess() = default;
    // Starts new clipboard content that holds only an (empty) plain-text value.
    virtual void declareStringType() = 0;
    // Replaces the content with `text` as plain text.
    virtual void copy(const QString& text) = 0;
    // Replaces the content with the empty plain text.
    virtual void clear() = 0;
};

class ClipboardAccessor final : public ClipboardAccess {
public:
    void declareStringType() override;
    void copy(const QString& text) override;
    void clear() override;
};

} // namespace kavri
