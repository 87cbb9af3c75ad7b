/*
 * Test double for composing mail: every compose() call is appended to mails in call order, and
 * nothing is opened or sent.
 */
#pragma once

#include "core/MailComposing.h"

#include <vector>

namespace kavri::test {

class RecordingMailComposer final : public MailComposing {
public:
    struct Mail {
        QString subject;
        QStringList recipients;
        QString body;
    };
    void compose(const QString& subject, const QStringList& recipients, const QString& body) override {
        mails.push_back({subject, recipients, body});
    }
    std::vector<Mail> mails;
};

} // namespace kavri::test
