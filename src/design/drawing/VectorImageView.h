#pragma once

#include "design/drawing/VectorImage.h"

#include <QString>
#include <QWidget>

namespace kavri {

// One of the application's images drawn at the widget's size with its aspect kept, centred.
class VectorImageView final : public QWidget {
    Q_OBJECT
public:
    VectorImageView(QString name, QSize size, QWidget* parent = nullptr);

    const QString& imageName() const { return name_; }
    QSize sizeHint() const override { return size_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    QSize size_;
    VectorImage image_;
};

} // namespace kavri
