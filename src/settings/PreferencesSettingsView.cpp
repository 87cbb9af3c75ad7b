/*
 * Builds the preferences page, from start-up and theme to updates and log-out, and wires its
 * controls to the view model. Switch clicks go to the model's setters, and the model's change
 * signals set the switches in return. The theme tiles follow the stored appearance scheme: a click
 * asks the model for a theme, and the Preferences subscription made at the end of the constructor
 * passes the stored scheme to refreshTiles(). A tile paints nothing itself; its picture and label
 * are child widgets.
 */
#include "settings/PreferencesSettingsView.h"

#include "core/Analytics.h"
#include "core/Localization.h"
#include "core/PreferenceKeys.h"
#include "core/routing/AppUpdateHandling.h"
#include "design/buttons/StyledButton.h"
#include "design/controls/ColoredToggle.h"
#include "design/controls/FocusRing.h"
#include "design/drawing/VectorImage.h"
#include "design/tokens/TextStyling.h"
#include "settings/PreferencesSettingsViewModel.h"
#include "settings/SettingsPageParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kavri {

namespace {

// Used when the log-out buttons are made and again whenever they are enabled or disabled; the two
// must agree for the buttons to keep their padding.
const QMargins signOutPadding(0, 12, 0, 12);
// Both the size of the widget and the basis of the diagonal in paintEvent().
constexpr QSize themePicture{84, 48};

// Adds a titled box to `page` and returns the layout inside the box, where the caller puts the
// section's rows.
QVBoxLayout* section(QVBoxLayout* page, const QString& titleKey, QWidget* owner) {
    auto* box = new QWidget(owner);
    auto* layout = pageColumn(box, 12);
    layout->addWidget(sectionTitle(titleKey, box));
    page->addWidget(box);
    return layout;
}

// Light, dark, or both halves split on the diagonal for the system tile.
class ThemePicture final : public QWidget {
public:
    ThemePicture(AppearanceScheme scheme, QWidget* parent)
        : QWidget(parent)
        , scheme_(scheme) {
        setFixedSize(themePicture);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const VectorImage light(QStringLiteral("lightTheme"));
        const VectorImage dark(QStringLiteral("darkTheme"));
        const QRectF area(rect());
        // For the system tile the dark picture fills the whole area first, and the light one then
        // covers half of it. The clip must therefore be set between the two.
        if (scheme_ == AppearanceScheme::dark || scheme_ == AppearanceScheme::system)
            dark.render(painter, area);
        if (scheme_ == AppearanceScheme::system) {
            // The triangle (0,0), (0,48), (84,0) cuts from the lower left to the upper right
            // corner: the point (10,10) lies inside and shows light, (80,40) lies outside and
            // stays dark.
            QPainterPath upperLeft;
            upperLeft.moveTo(0, 0);
            upperLeft.lineTo(0, themePicture.height());
            upperLeft.lineTo(themePicture.width(), 0);
            upperLeft.closeSubpath();
            painter.setClipPath(upperLeft);
        }
        // A light tile gets here with no clip set, so its picture fills the area.
        if (scheme_ != AppearanceScheme::dark)
            light.render(painter, area);
    }

private:
    AppearanceScheme scheme_;
};

// The raw value completes the key: a raw "dark" gives a key that ends in "theme_dark".
QString themeKey(AppearanceScheme scheme) {
    return QStringLiteral("settings_menubar_preferences_theme_%1").arg(toRaw(scheme));
}

} // namespace

// A label that can paint a rounded background behind its text. `highlighted` is a plain field, so
// whoever changes it must also call update().
class TileLabel final : public QLabel {
public:
    using QLabel::QLabel;
    bool highlighted = false;

protected:
    void paintEvent(QPaintEvent* event) override {
        // The block ends the painter's life before QLabel::paintEvent() opens its own; Qt allows
        // only one active painter on a widget at a time. Painting first also keeps the background
        // behind the text.
        if (highlighted) {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(namedColor(NamedColor::backgroundTertiary, this));
            painter.drawRoundedRect(QRectF(rect()), 4, 4);
        }
        QLabel::paintEvent(event);
    }
};

ThemeTile::ThemeTile(AppearanceScheme scheme, QWidget* parent)
    : QAbstractButton(parent)
    , scheme_(scheme) {
    setObjectName(toRaw(scheme));
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(localized(themeKey(scheme)));
    // The stored choice checks a tile (setSelected): a click only asks for it.
    setCheckable(true);
    // The tiles share the page as their parent, so Qt treats them as one group in which checking
    // one unchecks the others.
    setAutoExclusive(true);
    setFocusPolicy(Qt::TabFocus);
    FocusRing::install();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ThemePicture(scheme, this), 0, Qt::AlignHCenter);
    label_ = new TileLabel(localized(themeKey(scheme)), this);
    styleText(label_, Typography::body(), NamedColor::textTertiary);
    // The highlight fills the label's whole rectangle, so these margins are the space it shows
    // around the text.
    label_->setContentsMargins(10, 3, 10, 3);
    // A button's children would take its text role; the label keeps its own colour.
    label_->setForegroundRole(QPalette::WindowText);
    layout->addWidget(label_, 0, Qt::AlignHCenter);
}

// Keeps the checked state, the highlight and the Tab stop in agreement; change the selection
// through here, not through setChecked() alone.
void ThemeTile::setSelected(bool selected) {
    setChecked(selected);
    label_->highlighted = selected;
    label_->update();
    // As in Qt's radio groups, Tab stops at the chosen tile only.
    setFocusPolicy(selected ? Qt::TabFocus : Qt::NoFocus);
}

// Taken from the layout of picture and label, so a longer translation makes the tile wider. Both
// size methods rely on the layout set in the constructor.
QSize ThemeTile::sizeHint() const {
    return layout()->totalSizeHint();
}

QSize ThemeTile::minimumSizeHint() const {
    return layout()->totalMinimumSize();
}

// QAbstractButton leaves paintEvent() pure virtual, so it has to be defined even when there is
// nothing to draw.
void ThemeTile::paintEvent(QPaintEvent*) {
    // The picture and the label draw themselves.
}

// The view model must not be null: its values are read while the page is built. The page owns it.
PreferencesSettingsView::PreferencesSettingsView(std::unique_ptr<PreferencesSettingsViewModel> viewModel,
                                                 QWidget* parent)
    : QWidget(parent)
    , viewModel_(std::move(viewModel)) {
    auto* model = viewModel_.get();
    auto* page = pageColumn(this, 16);

    auto* startUp =
        section(page, QStringLiteral("settings_menubar_preferences_start_up_section_title"), this);
    auto wake = switchRow(QStringLiteral("settings_menubar_preferences_open_kavri_at_wake_up"),
                          model->openWhenComputerWakesUp(), this);
    startUp->addWidget(wake.row);
    // Wired both ways: the click goes to the setter, and the model's signal sets the toggle, so a
    // value changed by the model itself shows here too. The taskbar and automatic update switches
    // follow the same pattern.
    connect(wake.toggle, &ColoredToggle::clicked, model,
            &PreferencesSettingsViewModel::setOpenWhenComputerWakesUp);
    connect(model, &PreferencesSettingsViewModel::openWhenComputerWakesUpChanged, wake.toggle,
            &ColoredToggle::setChecked);
    page->addWidget(divider(this));

    auto* taskbar = section(page, QStringLiteral("settings_menubar_preferences_dock_section_title"), this);
    auto shown = switchRow(QStringLiteral("settings_menubar_preferences_kavri_in_dock"),
                           model->showKavriInDock(), this);
    taskbar->addWidget(shown.row);
    connect(shown.toggle, &ColoredToggle::clicked, model, &PreferencesSettingsViewModel::setShowKavriInDock);
    connect(model, &PreferencesSettingsViewModel::showKavriInDockChanged, shown.toggle,
            &ColoredToggle::setChecked);
    page->addWidget(divider(this));

    auto* hours = section(page, QStringLiteral("settings_menubar_preferences_working_hours_title"), this);
    auto* link = textButton(QStringLiteral("settings_menubar_preferences_working_hours_web_link"), {}, this);
    hours->addWidget(link, 0, Qt::AlignLeft);
    connect(link, &StyledButton::clicked, model, &PreferencesSettingsViewModel::openWorkingHoursOnWeb);
    page->addWidget(divider(this));

    auto* theme = section(page, QStringLiteral("settings_menubar_preferences_set_theme_to"), this);
    auto* tiles = new QHBoxLayout;
    // One tile for each scheme, in the order of allCases. `scheme` is captured by value, as the
    // loop variable is gone when a click comes; tiles_ keeps the tile for refreshTiles().
    for (AppearanceScheme scheme : allCases<AppearanceScheme>()) {
        auto* tile = new ThemeTile(scheme, this);
        connect(tile, &ThemeTile::clicked, model, [model, scheme] { model->selectTheme(scheme); });
        tiles->addWidget(tile);
        tiles_[scheme] = tile;
    }
    tiles->addStretch(1);
    theme->addLayout(tiles);
    page->addWidget(divider(this));

    auto* updates = section(page, QStringLiteral("settings_menubar_preferences_updates"), this);
    auto* versionRow = new QHBoxLayout;
    auto* version = bodyText(QString(), this);
    version->setObjectName(QStringLiteral("version"));
    // Room for two lines of text and 2 pixels more: with a line spacing of 17 the limit is 36.
    version->setMaximumHeight(version->fontMetrics().lineSpacing() * 2 + 2);
    // Serves both the first text and later changes. It captures only the label, which is also the
    // connection's context, so it cannot run after the label is destroyed.
    const auto showVersion = [version](const QString& value) {
        version->setText(localizedWithArgument(
            QStringLiteral("settings_menubar_preferences_you_are_currently_using"), value));
    };
    showVersion(model->appVersion());
    connect(model, &PreferencesSettingsViewModel::appVersionChanged, version, showVersion);
    versionRow->addWidget(version, 1);
    auto* check = outlinedButton(QStringLiteral("settings_menubar_preferences_check_for_updates"), this);
    connect(check, &StyledButton::clicked, model, [model] {
        logAnalyticsEvent(QStringLiteral("checkForUpdatesClicked"));
        model->updateHandler().checkForUpdates();
    });
    versionRow->addWidget(check);
    updates->addLayout(versionRow);
    auto automatic = switchRow(QStringLiteral("settings_menubar_preferences_automatically_update"),
                               model->automaticallyUpdate(), this);
    updates->addWidget(automatic.row);
    connect(automatic.toggle, &ColoredToggle::clicked, model,
            &PreferencesSettingsViewModel::setAutomaticallyUpdate);
    connect(model, &PreferencesSettingsViewModel::automaticallyUpdateChanged, automatic.toggle,
            &ColoredToggle::setChecked);

    page->addStretch(1);
    auto* signOut = new QHBoxLayout;
    auto* logout = textButton(QStringLiteral("settings_menubar_preferences_logout"), signOutPadding, this);
    auto* logoutAll = textButton(QStringLiteral("settings_menubar_preferences_logout_from_all_sessions"),
                                 signOutPadding, this);
    connect(logout, &StyledButton::clicked, model, [model] {
        logAnalyticsEvent(QStringLiteral("logoutClicked"));
        model->logout();
    });
    connect(logoutAll, &StyledButton::clicked, model, [model] {
        logAnalyticsEvent(QStringLiteral("logoutAllClicked"));
        model->logoutFromAllSessions();
    });
    // Both buttons go together: while a request is in progress, neither kind of log-out can be
    // started from here.
    const auto refreshSignOut = [logout, logoutAll](bool inProgress) {
        setTextButtonDisabled(logout, inProgress, signOutPadding);
        setTextButtonDisabled(logoutAll, inProgress, signOutPadding);
    };
    connect(model, &PreferencesSettingsViewModel::requestInProgressChanged, this, refreshSignOut);
    signOut->addWidget(logout);
    signOut->addStretch(1);
    signOut->addWidget(logoutAll);
    page->addLayout(signOut);

    // The only caller of refreshTiles(), so the first selection comes from here as well. It stands
    // after the loop that fills tiles_, so that a scheme delivered on subscribing finds the tiles
    // in place.
    appearanceScheme_ = Preferences::publisher(PreferenceKeys::selectedAppearanceScheme)
                            .sink([this](const AppearanceScheme& scheme) { refreshTiles(scheme); });
}

PreferencesSettingsView::~PreferencesSettingsView() = default;

// The order of the tiles does not matter. Qt refuses to uncheck the checked button of an exclusive
// group, so the old tile may stay checked for a moment; checking the new one then unchecks it.
void PreferencesSettingsView::refreshTiles(AppearanceScheme selected) {
    for (auto& [scheme, tile] : tiles_)
        tile->setSelected(scheme == selected);
}

} // namespace kavri
