#pragma once

#include <QString>
#include <QWidget>

namespace kavri {

// A compiled-in vector image drawn at the widget's size with its aspect kept, centred.
class SvgImage final : public QWidget {
    Q_OBJECT
public:
    SvgImage(QString resource, QSize size, QWidget* parent = nullptr);

    const QString& resource() const { return resource_; }
    QSize sizeHint() const override { return size_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString resource_;
    QSize size_;
};

} // namespace kavri
