#pragma once

// Building blocks the settings pages share: section titles, switch rows, dividers, buttons.

#include "design/buttons/ButtonStyle.h"
#include "design/tokens/NamedColor.h"

#include <QMargins>
#include <QString>
#include <QWidget>

#include <functional>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;

namespace kavri {

class ColoredToggle;
class StyledButton;

// A leading-aligned column without margins.
QVBoxLayout* pageColumn(QWidget* owner, int spacing);
// The section title: the key's text in headline, "textSecondary".
QLabel* sectionTitle(const QString& key, QWidget* parent);
// A section of `owner`'s page under the title of `titleKey`, added to `page`: its column.
QVBoxLayout* addSection(QWidget* owner, QVBoxLayout* page, const QString& titleKey);
// Multi-line body text in "textSecondary".
QLabel* bodyText(const QString& text, QWidget* parent);
QWidget* divider(QWidget* parent);
// A change that did not save, told under its control in "accentNegative"; hidden while empty.
QLabel* saveErrorLabel(QWidget* parent);
void showSaveError(QLabel* label, const QString& text);
// A bundled colour SVG at `size`.
QLabel* imageLabel(const QString& name, QSize size, QWidget* parent);

// A switch without label followed by its description.
struct SwitchRow {
    QWidget* row;
    ColoredToggle* toggle;
};
SwitchRow switchRow(const QString& descriptionKey, bool on, QWidget* parent);

// The text button ("TertiaryButtonStyle") in "brandPrimaryPurple".
StyledButton* textButton(const QString& key, QMargins padding, QWidget* parent);
// The outlined button ("SecondaryButtonStyle") in "brandPrimaryPurple".
StyledButton* outlinedButton(const QString& key, QWidget* parent);
// Disables `button` and gives it the disabled look of its text style.
void setTextButtonDisabled(StyledButton* button, bool disabled, QMargins padding);

// The 316 x 40 row of a text field and a trailing button, outlined in a rounded rectangle.
class OutlinedFieldRow final : public QWidget {
public:
    OutlinedFieldRow(const QString& placeholder, QWidget* parent);
    QLineEdit* field() const { return field_; }
    QHBoxLayout* trailing() const { return trailing_; }
    void setOutline(NamedColor color);
    NamedColor outline() const { return outline_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLineEdit* field_;
    QHBoxLayout* trailing_;
    NamedColor outline_ = NamedColor::strokeSecondary;
};

} // namespace kavri
