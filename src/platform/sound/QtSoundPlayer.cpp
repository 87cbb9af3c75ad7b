#include "platform/sound/QtSoundPlayer.h"

#include <QFile>
#include <QPointer>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

namespace kavri {

QtSoundPlayer::QtSoundPlayer(QObject* parent)
    : QObject(parent) {}

QtSoundPlayer::~QtSoundPlayer() = default;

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
