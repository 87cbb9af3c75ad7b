/*
 * Hands a message to xdg-email as a detached process; a failed start is logged and the caller gets
 * no result.
 */
#include "core/MailComposing.h"

#include <QDebug>

namespace kavri {

MailComposer::MailComposer(std::shared_ptr<ProcessLauncher> launcher)
    : launcher_(std::move(launcher)) {}

void MailComposer::compose(const QString& subject, const QStringList& recipients, const QString& body) {
    QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--subject"), subject,
                          QStringLiteral("--body"), body};
    // Recipients go last, after the options, because xdg-email takes addresses as its positional
    // arguments.
    arguments << recipients;
    QString error;
    if (!launcher_->startDetached(QStringLiteral("xdg-email"), arguments, &error))
        qInfo().noquote() << "Can't open the mail client:" << error;
}

} // namespace kavri
