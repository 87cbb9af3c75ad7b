/*
 * Test double that gathers the URLs of both opening routes in one list, without keeping which
 * browser was asked for.
 */
#pragma once

#include "core/UrlOpening.h"

#include <vector>

namespace kavri::test {

class RecordingUrlOpener final : public UrlOpening {
public:
    bool openInDefaultBrowser(const QUrl& url) override {
        opened.push_back(url);
        return true;
    }
    void openInBrowser(const QUrl& url, const Browser&) override { opened.push_back(url); }
    std::vector<QUrl> opened;
};

} // namespace kavri::test
