#include "platform/sound/QtSoundPlayer.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

namespace kavri {

QtSoundPlayer::QtSoundPlayer(QObject* parent)
    : QObject(parent) {
    // The player lives as long as the process; its effects go while the audio back-end is there.
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            for (auto& [name, effect] : effects_)
                delete effect;
            effects_.clear();
        });
}

QtSoundPlayer::~QtSoundPlayer() {
    // Without the application the back-end may be gone: leave the effects to the process's end.
    if (!QCoreApplication::instance())
        for (auto& [name, effect] : effects_)
            effect->setParent(nullptr);
}

QString QtSoundPlayer::resourcePath(const QString& name) {
    const QString path = QStringLiteral(":/sounds/%1.wav").arg(name);
    return QFile::exists(path) ? path : QString();
}

void QtSoundPlayer::play(const QString& name) {
    const QString path = resourcePath(name);
    if (path.isEmpty())
        return;
    QTimer::singleShot(0, this, [this, name, path] {
        auto& effect = effects_[name];
        if (!effect) {
            effect = new QSoundEffect(this);
            effect->setSource(QUrl(QStringLiteral("qrc") + path));
        }
        effect->play();
    });
}

} // namespace kavri
