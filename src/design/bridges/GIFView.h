#pragma once

// Shows an animated image of the application's images (":/images/<name>", ".gif" optional),
// shrunk to fit but never enlarged. A name with no image shows nothing. The image is chosen
// once, at construction.

#include <QWidget>

class QMovie;

namespace kavri {

class GIFView final : public QWidget {
    Q_OBJECT
public:
    explicit GIFView(const QString& imageName, QWidget* parent = nullptr);

    bool hasImage() const;
    QMovie* movie() const { return movie_; }
    // Where the current frame is drawn.
    QRectF imageRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QMovie* movie_ = nullptr;
};

} // namespace kavri
