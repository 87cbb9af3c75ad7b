/*
 * Keeps a line edit's text and a whole number in step. A user's edit goes through text_ to
 * onTextChanged, which filters it, swaps in a bound when needed and sets number_; the action of
 * number_ rewrites the text and emits numberChanged. That rewrite would start the cycle again, so
 * replaceText raises replacing_ and the textChanged handler then records the text quietly.
 */
#include "design/controls/NumericTextField.h"

#include "design/tokens/NamedColor.h"

#include <QFocusEvent>
#include <QLocale>

#include <cmath>
#include <limits>

namespace kavri {

namespace {

// Gives 2 for 2.9 and -2 for -2.9. The clamp comes before the cast because casting a double
// outside the 64-bit range is undefined; NaN would pass through the clamp, so it is caught first.
qint64 truncatedBound(double value) {
    if (std::isnan(value))
        return 0;
    constexpr double top = 9223372036854774784.0; // the largest double below 2^63
    return static_cast<qint64>(std::trunc(std::clamp(value, -top, top)));
}

struct IntegerReading {
    std::optional<qint64> value;
    bool tooLarge = false; // ASCII digits beyond the 64-bit range
};

// ASCII digits with an optional sign; empty text and other characters do not read.
IntegerReading readInteger(const QString& text) {
    if (text.isEmpty())
        return {};
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (ok)
        return {value, false};
    qsizetype start = text.startsWith(u'-') || text.startsWith(u'+') ? 1 : 0;
    if (start == text.size())
        return {};
    for (qsizetype i = start; i < text.size(); ++i)
        if (text[i] < u'0' || text[i] > u'9')
            return {};
    // Only digits remain, so the size made toLongLong fail: twenty nines are too large, while the
    // same with a minus sign gives no reading.
    return {std::nullopt, !text.startsWith(u'-')};
}

} // namespace

// maxNumber_ builds on minNumber_, which is declared before it and so already set: a minimum of 10
// and a maximum of 5 give 10 for both, the order std::clamp needs in readNumber.
NumericTextField::NumericTextField(const QString& title, qint64 number, bool isDecimalAllowed,
                                   double minNumber, double maxNumber, QWidget* parent)
    : QLineEdit(parent)
    , isDecimalAllowed_(isDecimalAllowed)
    , minNumber_(truncatedBound(minNumber))
    , maxNumber_(std::max(minNumber_, truncatedBound(maxNumber)))
    , text_(QString::number(number))
    , number_(number) {
    setPlaceholderText(title);
    setText(text_.value());
    setAlignment(Qt::AlignCenter);
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    recolor();
    // Set once the first text and number are in place, so construction emits no numberChanged.
    text_.setAction([this](const QString& text) { onTextChanged(text); });
    number_.setAction([this](qint64 value) { onNumberChanged(value); });
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (replacing_)
            text_.setQuietly(text);
        else
            text_.set(text);
    });
    // Return only re-checks the text; committing is for leaving the field.
    connect(this, &QLineEdit::returnPressed, this, [this] { onTextChanged(text()); });
}

void NumericTextField::setNumber(qint64 number) {
    number_.set(number);
}

QString NumericTextField::decimalSeparator() const {
    const QString separator = locale().decimalPoint();
    // An empty separator would make `filtered` drop every separator.
    return separator.isEmpty() ? QStringLiteral(".") : separator;
}

// Walks code points, so a digit stored as a surrogate pair stays whole. With "," as separator
// "1a2,5,3" becomes "12,53"; with none, "1253".
QString NumericTextField::filtered(const QString& text, const QString& separator) {
    QString out;
    bool separatorTaken = false;
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isDigit(c)) {
            out.append(QString::fromUcs4(&c, 1));
        } else if (!separator.isEmpty() && QString::fromUcs4(&c, 1) == separator && !separatorTaken) {
            out.append(separator);
            separatorTaken = true;
        }
    }
    return out;
}

std::optional<qint64> NumericTextField::readNumber(const QString& text) const {
    bool ok = false;
    const double value = locale().toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return std::clamp(truncatedBound(value), minNumber_, maxNumber_);
}

void NumericTextField::onTextChanged(const QString& text) {
    const QString clean = filtered(text, isDecimalAllowed_ ? decimalSeparator() : QString());
    if (clean != text)
        replaceText(clean);
    // Both bounds are checked against the filtered text, the maximum first.
    const IntegerReading reading = readInteger(clean);
    // Text with a separator or non-ASCII digits has no integer reading and passes both checks;
    // readNumber alone holds its value to the bounds.
    if (reading.tooLarge || (reading.value && *reading.value > maxNumber_))
        replaceText(QString::number(maxNumber_));
    if (reading.value && *reading.value < minNumber_)
        replaceText(QString::number(minNumber_));
    // Reads the field again, since the steps above may have replaced its text: with bounds 5 to
    // 100, "250" is now "100". An empty field does not read and leaves number_ as it was.
    if (const auto value = readNumber(this->text()))
        number_.set(*value);
}

void NumericTextField::onNumberChanged(qint64 number) {
    replaceText(QString::number(number));
    Q_EMIT numberChanged(number);
}

// Replaces the text, keeping the cursor where it was relative to the end of the text.
void NumericTextField::replaceText(const QString& text) {
    if (text == this->text())
        return;
    // Taken before setText, which moves the cursor to the end. In "1234" with the cursor after the
    // 2, two characters follow; "100" then puts it at 1, and "5" would give -1, held to 0.
    const int fromEnd = this->text().size() - cursorPosition();
    replacing_ = true;
    setText(text);
    replacing_ = false;
    setCursorPosition(std::clamp(static_cast<int>(text.size()) - fromEnd, 0, static_cast<int>(text.size())));
}

void NumericTextField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A context menu takes focus for a moment without ending the editing.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    // A field left empty reports no commit.
    if (const auto value = readNumber(text())) {
        number_.set(*value);
        Q_EMIT committed();
    }
}

bool NumericTextField::event(QEvent* event) {
    if (event->type() == colorSchemeChangeEventType())
        recolor();
    return QLineEdit::event(event);
}

void NumericTextField::recolor() {
    QPalette p = palette();
    p.setColor(QPalette::Text, namedColor(NamedColor::textPrimary, this));
    p.setColor(QPalette::PlaceholderText, namedColor(NamedColor::textTertiary, this));
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Highlight, namedColor(NamedColor::brandPrimaryPurple, this));
    p.setColor(QPalette::HighlightedText, namedColor(NamedColor::textWhite, this));
    setPalette(p);
}

} // namespace kavri
