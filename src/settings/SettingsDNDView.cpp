/*
 * Shows the do-not-disturb settings for one feature or for both, in one of two forms. When the
 * model reports the shortcut as installed, the check boxes are visible; otherwise a description
 * with links takes their place. Both forms are built once in the constructor, and refresh()
 * switches between them on the model's changed() signal. Returning to the window makes the model
 * check the installation again.
 */
#include "settings/SettingsDNDView.h"

#include "core/Localization.h"
#include "core/WebAddresses.h"
#include "design/buttons/StyledButton.h"
#include "design/controls/CheckBox.h"
#include "design/controls/ControlActiveStateObserver.h"
#include "design/drawing/VectorImage.h"
#include "design/tokens/TextStyling.h"
#include "settings/SettingsDNDViewModel.h"
#include "settings/SettingsPageParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kavri {

namespace {

// The combined case has a fixed key naming both features; a single feature's key is put together
// from its raw name, so a new feature needs a matching localized text.
QString descriptionKey(DNDFeatureType feature) {
    if (feature == DNDFeatureType::all)
        return QStringLiteral("settings_focus_meeting_dnd_section_description");
    return QStringLiteral("settings_") + toRaw(feature) + QStringLiteral("_dnd_section_description");
}

} // namespace

SettingsDNDView::SettingsDNDView(std::shared_ptr<SettingsDNDViewModel> viewModel, DNDFeatureType feature,
                                 QWidget* parent)
    : QWidget(parent)
    , viewModel_(std::move(viewModel))
    , feature_(feature) {
    auto* model = viewModel_.get();
    auto* column = pageColumn(this, 8);
    column->addWidget(sectionTitle(QStringLiteral("settings_dnd_section_title"), this));

    // The key serves as both the label's localization key and the object name. The initial
    // selection is set before the callers connect the signal, so it is not sent to the model as a
    // user's change.
    const auto box = [this, column](const char* key, bool selected) {
        auto* check = new CheckBox(NamedColor::brandGreen, localized(QString::fromLatin1(key)), this);
        check->setObjectName(QString::fromLatin1(key));
        check->setSelected(selected);
        column->addWidget(check);
        return check;
    };
    // The two conditions exclude the opposite feature rather than name their own, so that "all"
    // passes both and gets two boxes, while focus or meeting gets one.
    if (feature != DNDFeatureType::meeting) {
        focusBox_ = box("settings_focus_dnd_section_enabled", model->focusDNDShortcutEnabled());
        connect(focusBox_, &CheckBox::selectedChanged, model,
                &SettingsDNDViewModel::setFocusDNDShortcutEnabled);
    }
    if (feature != DNDFeatureType::focus) {
        meetingBox_ = box("settings_meeting_dnd_section_enabled", model->meetingDNDShortcutEnabled());
        connect(meetingBox_, &CheckBox::selectedChanged, model,
                &SettingsDNDViewModel::setMeetingDNDShortcutEnabled);
    }

    // A container of its own, so one visibility call hides or shows the description and links
    // together.
    notInstalled_ = new QWidget(this);
    auto* notInstalled = pageColumn(notInstalled_, 8);
    description_ = new QLabel(localized(descriptionKey(feature)), notInstalled_);
    styleText(description_, Typography::caption(), NamedColor::textSecondary);
    description_->setWordWrap(true);
    // Reserves the height, so a short description does not pull the links up.
    description_->setMinimumHeight(64);
    description_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    notInstalled->addWidget(description_);
    auto* links = new QHBoxLayout;
    links->setContentsMargins(0, 0, 0, 0);
    links->setSpacing(16);
    checkAgain_ = textButton(QStringLiteral("settings_dnd_install_shortcut"), {}, notInstalled_);
    checkAgain_->setIcon(vectorIcon(QStringLiteral("refresh")));
    help_ = textButton(QStringLiteral("settings_dnd_help_page"), {}, notInstalled_);
    links->addWidget(checkAgain_);
    links->addWidget(help_);
    // A build without a help centre has no page to show.
    help_->setVisible(!helpCenterURL().isEmpty());
    links->addStretch(1);
    notInstalled->addLayout(links);
    column->addWidget(notInstalled_);
    connect(checkAgain_, &StyledButton::clicked, model, &SettingsDNDViewModel::installShortcut);
    connect(help_, &StyledButton::clicked, model, &SettingsDNDViewModel::openHelp);

    connect(model, &SettingsDNDViewModel::changed, this, &SettingsDNDView::refresh);
    // The user may have switched the desktop meanwhile (installed or started its notification
    // server): look again when they come back.
    observeWindowReturns(this, [model] { model->checkShortcutInstalled(); });
    // Picks the form to show at the start, before the first changed() signal.
    refresh();
}

SettingsDNDView::~SettingsDNDView() = default;

void SettingsDNDView::refresh() {
    const bool installed = viewModel_->totalDNDShortcutState().installed;
    // A page for a single feature has just one of the boxes, hence the tests.
    if (focusBox_) {
        focusBox_->setVisible(installed);
        // Read again from the model, so the box follows a value changed outside this view.
        focusBox_->setSelected(viewModel_->focusDNDShortcutEnabled());
    }
    if (meetingBox_) {
        meetingBox_->setVisible(installed);
        meetingBox_->setSelected(viewModel_->meetingDNDShortcutEnabled());
    }
    // The exact opposite of the boxes' visibility, so the two forms are not shown together.
    notInstalled_->setVisible(!installed);
}

} // namespace kavri
