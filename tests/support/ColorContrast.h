#pragma once

// Contrast between colours as the accessibility guidelines measure it: 1 for the same colour, 21
// for black on white.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace kavri::test {

inline double luminance(QColor color) {
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

inline double contrast(QColor a, QColor b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast any pixel of `image` has against `background`.
inline double strongestContrast(const QImage& image, QColor background) {
    double best = 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            best = std::max(best, contrast(image.pixelColor(x, y), background));
    return best;
}

// What `widget` looks like on screen: its part of its window's picture, so that what lies under it
// shows as well.
inline QImage drawnAsShown(const QWidget* widget) {
    QWidget* window = widget->window();
    return window->grab()
        .toImage()
        .scaled(window->size())
        .copy(QRect(widget->mapTo(window, QPoint()), widget->size()));
}

// The strongest contrast any pixel of `widget` has against the one at `background` (in the
// widget's coordinates, a place where it draws nothing of its own), as its window shows it.
inline double drawnContrast(const QWidget* widget, QPoint background) {
    const QImage image = drawnAsShown(widget);
    return strongestContrast(image, image.pixelColor(background));
}

// With KAVRI_SCREENSHOT_DIR set, saves the picture of `widget`'s window there as `name`.png, to
// be looked at.
inline void saveWindowPicture(const QWidget* widget, const QString& name) {
    const QString directory = qEnvironmentVariable("KAVRI_SCREENSHOT_DIR");
    if (!directory.isEmpty())
        widget->window()->grab().save(QDir(directory).filePath(name + QStringLiteral(".png")));
}

} // namespace kavri::test
