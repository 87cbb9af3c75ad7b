#pragma once

// A one-line field for whole numbers. Typing lets in only digits (and, when allowed, one
// decimal separator of the user's locale); a value above the maximum or below the minimum is
// replaced by that bound at once, also a number too long to hold; every text that reads as a
// number updates `number`. Setting `number` rewrites the text. Return re-checks the text;
// leaving the field with a number in it writes it once more and reports `committed`.

#include "design/controls/ChangeTracked.h"

#include <QLineEdit>

namespace kavri {

class NumericTextField final : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(qint64 number READ number WRITE setNumber NOTIFY numberChanged)
public:
    // The bounds are truncated toward zero; a minimum above the maximum pins the value to the
    // minimum. `title` is shown while the field is empty.
    NumericTextField(const QString& title, qint64 number, bool isDecimalAllowed, double minNumber,
                     double maxNumber, QWidget* parent = nullptr);

    qint64 number() const { return number_.value(); }
    void setNumber(qint64 number);

    qint64 minNumber() const { return minNumber_; }
    qint64 maxNumber() const { return maxNumber_; }
    bool isDecimalAllowed() const { return isDecimalAllowed_; }

    // Keeps digits of any script and, when `separator` is given, its first occurrence.
    static QString filtered(const QString& text, const QString& separator);

Q_SIGNALS:
    void numberChanged(qint64 number);
    void committed();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    void onTextChanged(const QString& text);
    void onNumberChanged(qint64 number);
    void replaceText(const QString& text);
    // The locale's reading of the text, held to the bounds; nullopt when it does not read.
    std::optional<qint64> readNumber(const QString& text) const;
    QString decimalSeparator() const;
    void recolor();

    bool isDecimalAllowed_;
    qint64 minNumber_;
    qint64 maxNumber_;
    ChangeTracked<QString> text_;
    ChangeTracked<qint64> number_;
    bool replacing_ = false;
};

} // namespace kavri
