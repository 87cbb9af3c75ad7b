#include "settings/SettingsSideMenuView.h"

#include "core/Analytics.h"
#include "core/Localization.h"
#include "design/drawing/VectorImage.h"
#include "design/tokens/ColorScheme.h"
#include "design/tokens/NamedColor.h"
#include "design/tokens/TextStyling.h"
#include "settings/SettingsViewModel.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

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

void SettingsSideMenuView::refreshSelection() {
    for (auto* entry : items_)
        entry->setSelected(entry->element() == selection_.selectedIndex());
}

SettingsSideMenuItem::SettingsSideMenuItem(std::optional<SettingsElement> element, QWidget* parent)
    : QWidget(parent)
    , element_(element) {
    setFixedSize(itemSize);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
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

bool SettingsSideMenuItem::event(QEvent* event) {
    if (event->type() == colorSchemeChangeEventType())
        refreshLook();
    return QWidget::event(event);
}

} // namespace kavri
