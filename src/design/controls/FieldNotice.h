#pragma once

#include <QLabel>
#include <QPointer>

namespace kavri {

// A short note drawn over the window beside a text field, such as why typing there reaches
// nothing. It goes when the field loses the focus or its window hides; one per window.
class FieldNotice final : public QLabel {
    Q_OBJECT
public:
    // Shows `text` (plain text) under `field`, or above it when the window has no room below.
    static FieldNotice* showFor(QWidget* field, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    explicit FieldNotice(QWidget* window);
    void attach(QWidget* field);

    QPointer<QWidget> field_;
};

} // namespace kavri
