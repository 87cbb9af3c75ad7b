// What the first HTTPS request adds to a process that already uses Qt Network: the TLS back-end
// plug-in with OpenSSL, loaded at the first encrypted connection. The local back-end speaks plain
// HTTP, so bench/startup.sh's figures hold none of this; a process talking to the real back-end
// carries it from its first request on.
//
//   tls_cost   (the request goes to a closed port on the loopback: the TLS back-end is loaded
//              before the connection is refused; nothing leaves the machine)

#include "ResidentMemory.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QNetworkAccessManager network;
    // A plain request first, so that only the encryption's share is left for the second.
    std::unique_ptr<QNetworkReply> plain(network.get(QNetworkRequest(QUrl("http://127.0.0.1:9/"))));
    QObject::connect(plain.get(), &QNetworkReply::finished, &app, &QCoreApplication::quit);
    QTimer::singleShot(5000, &app, &QCoreApplication::quit);
    app.exec();
    const long before = kavri::bench::residentKb();

    std::unique_ptr<QNetworkReply> encrypted(network.get(QNetworkRequest(QUrl("https://127.0.0.1:9/"))));
    QObject::connect(encrypted.get(), &QNetworkReply::finished, &app, &QCoreApplication::quit);
    QTimer::singleShot(5000, &app, &QCoreApplication::quit);
    app.exec();
    const long after = kavri::bench::residentKb();
    std::printf("resident: %.1f MB after a plain request, %.1f MB after the first HTTPS request (%+.1f MB)\n",
                before / 1024.0, after / 1024.0, (after - before) / 1024.0);
    return encrypted->isFinished() ? 0 : 1;
}
