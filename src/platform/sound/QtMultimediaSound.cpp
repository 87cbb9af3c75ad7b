// Qt Multimedia and its audio stack live in a module of their own, which the sound player loads
// at the first sound: the tray process maps none of it before something plays.

#include "platform/sound/SoundPlaying.h"

#include <QCoreApplication>
#include <QObject>
#include <QSoundEffect>
#include <QUrl>

#include <map>

namespace {

// One effect per sound, created on its first use. `play` takes a resource path (":/sounds/…").
class EffectPlayer final : public QObject, public kavri::SoundPlaying {
public:
    explicit EffectPlayer(QObject* parent)
        : QObject(parent) {
        // The effects go while the audio back-end is still there.
        if (auto* app = QCoreApplication::instance())
            connect(app, &QCoreApplication::aboutToQuit, this, [this] {
                for (auto& [path, effect] : effects_)
                    delete effect;
                effects_.clear();
            });
    }

    ~EffectPlayer() override {
        // Without the application the back-end may be gone: leave the effects to the process's end.
        if (!QCoreApplication::instance())
            for (auto& [path, effect] : effects_)
                effect->setParent(nullptr);
    }

    void play(const QString& path) override {
        auto& effect = effects_[path];
        if (!effect) {
            effect = new QSoundEffect(this);
            effect->setSource(QUrl(QStringLiteral("qrc") + path));
        }
        effect->play();
    }

private:
    std::map<QString, QSoundEffect*> effects_;
};

} // namespace

extern "C" Q_DECL_EXPORT kavri::SoundPlaying* kavriCreateSoundPlayer(QObject* parent) {
    return new EffectPlayer(parent);
}
