#pragma once

#include "design/drawing/VectorImage.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace kavri {

// One of the application's images drawn at the widget's size with its aspect kept, centred. Where
// it draws in the dark scheme, the image's dark variant ("NAME-dark") takes its place when there
// is one: illustrations drawn on light surfaces have such a variant.
class VectorImageView final : public QWidget {
    Q_OBJECT
public:
    VectorImageView(QString name, QSize size, QWidget* parent = nullptr);

    const QString& imageName() const { return name_; }
    QSize sizeHint() const override { return size_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const VectorImage& imageForScheme();

    QString name_;
    QSize size_;
    VectorImage image_;
    // Looked for at the first dark painting.
    std::optional<VectorImage> darkImage_;
};

} // namespace kavri
