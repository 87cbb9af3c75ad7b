/*
 * The constructor has openssl write a self-signed certificate and key into a temporary directory,
 * builds the server's configuration from them and adds the certificate to the process-wide
 * default. The destructor puts the earlier default back. Check ready() before using serving().
 */
#pragma once

// A throwaway certificate for 127.0.0.1 that this process trusts while the object lives, for TLS
// servers on the loopback.

#include "support/ProcessRunner.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTemporaryDir>

namespace kavri::test {

class LoopbackTls {
public:
    LoopbackTls() {
        const QString cert = dir_.filePath("cert.pem");
        const QString key = dir_.filePath("key.pem");
        // When openssl fails, serving_ keeps no certificate, so ready() answers false, and the
        // default configuration stays untouched.
        if (runProcess("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
                                   "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                                   "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert}) != 0)
            return;
        serving_ = QSslConfiguration::defaultConfiguration();
        serving_.setLocalCertificate(QSslCertificate::fromPath(cert).value(0));
        QFile keyFile(key);
        keyFile.open(QIODevice::ReadOnly);
        serving_.setPrivateKey(QSslKey(&keyFile, QSsl::Ec));
        QSslConfiguration trusting = previous_;
        trusting.addCaCertificates(QSslCertificate::fromPath(cert));
        QSslConfiguration::setDefaultConfiguration(trusting);
    }
    // Restores what was the default at construction, so nested objects must go in reverse order:
    // if the first went before the second, the second would bring the first's certificate back.
    ~LoopbackTls() { QSslConfiguration::setDefaultConfiguration(previous_); }
    LoopbackTls(const LoopbackTls&) = delete;
    LoopbackTls& operator=(const LoopbackTls&) = delete;

    bool ready() const { return !serving_.localCertificate().isNull(); }
    // For the server's side: the certificate and its key.
    const QSslConfiguration& serving() const { return serving_; }

private:
    QTemporaryDir dir_;
    const QSslConfiguration previous_ = QSslConfiguration::defaultConfiguration();
    QSslConfiguration serving_;
};

} // namespace kavri::test
