/*
 * Takes over the parser that parser() later hands to callers.
 */
#include "core/UrlSchemeObserver.h"

namespace kavri {

URLSchemeObserver::URLSchemeObserver(std::shared_ptr<URLSchemeParsing> parser)
    : parser_(std::move(parser)) {}

} // namespace kavri
