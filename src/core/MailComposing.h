#pragma once

#include "platform/ProcessLauncher.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace kavri {

// Opens the user's mail client with a new message.
class MailComposing {
public:
    virtual ~MailComposing() = default;
    // `body` is plain text; callers with formatted text pass its plain form.
    virtual void compose(const QString& subject, const QStringList& recipients, const QString& body) = 0;
};

// Through xdg-email, with subject, body and each recipient as arguments of their own.
class MailComposer final : public MailComposing {
public:
    explicit MailComposer(std::shared_ptr<ProcessLauncher> launcher);
    void compose(const QString& subject, const QStringList& recipients, const QString& body) override;

private:
    std::shared_ptr<ProcessLauncher> launcher_;
};

} // namespace kavri
