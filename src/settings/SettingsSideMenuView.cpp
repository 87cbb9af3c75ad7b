/*
 * Shows the settings window's side menu, a list of headers and page entries with a quit entry at
 * the bottom, and turns clicks and keys into a page choice. A tap or a key ends in
 * `selectElement`, which sets the page on the shared `SettingsViewModel`. That model's signal
 * comes back through `refreshSelection` and moves the list's current row, so the row follows the
 * page however it was chosen. Arrow keys work the other way round: the row moves first and the
 * model follows.
 */
#include "settings/SettingsSideMenuView.h"

#include "core/Analytics.h"
#include "core/Localization.h"
#include "design/controls/FocusRing.h"
#include "design/drawing/VectorImage.h"
#include "design/tokens/ColorScheme.h"
#include "design/tokens/NamedColor.h"
#include "design/tokens/TextStyling.h"
#include "platform/PressKeys.h"
#include "platform/popover/PopupKeyboard.h"
#include "settings/SettingsViewModel.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace kavri {

namespace {

// Shared by the list's entries and the quit entry, which keeps the two aligned.
constexpr QSize entrySize{144, 32};
constexpr QSize iconSize{24, 24};
// Between two rows of the column.
constexpr int rowGap = 3;
constexpr int headerLeading = 20;
constexpr int headerPadding = 16;
// Holds an entry's raw element name. Headers leave it unset, and that is how the delegate tells
// the two apart.
constexpr int elementRole = Qt::UserRole;

// The `focus` page gives `settings_focus`; no element stands for the quit entry and gives
// `settings_quit`.
QString iconName(const std::optional<SettingsElement>& element) {
    return QStringLiteral("settings_%1").arg(element ? toRaw(*element) : QStringLiteral("quit"));
}

// An entry's icon on its 24-point tile: tinted in the link colour, or drawn out of a filled
// tile when the entry is the shown page's.
QPixmap iconTile(const std::optional<SettingsElement>& element, bool marked, const QWidget* widget) {
    const qreal scale = widget->devicePixelRatioF();
    const QColor tint =
        namedColor(marked ? NamedColor::backgroundSecondary : NamedColor::brandPrimaryPurple, widget);
    const QImage glyph = tintedImage(iconName(element), QSizeF(16, 16), scale, tint);
    // Sized in device pixels: 48 x 48 at a ratio of 2, while the drawing below stays in 24 x 24
    // coordinates.
    QPixmap tile(iconSize * scale);
    tile.setDevicePixelRatio(scale);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    if (marked) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(namedColor(NamedColor::brandPrimaryPurple, widget));
        painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(iconSize)), 4, 4);
    }
    // The 16-point glyph sits in the middle of the tile: 4 + 16 + 4 = 24. Without an image the
    // tile is left as it is.
    if (!glyph.isNull())
        painter.drawImage(QRectF(4, 4, 16, 16), glyph);
    return tile;
}

void fillRow(QPainter& painter, const QRectF& row, const QWidget* widget) {
    // The delegate goes on drawing with the same painter, so its pen, brush and hints are put back
    // afterwards.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(namedColor(NamedColor::backgroundTertiary, widget));
    painter.drawRoundedRect(row, 4, 4);
    painter.restore();
}

// Draws the headers and entries of the side menu as they were laid out one under another: a
// header's title 20 points in with 16 points above and below, an entry's row centred in the
// column, each row followed by the column's gap.
class SideMenuDelegate final : public QStyledItemDelegate {
public:
    explicit SideMenuDelegate(SettingsSideMenuList* list)
        : QStyledItemDelegate(list)
        , list_(list)
        , headline_(Typography::headline().font())
        , caption_(Typography::caption().font()) {}

    // The gap is part of each row's height, so an entry takes 32 + 3 = 35 and a header 16 + title
    // + 16 + 3. `entryRectIn` leaves the gap out again when an entry is drawn.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        if (isHeader(index))
            return {SettingsSideMenuView::width, headerPadding + titleHeight(index) + headerPadding + rowGap};
        return {SettingsSideMenuView::width, entrySize.height() + rowGap};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QString text = index.data(Qt::DisplayRole).toString();
        painter->save();
        if (isHeader(index)) {
            painter->setFont(headline_);
            painter->setPen(namedColor(NamedColor::textSecondary, list_));
            const QRect line(option.rect.left() + headerLeading, option.rect.top() + headerPadding,
                             option.rect.width() - headerLeading, titleHeight(index));
            painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter, text);
            painter->restore();
            return;
        }
        const auto element = fromRaw<SettingsElement>(index.data(elementRole).toString());
        // In single selection the current entry is also the selected one, and `refreshSelection`
        // keeps it on the shown page.
        const bool marked = option.state & QStyle::State_Selected;
        const QRect row = SettingsSideMenuList::entryRectIn(option.rect);
        if (marked || (option.state & QStyle::State_MouseOver))
            fillRow(*painter, row, list_);
        // The icon is centred in height: (32 - 24) / 2 = 4 below the row's top.
        painter->drawPixmap(row.left() + 4, row.top() + (row.height() - iconSize.height()) / 2,
                            iconTile(element, marked, list_));
        painter->setFont(caption_);
        painter->setPen(
            namedColor(marked ? NamedColor::brandPrimaryPurple : NamedColor::textSecondary, list_));
        // The text starts 32 points into the row: 4 before the icon, 24 for it and 4 after it.
        const int textLeft = 4 + iconSize.width() + 4;
        painter->drawText(row.adjusted(textLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        painter->restore();
    }

private:
    static bool isHeader(const QModelIndex& index) { return !index.data(elementRole).isValid(); }
    // A header's title as high as a label sets it.
    int titleHeight(const QModelIndex& index) const {
        // The height of 2000 is only room to measure in; the result is the height the text itself
        // needs.
        return QFontMetrics(headline_)
            .boundingRect(QRect(0, 0, SettingsSideMenuView::width, 2000), Qt::AlignLeft,
                          index.data(Qt::DisplayRole).toString())
            .height();
    }

    SettingsSideMenuList* list_;
    QFont headline_;
    QFont caption_;
};

} // namespace

SettingsSideMenuList::SettingsSideMenuList(QWidget* parent)
    : QListWidget(parent) {
    setObjectName(QStringLiteral("sideMenuList"));
    // Has to be set before the height is added up below, because `sizeHintForRow` asks the
    // delegate.
    setItemDelegate(new SideMenuDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(false);
    setMouseTracking(true);
    // With hover on, the viewport gets the hover events that `viewportEvent` reads for the cursor
    // and the base class for the highlighted row.
    viewport()->setAttribute(Qt::WA_Hover);
    // The column's background shows through.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // A click does not take the keyboard from the page; Tab reaches the list.
    setFocusPolicy(Qt::TabFocus);
    // Nothing is typed into it: a letter finds an entry.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    FocusRing::install();
    // The list draws the ring itself in `paintEvent`, around the current entry and not around the
    // whole list.
    FocusRing::leaveToControl(this);

    const auto header = [this](const QString& key) {
        auto* row = new QListWidgetItem(localized(key), this);
        // With no flags a header can be neither selected nor reached by the arrows, and
        // `moveCursor` and `viewportEvent` pass over it by the same test.
        row->setFlags(Qt::NoItemFlags);
    };
    header(QStringLiteral("settings_sidemenu_kavri_title"));
    for (SettingsElement element : allCases<SettingsElement>()) {
        if (element == SettingsElement::calendar)
            header(QStringLiteral("settings_sidemenu_integrations_title"));
        auto* entry = new QListWidgetItem(settingsTitle(element), this);
        // `element` reads this back to find the page of an entry, so the shown title never has to
        // be parsed.
        entry->setData(elementRole, toRaw(element));
        entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    // As high as its rows: it never scrolls.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    int height = 0;
    // Runs once all rows are in. The ten entries add 10 x 35 = 350, and the two headers come on
    // top; a row added later would need the sum made again.
    for (int row = 0; row < count(); ++row)
        height += sizeHintForRow(row);
    setFixedSize(SettingsSideMenuView::width, height);

    // The ring goes with the current entry and with the window's keyboard state.
    connect(this, &QListWidget::currentRowChanged, viewport(), qOverload<>(&QWidget::update));
    connect(PopupKeyboard::instance(), &PopupKeyboard::ringMayHaveMoved, viewport(),
            qOverload<>(&QWidget::update));
    connect(qApp, &QApplication::focusChanged, viewport(), qOverload<>(&QWidget::update));
}

QListWidgetItem* SettingsSideMenuList::item(SettingsElement element) const {
    // The title only narrows the search. The stored element decides, so a header or another entry
    // with the same text is not taken for the page.
    const auto found = findItems(settingsTitle(element), Qt::MatchExactly);
    for (auto* candidate : found)
        if (this->element(candidate) == element)
            return candidate;
    return nullptr;
}

// Gives no element for a null item and for a header, so callers need just one test before they
// emit.
std::optional<SettingsElement> SettingsSideMenuList::element(const QListWidgetItem* item) const {
    if (!item)
        return std::nullopt;
    return fromRaw<SettingsElement>(item->data(elementRole).toString());
}

// Centres the entry in its row and leaves out the gap below it. In a row 184 wide starting at 0,
// the entry runs from 20 for 144 points. Painting and the focus ring both use this, so they cover
// the same area.
QRect SettingsSideMenuList::entryRectIn(const QRect& itemRect) {
    return {itemRect.left() + (itemRect.width() - entrySize.width()) / 2, itemRect.top(), entrySize.width(),
            entrySize.height()};
}

QRect SettingsSideMenuList::entryRect(const QListWidgetItem* item) const {
    return entryRectIn(visualItemRect(item));
}

QModelIndex SettingsSideMenuList::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // Home and End go to the first and last entry, past the headers, as the arrows do.
    if (action != MoveHome && action != MoveEnd)
        return QListWidget::moveCursor(action, modifiers);
    const bool home = action == MoveHome;
    // Home searches down from the first row and End up from the last, each stopping at the first
    // enabled row. Row 0 is a header, so Home lands on row 1.
    for (int row = home ? 0 : count() - 1; row >= 0 && row < count(); row += home ? 1 : -1)
        if (item(row)->flags() & Qt::ItemIsEnabled)
            return indexFromItem(item(row));
    return currentIndex();
}

void SettingsSideMenuList::keyPressEvent(QKeyEvent* event) {
    // With a modifier a key is not the list's (Ctrl+Space would take the selection away).
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (pressesControl(*event, {.withModifiers = false})) {
        // A repeat from a held key is swallowed without a signal, so holding the key presses the
        // entry once.
        if (const auto shown = element(currentItem()); shown && !event->isAutoRepeat())
            Q_EMIT entryPressed(*shown);
        return;
    }
    // The base class does the moving, by arrows or by a typed letter, and comparing rows shows
    // whether it did. At the end of the list the row stays and nothing is emitted.
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    if (currentRow() == before)
        return;
    PopupKeyboard::keyboardMoved(window());
    if (const auto now = element(currentItem()))
        Q_EMIT walked(*now);
}

// A tap: the entry under the pointer when the button went down and up again. The current entry
// stays the shown page's meanwhile.
void SettingsSideMenuList::mousePressEvent(QMouseEvent* event) {
    // The base class is not called, as it would make the pressed row current before the page has
    // changed. Any other button clears the remembered row.
    pressed_ = event->button() == Qt::LeftButton ? indexAt(event->position().toPoint()) : QModelIndex();
}

void SettingsSideMenuList::mouseMoveEvent(QMouseEvent*) {
    // Dragging over the entries selects none of them.
}

void SettingsSideMenuList::mouseReleaseEvent(QMouseEvent* event) {
    const QModelIndex pressed = pressed_;
    // Cleared on every release, even one that does not count, so an old press cannot pair up with
    // a later release.
    pressed_ = QModelIndex();
    if (event->button() != Qt::LeftButton || !pressed.isValid() ||
        indexAt(event->position().toPoint()) != pressed)
        return;
    // A tap on a header ends here, because a header has no element.
    if (const auto tapped = element(itemFromIndex(pressed)))
        Q_EMIT entryPressed(*tapped);
}

void SettingsSideMenuList::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is a press like the first.
    mousePressEvent(event);
}

void SettingsSideMenuList::paintEvent(QPaintEvent* event) {
    QListWidget::paintEvent(event);
    // Drawn over all entries, so the next one's background does not cover its lower edge.
    if (!PopupKeyboard::showsRing(this) || !currentItem())
        return;
    QPainter painter(viewport());
    // The entry's rectangle is in viewport coordinates, which is why the painter is opened on the
    // viewport and not on the list.
    FocusRing::drawAround(painter, entryRect(currentItem()), this);
}

bool SettingsSideMenuList::viewportEvent(QEvent* event) {
    // The hand over the entries only, as over any button.
    if (event->type() == QEvent::HoverMove || event->type() == QEvent::HoverEnter) {
        const auto* hover = static_cast<QHoverEvent*>(event);
        const QModelIndex under = indexAt(hover->position().toPoint());
        viewport()->setCursor(under.isValid() && (under.flags() & Qt::ItemIsEnabled) ? Qt::PointingHandCursor
                                                                                     : Qt::ArrowCursor);
    }
    // The base class still needs the event: it tracks the row under the pointer, which the
    // delegate sees as `State_MouseOver`.
    return QListWidget::viewportEvent(event);
}

SettingsSideMenuView::SettingsSideMenuView(SettingsViewModel& selection, SettingsSideMenuViewModel viewModel,
                                           QWidget* parent)
    : QWidget(parent)
    , selection_(selection)
    , viewModel_(std::move(viewModel)) {
    setFixedWidth(width);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(rowGap);
    list_ = new SettingsSideMenuList(this);
    layout->addWidget(list_);
    // Takes up the spare height and so keeps the quit entry at the bottom.
    layout->addStretch(1);
    quit_ = new SettingsQuitEntry(this);
    layout->addWidget(quit_, 0, Qt::AlignHCenter);

    connect(list_, &SettingsSideMenuList::entryPressed, this, &SettingsSideMenuView::selectElement);
    connect(list_, &SettingsSideMenuList::walked, this, [this](SettingsElement element) {
        // Sent before the page changes, so a listener knows by then that the change comes from
        // walking with the keys.
        Q_EMIT walking();
        selectElement(element);
    });
    connect(quit_, &SettingsQuitEntry::clicked, this, [this] { quit(); });
    // `selection_` is held by reference, so the model has to outlive this view.
    connect(&selection_, &SettingsViewModel::selectedIndexChanged, this, [this] { refreshSelection(); });
    // The signal reports only later changes; the page already chosen has to be marked here.
    refreshSelection();
}

// Every way of choosing in this menu passes through here and is logged, also when the page is
// already the shown one.
void SettingsSideMenuView::selectElement(SettingsElement element) {
    selection_.setSelectedIndex(element);
    logAnalyticsEvent(QStringLiteral("sideMenuItemClicked"), {{QStringLiteral("newValue"), toRaw(element)}});
}

void SettingsSideMenuView::stepSelection(int step) {
    const auto elements = allCases<SettingsElement>();
    const int count = int(elements.size());
    const int at =
        int(std::find(elements.begin(), elements.end(), selection_.selectedIndex()) - elements.begin());
    // Wraps at both ends. `%` keeps the sign in C++, so the count is added before the second one:
    // from 0 with step -1, (-1 + 10) % 10 = 9, the last page; from 9 with step 1, 10 % 10 = 0, the
    // first.
    selectElement(elements[std::size_t(((at + step) % count + count) % count)]);
}

void SettingsSideMenuView::refreshSelection() {
    // The list's current entry, and with it the keyboard where the list holds it, follows the
    // shown page however it was chosen.
    list_->setCurrentItem(list_->item(selection_.selectedIndex()));
}

SettingsQuitEntry::SettingsQuitEntry(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("quit"));
    setFixedSize(entrySize);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    FocusRing::install();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 0, 0);
    layout->setSpacing(8);
    icon_ = new QLabel(this);
    icon_->setTextFormat(Qt::PlainText);
    icon_->setFixedSize(iconSize);
    layout->addWidget(icon_);
    title_ = new QLabel(localized(QStringLiteral("settings_sidemenu_quit_title")), this);
    title_->setTextFormat(Qt::PlainText);
    layout->addWidget(title_);
    layout->addStretch(1);
    refreshLook();
}

// The icon's colours are baked into its pixmap, so a new colour scheme needs a new pixmap. The
// hover fill looks its colour up at each paint and needs only the repaint.
void SettingsQuitEntry::refreshLook() {
    styleText(title_, Typography::caption(), NamedColor::textSecondary);
    icon_->setPixmap(iconTile(std::nullopt, false, this));
    update();
}

void SettingsQuitEntry::paintEvent(QPaintEvent*) {
    if (!hovered_)
        return;
    QPainter painter(this);
    fillRow(painter, QRectF(rect()), this);
}

void SettingsQuitEntry::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void SettingsQuitEntry::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QWidget::leaveEvent(event);
}

void SettingsQuitEntry::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go outside the entry calls the click off.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void SettingsQuitEntry::keyPressEvent(QKeyEvent* event) {
    if (!pressesControl(*event, {.withModifiers = false})) {
        QWidget::keyPressEvent(event);
        return;
    }
    // As in the list, a held key counts once and its repeats are swallowed.
    if (!event->isAutoRepeat())
        Q_EMIT clicked();
}

bool SettingsQuitEntry::event(QEvent* event) {
    // The base class gets the event in either case, so its own handling is kept.
    if (event->type() == colorSchemeChangeEventType())
        refreshLook();
    return QWidget::event(event);
}

} // namespace kavri
