#pragma once

#include "core/UrlSchemeParser.h"
#include "platform/Reactive.h"

#include <memory>

namespace kavri {

// The one channel through which URL openings reach the application. The application delegate
// parses each opening with `parser()` and sends the resulting payload; subscribers pick the
// actions they care about.
class URLSchemeObserving {
public:
    virtual ~URLSchemeObserving() = default;
    // Passes each payload to the subscribers present at that moment; keeps and replays nothing.
    virtual const PassthroughSubject<URLSchemePayload>& urlSchemePayload() const = 0;
    virtual std::shared_ptr<URLSchemeParsing> parser() const = 0;
};

class URLSchemeObserver final : public URLSchemeObserving {
public:
    explicit URLSchemeObserver(std::shared_ptr<URLSchemeParsing> parser);

    const PassthroughSubject<URLSchemePayload>& urlSchemePayload() const override {
        return urlSchemePayload_;
    }
    std::shared_ptr<URLSchemeParsing> parser() const override { return parser_; }

private:
    PassthroughSubject<URLSchemePayload> urlSchemePayload_;
    std::shared_ptr<URLSchemeParsing> parser_;
};

} // namespace kavri
