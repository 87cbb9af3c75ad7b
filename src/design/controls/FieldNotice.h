#pragma once

#include <QLabel>
#include <QPointer>

namespace kavri {

// A short note beside a text field, such as why typing there reaches nothing. It lies outside the
// field's window, at the field's height, so it hides none of the window's lines; only where the
// screen has no room beside the window does it lie over the window, below or above the field. It
// is as wide as its text, up to a limit, and as high as the text wrapped to that width. It goes
// when the field loses the focus, its window hides or a key reaches the field; one per window.
class FieldNotice final : public QLabel {
    Q_OBJECT
public:
    // The widest it gets; a longer text wraps.
    static constexpr int widest = 240;
    // Between the note and the window or field it is beside.
    static constexpr int gap = 6;

    // Shows `text` (plain text) beside `field`.
    static FieldNotice* showFor(QWidget* field, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    explicit FieldNotice(QWidget* window);
    void attach(QWidget* field);
    QPoint placeBeside(const QRect& field, const QWidget* window) const;

    QPointer<QWidget> field_;
};

} // namespace kavri
