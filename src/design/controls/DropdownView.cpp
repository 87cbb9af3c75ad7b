/*
 * Shows the current choice as a box row and, while open, a list of options laid over the window.
 * The owner's bindings hold both the selection and the open flag. Clicks and keys write to those
 * bindings and then call refresh(), which reads them through present() and rebuilds the box row
 * and the list from scratch. The list is a child of the window, not of this control, so the
 * control has to place it, follow moves with it and delete it. Highlighting is the exception: it
 * changes existing rows without a rebuild.
 */
#include "design/controls/DropdownView.h"

#include "design/buttons/ButtonStyle.h"
#include "design/controls/ViewExtensions.h"
#include "platform/PressKeys.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kavri {

namespace {

constexpr qreal borderRadius = 4;

void paintBorder(QWidget* widget, QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(namedColor(NamedColor::strokeSecondary, widget), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset centres the 1-wide line on the edge pixels, so none of it is cut off by
    // the widget's bounds.
    painter.drawPath(roundedRectPath(QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5), borderRadius));
}

// The border drawn over a widget and its rows, following the widget's size.
class BorderOverlay final : public QWidget {
public:
    explicit BorderOverlay(QWidget* owner)
        : QWidget(owner) {
        // The overlay covers the rows, so the mouse has to pass through it to reach them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        owner->installEventFilter(this);
        setGeometry(owner->rect());
        raise();
    }

protected:
    // A new child is stacked above its older siblings. refresh() adds a new box row each time, so
    // the overlay raises itself again on ChildAdded, or the row would hide the border.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)) {
            setGeometry(parentWidget()->rect());
            raise();
        }
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintBorder(this, painter);
    }
};

// The open list: a gap as high as a row (the box shows through it), then the rows and their
// separators.
class DropdownList final : public QWidget {
public:
    explicit DropdownList(QWidget* parent)
        : QWidget(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, DropdownRow::height, 0, 0);
        layout->setSpacing(0);
    }
    // The separator widget only reserves one pixel of height in the layout; paintEvent() finds it
    // by its object name and draws the line, so the two names must match.
    void addRow(DropdownRow* row, bool separated) {
        layout()->addWidget(row);
        if (separated) {
            auto* separator = new QWidget(this);
            separator->setFixedHeight(1);
            separator->setObjectName(QStringLiteral("separator"));
            layout()->addWidget(separator);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QColor stroke = namedColor(NamedColor::strokeSecondary, this);
        for (QObject* child : children())
            if (auto* w = qobject_cast<QWidget*>(child); w && w->objectName() == QLatin1String("separator"))
                painter.fillRect(w->geometry(), stroke);
    }
};

} // namespace

// A snapshot of what the bindings mean at one moment. Without a title there is neither a box row
// nor a list; an option of -1 means that none is marked.
struct DropdownView::Presentation {
    std::optional<QString> title;
    int selectedOption = -1; // the option marked with the check mark
    bool clearSelected = false;
    bool clearRow = false;
    bool open = false;
};

DropdownView::DropdownView(QString placeholderTitle, std::optional<QString> selectionClearingPlaceholderTitle,
                           QStringList items, std::function<void()> didSelect,
                           std::function<void()> didClearSelection, Binding<ItemSelection> selectedIndex,
                           std::optional<Binding<bool>> showDropdown, ThemeColor bgColor, QWidget* parent)
    : QWidget(parent)
    , placeholderTitle_(std::move(placeholderTitle))
    , clearTitle_(std::move(selectionClearingPlaceholderTitle))
    , items_(std::move(items))
    , didSelect_(std::move(didSelect))
    , didClearSelection_(std::move(didClearSelection))
    , selectedIndex_(std::move(selectedIndex))
    , showDropdown_(std::move(showDropdown))
    , bgColor_(std::move(bgColor)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A click on the box gives it the keys, so the list it opens answers the arrows.
    setFocusPolicy(Qt::StrongFocus);
    // Nothing to choose: visible, half transparent, and deaf to clicks.
    if (items_.isEmpty()) {
        setEnabled(false);
        auto* effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(0.5);
        setGraphicsEffect(effect);
    }
    // The overlay is not in the layout; its own event filter sizes it. It exists before the first
    // refresh(), so it sees the box row being added.
    new BorderOverlay(this);
    view::onPlacementChange(this, [this] { followPlacement(); });
    refresh();
}

// The list belongs to the window and would outlive this control, with row actions that still point
// to it.
DropdownView::~DropdownView() {
    delete list_.data();
}

// Three cases: a cleared selection shows the clearing title, an index within the items shows that
// item, and anything else shows the placeholder. With 3 items, index 5 therefore shows the
// placeholder and marks no option.
DropdownView::Presentation DropdownView::present() const {
    Presentation p;
    const ItemSelection selection = selectedIndex_.get();
    const bool inRange = selection.kind() == ItemSelection::Kind::selected && selection.index() >= 0 &&
                         selection.index() < items_.size();
    if (selection.kind() == ItemSelection::Kind::clear) {
        if (!clearTitle_)
            return p; // no row, no list
        p.title = clearTitle_;
        p.clearSelected = true;
    } else if (inRange) {
        p.title = items_.at(selection.index());
        p.selectedOption = selection.index();
    } else {
        p.title = placeholderTitle_;
    }
    p.clearRow = clearTitle_.has_value();
    // Without a binding for the open flag, the list counts as closed.
    p.open = showDropdown_ && showDropdown_->get();
    return p;
}

// The old box row may be the sender of the click that led here, so it is hidden at once but
// deleted only later, from the event loop. The old list is closed before a new one opens, so two
// never show together.
void DropdownView::refresh() {
    const Presentation p = present();
    if (boxRow_) {
        boxRow_->hide();
        boxRow_->deleteLater();
        boxRow_ = nullptr;
    }
    if (p.title) {
        boxRow_ = new DropdownRow(
            *p.title, DropdownRow::RowType::title, p.open, [this] { toggle(); }, bgColor_, this);
        layout()->addWidget(boxRow_);
        // A child added to a control already on screen stays hidden until it is shown itself.
        boxRow_->show();
    }
    closeList();
    if (p.title && p.open)
        openListIfWanted(p);
    // A new title, or no box row at all, changes the size hint, so the surrounding layout must ask
    // again.
    updateGeometry();
    update();
}

std::optional<QString> DropdownView::boxTitle() const {
    return present().title;
}

QWidget* DropdownView::openList() const {
    return list_ && list_->isVisible() ? list_.data() : nullptr;
}

namespace {

// Children keep the order in which the rows were added, so a position here equals the option's
// index, and the clearing row, if there is one, comes last. Separators and the overlay fail the
// cast and are skipped. highlight() and pickHighlighted() rely on this order.
QList<DropdownRow*> rowsIn(const QWidget* list) {
    QList<DropdownRow*> rows;
    if (list)
        for (QObject* child : list->children())
            if (auto* row = qobject_cast<DropdownRow*>(child))
                rows.append(row);
    return rows;
}

} // namespace

QList<DropdownRow*> DropdownView::listRows() const {
    return rowsIn(openList());
}

QSize DropdownView::sizeHint() const {
    // Without a box row the control takes no height but still asks for a width of 160.
    if (!boxRow_)
        return QSize(DropdownRow::height * 4, 0);
    return boxRow_->sizeHint();
}

void DropdownView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath box = roundedRectPath(QRectF(rect()), borderRadius);
    painter.fillPath(box, bgColor_.resolved(colorSchemeAt(this)));
}

// If no list is wanted, or the present one already hangs in the right window, moving it is enough.
// Otherwise it has to be rebuilt in the current window.
void DropdownView::followPlacement() {
    const bool wantsList = boxRow_ && showDropdown_ && showDropdown_->get();
    if (!wantsList || (list_ && listWindow_ == window())) {
        placeList();
        return;
    }
    // A list comes with a window, and moves to a new one with the control. Not now: the window
    // may be walking its children (showing them) while this runs.
    if (refreshPending_)
        return;
    // Several placement changes can arrive before the event loop runs; the flag folds them into
    // one refresh. With this control as the context object, the queued call is dropped if the
    // control is destroyed first.
    refreshPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            refreshPending_ = false;
            refresh();
        },
        Qt::QueuedConnection);
}

// Writes the flag and then reads it back through refresh(), so the owner's value decides whether
// the list opens.
void DropdownView::toggle() {
    if (!showDropdown_)
        return; // an unbound control stays closed
    showDropdown_->set(!showDropdown_->get());
    refresh();
}

// Options exist only in an open list, so flipping the flag closes it. Both bindings are written
// before the refresh, and the callback runs last, when it can read the new selection and the list
// is gone. Choosing the current option again runs the callback too.
void DropdownView::choose(int index) {
    if (showDropdown_)
        showDropdown_->set(!showDropdown_->get());
    selectedIndex_.set(ItemSelection::selected(index));
    refresh();
    if (didSelect_)
        didSelect_();
}

void DropdownView::chooseClear() {
    if (showDropdown_)
        showDropdown_->set(!showDropdown_->get());
    // present() answers this value with the clearing title in the box and a check mark on the
    // clearing row when the list next opens.
    selectedIndex_.set(ItemSelection::clear());
    refresh();
    if (didClearSelection_)
        didClearSelection_();
}

bool DropdownView::handlesListKey(int key) const {
    if (!openList())
        return false;
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter ||
           key == Qt::Key_Escape;
}

bool DropdownView::event(QEvent* event) {
    // The window's own keys (Escape closing it, a letter's action) wait while the list is open.
    if (event->type() == QEvent::ShortcutOverride && handlesListKey(static_cast<QKeyEvent*>(event)->key())) {
        // An accepted ShortcutOverride makes Qt send the key as a normal key press, which
        // keyPressEvent() then handles, instead of firing a shortcut.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

// A closed list leaves only the box to press; an open one takes the arrows, Return, Enter and
// Escape. Other keys go to the base class in both cases.
void DropdownView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (!openList()) {
        // The box is pressed as a click presses it.
        if (boxRow_ && pressesControl(*event)) {
            toggle();
            return;
        }
        QWidget::keyPressEvent(event);
        return;
    }
    switch (key) {
    case Qt::Key_Down:
        // The highlight stops at the ends instead of wrapping. With 3 items and a clearing row
        // there are 4 rows, so Down stays at 3.
        highlight(qMin(highlighted_ + 1, int(rowsIn(list_).size()) - 1));
        break;
    case Qt::Key_Up:
        highlight(qMax(highlighted_ - 1, 0));
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pickHighlighted();
        break;
    case Qt::Key_Escape:
        // Closes the list without touching the selection.
        toggle();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void DropdownView::highlight(int row) {
    highlighted_ = row;
    const auto rows = rowsIn(list_);
    for (int i = 0; i < rows.size(); ++i)
        rows.at(i)->setHighlighted(i == row);
}

// Positions below the item count are options, and the one after them is the clearing row: with 3
// items, 0 to 2 choose an option and 3 clears. -1 means nothing is highlighted.
void DropdownView::pickHighlighted() {
    if (highlighted_ < 0)
        return;
    if (highlighted_ < items_.size())
        choose(highlighted_);
    else
        chooseClear();
}

void DropdownView::openListIfWanted(const Presentation& p) {
    QWidget* top = window();
    if (top == this)
        return; // a control without a window has nowhere to hang its list
    // As a child of the window, the list can extend beyond this control's own bounds and cover its
    // neighbours.
    auto* list = new DropdownList(top);
    for (int i = 0; i < items_.size(); ++i) {
        const auto type =
            i == p.selectedOption ? DropdownRow::RowType::selected : DropdownRow::RowType::normal;
        list->addRow(new DropdownRow(
                         items_.at(i), type, false, [this, i] { choose(i); }, bgColor_, list),
                     true);
    }
    // The clearing row is added after the options, which pickHighlighted() depends on. As the last
    // row it needs no separator.
    if (p.clearRow) {
        const auto type = p.clearSelected ? DropdownRow::RowType::selected : DropdownRow::RowType::normal;
        list->addRow(new DropdownRow(
                         *clearTitle_, type, false, [this] { chooseClear(); }, bgColor_, list),
                     false);
    }
    new BorderOverlay(list);
    list_ = list;
    listWindow_ = top;
    // Placed before it is shown, so it never appears at a wrong spot.
    placeList();
    list->show();
    view::frontmostInZStack(list);
    // The arrows start from the current choice.
    highlight(p.clearSelected ? int(items_.size()) : qMax(p.selectedOption, 0));
}

// Dropping the pointer right away lets refresh() build a new list while the old one still waits
// for deletion.
void DropdownView::closeList() {
    highlighted_ = -1;
    if (!list_)
        return;
    // The list may be in the middle of delivering the click that closes it.
    list_->hide();
    list_->deleteLater();
    list_ = nullptr;
}

void DropdownView::placeList() {
    if (!list_ || !listWindow_)
        return;
    // The list lives in window coordinates, so the control's corner is mapped there; its top gap
    // then lies exactly over the box. With 3 items, a clearing row and rows 40 high, the height is
    // 40 + 4 * 40 + 3 = 203, and the mask keeps the 163 below the gap.
    const QPoint origin = mapTo(listWindow_, QPoint(0, 0));
    const int height = list_->sizeHint().height();
    list_->setGeometry(origin.x(), origin.y(), width(), height);
    // The gap lets clicks through to the box below it.
    list_->setMask(QRegion(0, DropdownRow::height, width(), height - DropdownRow::height));
}

} // namespace kavri
