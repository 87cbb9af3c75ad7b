/*
 * Builds the meeting page and ties its controls to the view model. User input goes to the model
 * through signals and dropdown bindings; the model answers with changed(), and refresh copies its
 * state back into the widgets. The view itself holds only which dropdown is open, and setShown
 * keeps that to one at a time. All widgets must exist before the first refresh, which therefore
 * ends the constructor.
 */
#include "settings/MeetingSettingsView.h"

#include "core/Localization.h"
#include "design/buttons/PrimaryButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "design/controls/CheckBox.h"
#include "design/controls/DropdownView.h"
#include "design/tokens/TextStyling.h"
#include "settings/MeetingSettingsViewModel.h"
#include "settings/SettingsPageParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kavri {

namespace {

// Hands the check box back through the reference, so the view can keep a pointer to it, while the
// row belongs to the parent.
QWidget* appRow(CheckBox*& box, const char* titleKey, const char* image, const char* name, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    box = new CheckBox(NamedColor::brandGreen, localized(QString::fromLatin1(titleKey)), row);
    // The title keeps one line: its measured width rounds down, so the box takes a little more.
    box->setMinimumWidth(box->sizeHint().width() + 4);
    layout->addWidget(box);
    layout->addWidget(imageLabel(QString::fromLatin1(image), {16, 16}, row));
    auto* label = new QLabel(QString::fromLatin1(name), row);
    styleText(label, Typography::body(), NamedColor::textSecondary);
    layout->addWidget(label);
    layout->addStretch(1);
    return row;
}

QLabel* label(const QString& key, QWidget* parent) {
    auto* text = new QLabel(localized(key), parent);
    styleText(text, Typography::body(), NamedColor::textSecondary);
    return text;
}

} // namespace

// The view model must not be null. The view owns it, so the raw pointer used for the connections
// stays valid as long as the view holds it. The section passed in is optional.
MeetingSettingsView::MeetingSettingsView(std::unique_ptr<MeetingSettingsViewModel> viewModel,
                                         QWidget* dndSection, QWidget* parent)
    : QWidget(parent)
    , viewModel_(std::move(viewModel)) {
    auto* model = viewModel_.get();
    auto* page = pageColumn(this, 16);

    // The index names one dropdown in both dropdowns_ and shown_. It is captured by value because
    // the binding is used long after this constructor has returned. Opening and closing go through
    // setShown, so that one dropdown can close the others.
    const auto dropdown = [this](int index, QStringList items,
                                 Binding<DropdownView::ItemSelection> selection) {
        auto* view = new DropdownView(QString(), std::nullopt, std::move(items), nullptr, nullptr,
                                      std::move(selection),
                                      Binding<bool>([this, index] { return shown_[index]; },
                                                    [this, index](const bool& v) { setShown(index, v); }),
                                      NamedColor::backgroundPrimary, this);
        view->setFixedWidth(dropDownWidth);
        dropdowns_[index] = view;
        return view;
    };
    // Both browser dropdowns offer this same list, in the model's order.
    QStringList browserNames;
    for (const auto& browser : model->allBrowsers())
        browserNames << browser.name;

    page->addWidget(sectionTitle(QStringLiteral("settings_meetings_meeting_link_section_title"), this));
    auto* browsers = new QHBoxLayout;
    const auto column = [this, browsers](const QString& key, DropdownView* view) {
        auto* box = new QVBoxLayout;
        box->addWidget(label(key, this));
        box->addWidget(view);
        browsers->addLayout(box);
    };
    column(QStringLiteral("settings_meetings_open_all_links_in"),
           dropdown(0, browserNames, model->defaultBrowserSelection()));
    browsers->addStretch(1);
    column(QStringLiteral("settings_meetings_open_google_links_in"),
           dropdown(1, browserNames, model->meetBrowserSelection()));
    page->addLayout(browsers);
    page->addWidget(divider(this));

    page->addWidget(appRow(zoom_, "settings_meetings_launch_zoom_links_in", "zoom_color", "Zoom", this));
    page->addWidget(
        appRow(teams_, "settings_meetings_launch_team_links_in", "ms_teams_color", "Microsoft Teams", this));
    // Set before the signals are connected, so the initial values are not sent back to the model
    // as if the user had chosen them.
    zoom_->setSelected(model->useAppForZoomLinks());
    teams_->setSelected(model->useAppForTeamsLinks());
    connect(zoom_, &CheckBox::selectedChanged, model, &MeetingSettingsViewModel::setUseAppForZoomLinks);
    connect(teams_, &CheckBox::selectedChanged, model, &MeetingSettingsViewModel::setUseAppForTeamsLinks);
    page->addWidget(divider(this));

    auto* service = new QHBoxLayout;
    service->addWidget(label(QStringLiteral("settings_meetings_create_ad_hoc_meetings_in"), this));
    // Each case name completes a localization key: "zoom" looks up
    // constants_create_meeting_service_zoom.
    QStringList services;
    // The case names, in declaration order.
    for (const char* name :
         {"meet", "zoom", "teams", "gcalendar", "outlook_live", "outlook_office365", "url"})
        services << localized(QStringLiteral("constants_create_meeting_service_") +
                              QString::fromLatin1(name));
    service->addWidget(dropdown(2, services, model->createMeetingServiceSelection()));
    service->addStretch(1);
    page->addLayout(service);

    // Holds the address row and the outcome line together, so refresh can show or hide both with
    // one call.
    customBlock_ = new QWidget(this);
    auto* custom = pageColumn(customBlock_, 12);
    customRow_ = new OutlinedFieldRow(localized(QStringLiteral("settings_meeting_custom_url")), customBlock_);
    customRow_->field()->setText(model->createMeetingServiceUrl());
    save_ = new StyledButton(
        QStringLiteral("+"),
        std::make_shared<PrimaryButtonStyle>(ButtonStyleFont::major, false, QMargins(12, 16, 12, 16)),
        customRow_);
    save_->setFont(Typography::title().font());
    customRow_->trailing()->addWidget(save_);
    custom->addWidget(customRow_);
    outcome_ = new QLabel(customBlock_);
    custom->addWidget(outcome_);
    page->addWidget(customBlock_);
    // textEdited fires for typing but not for setText, so when refresh writes the field the text
    // does not travel back to the model.
    connect(customRow_->field(), &QLineEdit::textEdited, model,
            &MeetingSettingsViewModel::setCreateMeetingServiceUrl);
    // Return in the field and a click on the button run the same save.
    connect(customRow_->field(), &QLineEdit::returnPressed, model,
            &MeetingSettingsViewModel::saveCustomMeetingURL);
    connect(save_, &StyledButton::clicked, model, &MeetingSettingsViewModel::saveCustomMeetingURL);
    page->addWidget(divider(this));
    // The section becomes a child of this view, and its divider is added only with it, so that two
    // dividers never meet.
    if (dndSection) {
        dndSection->setParent(this);
        page->addWidget(dndSection);
        page->addWidget(divider(this));
    }

    auto* slack = textButton(QStringLiteral("settings_meeting_adjust_slack_settings"), {}, this);
    connect(slack, &StyledButton::clicked, model, &MeetingSettingsViewModel::adjustSlackSettings);
    page->addWidget(slack, 0, Qt::AlignLeft);
    page->addStretch(1);

    connect(model, &MeetingSettingsViewModel::changed, this, &MeetingSettingsView::refresh);
    // Settles what building left open: whether the custom block shows, and the outcome line with
    // its text and colour.
    refresh();
}

// Defined here, where the included header makes the view model a complete type, as std::unique_ptr
// needs in order to delete it.
MeetingSettingsView::~MeetingSettingsView() = default;

void MeetingSettingsView::refresh() {
    const auto* model = viewModel_.get();
    using State = MeetingSettingsViewModel::InputFieldState;
    zoom_->setSelected(model->useAppForZoomLinks());
    teams_->setSelected(model->useAppForTeamsLinks());
    customBlock_->setVisible(model->createMeetingService() == CreateMeetingServices::url);
    auto* field = customRow_->field();
    // The address can be edited only in the idle state; while an outcome is shown the field is
    // locked until the model returns to idle.
    field->setEnabled(model->customMeetingURLState() == State::idle);
    // Written only on a difference, since setText moves the cursor to the end and would disturb
    // someone typing in the middle.
    if (field->text() != model->createMeetingServiceUrl())
        field->setText(model->createMeetingServiceUrl());
    switch (model->customMeetingURLState()) {
    case State::idle:
        outcome_->hide();
        break;
    case State::fail:
        outcome_->setText(localized(QStringLiteral("settings_meeting_invalid_url")));
        styleText(outcome_, Typography::body(), NamedColor::accentNegative);
        outcome_->show();
        break;
    case State::success:
        outcome_->setText(localized(QStringLiteral("settings_meeting_url_is_set")));
        styleText(outcome_, Typography::body(), NamedColor::accentPositive);
        outcome_->show();
        break;
    }
    // The constructor has filled every entry by the time this first runs.
    for (auto* view : dropdowns_)
        view->refresh();
}

// With dropdown 0 open, opening 2 sets shown_[2], then finds shown_[0] set, clears it and
// refreshes dropdown 0. Closing one returns early and leaves the others alone.
void MeetingSettingsView::setShown(int dropdown, bool shown) {
    shown_[dropdown] = shown;
    if (!shown)
        return;
    // The limit matches the indexes 0 to 2 given out in the constructor; a further dropdown needs
    // a higher one.
    for (int other = 0; other < 3; ++other)
        if (other != dropdown && shown_[other]) {
            // Cleared before the refresh, so that the dropdown's binding already reads false.
            // Writing the flag directly also avoids calling setShown again from within itself.
            shown_[other] = false;
            dropdowns_[other]->refresh();
        }
}

} // namespace kavri
