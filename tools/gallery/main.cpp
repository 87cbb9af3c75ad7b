// Shows the design system's controls and the menu's cards and images in light and dark side by
// side; with --grab DIR it writes the pages as PNG files instead.

#include "DesignGallery.h"
#include "MenuCardsGallery.h"

#include "design/tokens/Typography.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kavri::registerApplicationFonts();
    const QStringList arguments = app.arguments();
    // indexOf gives -1 when the flag is absent, and then the window opens. When the flag is the
    // last argument, value(grab + 1) falls back to ".", so the PNGs go to the current directory.
    const qsizetype grab = arguments.indexOf(QStringLiteral("--grab"));
    if (grab >= 0) {
        const QDir dir(arguments.value(grab + 1, QStringLiteral(".")));
        bool saved = true;
        for (const auto& [scheme, suffix] : {std::pair{kavri::ColorScheme::light, QStringLiteral("light")},
                                             std::pair{kavri::ColorScheme::dark, QStringLiteral("dark")}}) {
            // &= always evaluates its right side, so one failed save does not stop the remaining
            // pages; it only turns the exit code into 1.
            saved &= kavri::grabDesignGallery(scheme, 2).save(
                dir.filePath(QStringLiteral("design-gallery-%1.png").arg(suffix)));
            // The gallery's unique_ptr is a temporary that lives until the end of this statement,
            // long enough for the page to be grabbed.
            saved &= kavri::grabGalleryPage(*kavri::makeMenuCardsGallery(scheme), 2)
                         .save(dir.filePath(QStringLiteral("menu-cards-gallery-%1.png").arg(suffix)));
        }
        return saved ? 0 : 1;
    }
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (auto scheme : {kavri::ColorScheme::light, kavri::ColorScheme::dark}) {
        auto* column = new QVBoxLayout;
        column->setSpacing(0);
        // release() gives the page up to Qt: once addLayout puts the column in the window's
        // layout, the window is its parent and deletes it.
        column->addWidget(kavri::makeDesignGallery(scheme).release());
        column->addWidget(kavri::makeMenuCardsGallery(scheme).release());
        layout->addLayout(column);
    }
    QScrollArea scroll;
    scroll.setWidget(&window);
    scroll.setWidgetResizable(true);
    scroll.setWindowTitle(QStringLiteral("Kavri design gallery"));
    scroll.resize(1500, 900);
    scroll.show();
    const int result = app.exec();
    // The scroll area owns the widget it was given and would delete it, but window lives on the
    // stack. Taking it back first leaves its destruction to the end of main.
    scroll.takeWidget();
    return result;
}
