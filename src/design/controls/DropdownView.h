#pragma once

// The single-choice list control. Closed, a bordered box one row high shows the current choice
// (or a placeholder) and a chevron; a click opens the list of options below it, drawn over
// whatever follows on the window. The owner keeps the selection and the open state and passes
// both as bindings; the control writes them in its actions:
//
//   click on option i    flips the open state, writes selected(i), then calls didSelect
//   click on clear row   flips the open state, writes clear, then calls didClearSelection
//   click on the box     flips the open state only
//
// From the keyboard the box is a Tab stop that Return, Enter or Space opens. While the list is open
// the arrows move a highlight (starting at the current choice), Return or Enter picks the
// highlighted row as its click does, and Escape closes the list.
//
// The open list is a child of the control's top-level window, raised above its siblings and
// placed under the box, so no parent clips it. It does not enlarge the control's layout size.
// After changing a binding's value from outside, call refresh().

#include "design/controls/Binding.h"
#include "design/controls/DropdownRow.h"
#include "design/tokens/NamedColor.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace kavri {

class DropdownView final : public QWidget {
    Q_OBJECT
public:
    class ItemSelection {
    public:
        enum class Kind { selected, notDetermined, clear };
        static ItemSelection selected(int index) { return ItemSelection(Kind::selected, index); }
        static ItemSelection notDetermined() { return ItemSelection(Kind::notDetermined, 0); }
        static ItemSelection clear() { return ItemSelection(Kind::clear, 0); }

        Kind kind() const { return kind_; }
        // The chosen position; meaningful for `selected` only.
        int index() const { return index_; }
        bool operator==(const ItemSelection&) const = default;

    private:
        ItemSelection(Kind kind, int index)
            : kind_(kind)
            , index_(index) {}
        Kind kind_;
        int index_;
    };

    // Without a clear title there is no clear row. Without `showDropdown` the list never opens.
    DropdownView(QString placeholderTitle, std::optional<QString> selectionClearingPlaceholderTitle,
                 QStringList items, std::function<void()> didSelect, std::function<void()> didClearSelection,
                 Binding<ItemSelection> selectedIndex, std::optional<Binding<bool>> showDropdown,
                 ThemeColor bgColor, QWidget* parent = nullptr);
    ~DropdownView() override;

    // Redraws the box and opens or closes the list from the bindings.
    void refresh();

    // The box's title; nullopt when it shows no row (cleared without a clear title).
    std::optional<QString> boxTitle() const;
    DropdownRow* boxRow() const { return boxRow_; }
    // The open list (a child of the top-level window), or nullptr while closed.
    QWidget* openList() const;
    // The option rows then the clear row of the open list; empty while closed.
    QList<DropdownRow*> listRows() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Presentation;
    Presentation present() const;
    void toggle();
    void choose(int index);
    void chooseClear();
    void openListIfWanted(const Presentation& p);
    void closeList();
    void placeList();
    void followPlacement();
    // Whether the key acts on the open list rather than on the window around it.
    bool handlesListKey(int key) const;
    void highlight(int row);
    void pickHighlighted();

    QString placeholderTitle_;
    std::optional<QString> clearTitle_;
    QStringList items_;
    std::function<void()> didSelect_;
    std::function<void()> didClearSelection_;
    Binding<ItemSelection> selectedIndex_;
    std::optional<Binding<bool>> showDropdown_;
    ThemeColor bgColor_;

    DropdownRow* boxRow_ = nullptr;
    QPointer<QWidget> list_;
    QPointer<QWidget> listWindow_;
    bool refreshPending_ = false;
    // The open list's highlighted row (options, then the clear row); -1 while closed.
    int highlighted_ = -1;
};

} // namespace kavri
