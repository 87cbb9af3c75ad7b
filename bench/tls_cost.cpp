// What the first HTTPS request adds to a process that already uses Qt Network: the TLS back-end
// plug-in with OpenSSL, loaded at the first encrypted connection. The local back-end speaks plain
// HTTP, so bench/startup.sh's figures hold none of this; a process talking to the real back-end
// carries it from its first request on.
//
//   tls_cost [URL]
//
// Without a URL the request goes to a closed port on the loopback: the TLS back-end is loaded
// before the connection is refused, and nothing leaves the machine. With the address of a TLS
// server on the loopback (for instance `openssl s_server -accept 127.0.0.1:8443 -www` with a
// throwaway self-signed certificate) a whole handshake is made as well, with the system's
// certificate store read to check the server; the certificate is refused, as it should be.
//
// Besides the resident set it prints the private dirty share (Private_Dirty of smaps_rollup):
// most of OpenSSL's resident pages are its library's code and tables, clean and shared with every
// other process that maps it.

#include "ResidentMemory.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <cstdio>

namespace {

void waitFor(QNetworkReply* reply, QCoreApplication& app) {
    QObject::connect(reply, &QNetworkReply::finished, &app, &QCoreApplication::quit);
    QTimer::singleShot(5000, &app, &QCoreApplication::quit);
    app.exec();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QUrl encryptedUrl(argc > 1 ? QString::fromLocal8Bit(argv[1])
                                     : QStringLiteral("https://127.0.0.1:9/"));
    if (encryptedUrl.scheme() != QLatin1String("https") ||
        (encryptedUrl.host() != QLatin1String("127.0.0.1") &&
         encryptedUrl.host() != QLatin1String("localhost"))) {
        std::fprintf(stderr, "usage: tls_cost [https://127.0.0.1:PORT/]\n");
        return 2;
    }
    QNetworkAccessManager network;
    // A plain request first, so that only the encryption's share is left for the second.
    std::unique_ptr<QNetworkReply> plain(network.get(QNetworkRequest(QUrl("http://127.0.0.1:9/"))));
    waitFor(plain.get(), app);
    const long before = kavri::bench::residentKb();
    const long dirtyBefore = kavri::bench::rollupKb("Private_Dirty");

    std::unique_ptr<QNetworkReply> encrypted(network.get(QNetworkRequest(encryptedUrl)));
    waitFor(encrypted.get(), app);
    const long after = kavri::bench::residentKb();
    const long dirtyAfter = kavri::bench::rollupKb("Private_Dirty");
    std::printf("resident: %.1f MB after a plain request, %.1f MB after the first HTTPS request (%+.1f MB)\n",
                before / 1024.0, after / 1024.0, (after - before) / 1024.0);
    std::printf(
        "private dirty: %+.1f MB; the HTTPS request ended with: %s\n", (dirtyAfter - dirtyBefore) / 1024.0,
        encrypted->error() == QNetworkReply::NoError ? "success" : qPrintable(encrypted->errorString()));
    return encrypted->isFinished() ? 0 : 1;
}
