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

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace kavri {

namespace {

constexpr QSize itemSize{144, 32};
constexpr QSize iconSize{24, 24};

QWidget* header(const QString& key, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(20, 16, 0, 16);
    auto* label = new QLabel(localized(key), row);
    styleText(label, Typography::headline(), NamedColor::textSecondary);
    layout->addWidget(label);
    layout->addStretch(1);
    return row;
}

QString iconName(const std::optional<SettingsElement>& element) {
    return QStringLiteral("settings_%1").arg(element ? toRaw(*element) : QStringLiteral("quit"));
}

} // namespace

SettingsSideMenuView::SettingsSideMenuView(SettingsViewModel& selection, SettingsSideMenuViewModel viewModel,
                                           QWidget* parent)
    : QWidget(parent)
    , selection_(selection)
    , viewModel_(std::move(viewModel)) {
    setFixedWidth(width);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(3);
    layout->addWidget(header(QStringLiteral("settings_sidemenu_kavri_title"), this));
    for (SettingsElement element : allCases<SettingsElement>()) {
        if (element == SettingsElement::calendar)
            layout->addWidget(header(QStringLiteral("settings_sidemenu_integrations_title"), this));
        auto* entry = new SettingsSideMenuItem(element, this);
        connect(entry, &SettingsSideMenuItem::clicked, this, [this, element] { selectElement(element); });
        layout->addWidget(entry, 0, Qt::AlignHCenter);
        items_.push_back(entry);
    }
    layout->addStretch(1);
    auto* quitEntry = new SettingsSideMenuItem(std::nullopt, this);
    quitEntry->setObjectName(QStringLiteral("quit"));
    connect(quitEntry, &SettingsSideMenuItem::clicked, this, [this] { quit(); });
    layout->addWidget(quitEntry, 0, Qt::AlignHCenter);

    connect(&selection_, &SettingsViewModel::selectedIndexChanged, this, [this] { refreshSelection(); });
    refreshSelection();
}

void SettingsSideMenuView::selectElement(SettingsElement element) {
    selection_.setSelectedIndex(element);
    logAnalyticsEvent(QStringLiteral("sideMenuItemClicked"), {{QStringLiteral("newValue"), toRaw(element)}});
}

SettingsSideMenuItem* SettingsSideMenuView::item(SettingsElement element) const {
    for (auto* entry : items_)
        if (entry->element() == element)
            return entry;
    return nullptr;
}

SettingsSideMenuItem* SettingsSideMenuView::selectedItem() const {
    return item(selection_.selectedIndex());
}

void SettingsSideMenuView::stepSelection(int step, bool wrap) {
    const auto elements = allCases<SettingsElement>();
    const int count = int(elements.size());
    const int at =
        int(std::find(elements.begin(), elements.end(), selection_.selectedIndex()) - elements.begin());
    const int to = wrap ? ((at + step) % count + count) % count : std::clamp(at + step, 0, count - 1);
    // At either end of the list the key does nothing.
    if (to != at)
        selectElement(elements[std::size_t(to)]);
}

void SettingsSideMenuView::keyPressEvent(QKeyEvent* event) {
    // The entries' keys, as a list's; the quit entry is no part of the list.
    auto* focused = qobject_cast<SettingsSideMenuItem*>(focusWidget());
    if (!focused || !focused->element() || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int all = int(items_.size());
    const int key = event->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Home || key == Qt::Key_End)
        PopupKeyboard::keyboardMoved(window());
    switch (key) {
    case Qt::Key_Up:
        stepSelection(-1, false);
        break;
    case Qt::Key_Down:
        stepSelection(1, false);
        break;
    case Qt::Key_Home:
        stepSelection(-all, false);
        break;
    case Qt::Key_End:
        stepSelection(all, false);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void SettingsSideMenuView::refreshSelection() {
    // The Tab stop goes with the selection, and the keyboard with it when an entry held it.
    const bool entryFocused =
        std::any_of(items_.begin(), items_.end(), [](auto* e) { return e->hasFocus(); });
    for (auto* entry : items_)
        entry->setSelected(entry->element() == selection_.selectedIndex());
    if (entryFocused)
        selectedItem()->setFocus(Qt::OtherFocusReason);
}

SettingsSideMenuItem::SettingsSideMenuItem(std::optional<SettingsElement> element, QWidget* parent)
    : QWidget(parent)
    , element_(element) {
    setFixedSize(itemSize);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // A click does not take the keyboard from the page; Tab reaches the quit entry and the
    // selected one (setSelected).
    setFocusPolicy(element ? Qt::NoFocus : Qt::TabFocus);
    FocusRing::install();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(element ? 4 : 8, 0, 0, 0);
    layout->setSpacing(element ? 4 : 8);
    icon_ = new QLabel(this);
    icon_->setFixedSize(iconSize);
    layout->addWidget(icon_);
    title_ = new QLabel(
        element ? settingsTitle(*element) : localized(QStringLiteral("settings_sidemenu_quit_title")), this);
    layout->addWidget(title_);
    layout->addStretch(1);
    refreshLook();
}

void SettingsSideMenuItem::setSelected(bool selected) {
    if (selected_ == selected)
        return;
    selected_ = selected;
    if (element_)
        setFocusPolicy(selected ? Qt::TabFocus : Qt::NoFocus);
    refreshLook();
}

void SettingsSideMenuItem::refreshLook() {
    const bool marked = selected_ && element_;
    styleText(title_, Typography::caption(),
              marked ? NamedColor::brandPrimaryPurple : NamedColor::textSecondary);
    const qreal scale = devicePixelRatioF();
    const QColor tint =
        namedColor(marked ? NamedColor::backgroundSecondary : NamedColor::brandPrimaryPurple, this);
    QImage glyph = tintedImage(iconName(element_), QSizeF(16, 16), scale, tint);
    QPixmap tile(iconSize * scale);
    tile.setDevicePixelRatio(scale);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    if (marked) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(namedColor(NamedColor::brandPrimaryPurple, this));
        painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(iconSize)), 4, 4);
    }
    if (!glyph.isNull())
        painter.drawImage(QRectF(4, 4, 16, 16), glyph);
    painter.end();
    icon_->setPixmap(tile);
    update();
}

void SettingsSideMenuItem::paintEvent(QPaintEvent*) {
    if (!(selected_ && element_) && !hovered_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(namedColor(NamedColor::backgroundTertiary, this));
    painter.drawRoundedRect(QRectF(rect()), 4, 4);
}

void SettingsSideMenuItem::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void SettingsSideMenuItem::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QWidget::leaveEvent(event);
}

void SettingsSideMenuItem::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void SettingsSideMenuItem::keyPressEvent(QKeyEvent* event) {
    if (!pressesControl(*event, {.withModifiers = false})) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (!event->isAutoRepeat())
        Q_EMIT clicked();
}

bool SettingsSideMenuItem::event(QEvent* event) {
    if (event->type() == colorSchemeChangeEventType())
        refreshLook();
    return QWidget::event(event);
}

} // namespace kavri
