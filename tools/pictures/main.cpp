// Records each SVG image as a QPainter picture, so that the application draws its images at any
// size without an SVG parser at run time.
//
//   kavri-picture-compiler OUTPUT_DIR IMAGE.svg...
//
// Each IMAGE.svg becomes OUTPUT_DIR/IMAGE: the image's own size, then the picture of it drawn
// at that size. Images hold no text: a picture draws text in the faces of the machine that
// replays it, so a name in an image is drawn as outlines in its source.

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPicture>
#include <QSvgRenderer>

#include <cstdio>

namespace {

// Kept in step with the reader in src/design/drawing/VectorImage.cpp.
constexpr quint32 pictureMagic = 0x4b504943; // "KPIC"
constexpr quint16 pictureVersion = 1;

bool compile(const QString& source, const QString& target) {
    QFile svg(source);
    if (svg.open(QIODevice::ReadOnly) && svg.readAll().contains("<text")) {
        std::fprintf(stderr, "%s: holds text; draw it as outlines\n", qPrintable(source));
        return false;
    }
    QSvgRenderer renderer(source);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "%s: not a valid SVG image\n", qPrintable(source));
        return false;
    }
    const QSizeF size = renderer.defaultSize();
    QPicture picture;
    QPainter painter(&picture);
    renderer.render(&painter, QRectF(QPointF(0, 0), size));
    painter.end();

    QFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(target), qPrintable(file.errorString()));
        return false;
    }
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_4);
    out << pictureMagic << pictureVersion << size << picture;
    return out.status() == QDataStream::Ok && file.flush();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: kavri-picture-compiler OUTPUT_DIR IMAGE.svg...\n");
        return 2;
    }
    const QDir output(arguments.takeFirst());
    if (!output.mkpath(QStringLiteral(".")))
        return 1;
    bool ok = true;
    for (const QString& source : arguments)
        ok = compile(source, output.filePath(QFileInfo(source).completeBaseName())) && ok;
    return ok ? 0 : 1;
}
