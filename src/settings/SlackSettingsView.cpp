/*
 * Builds the whole page once in the constructor and afterwards changes only texts, styles, ticks
 * and visibility. Control runs in a circle: a press or a tick calls the view model, the model
 * emits changed(), and refresh() redraws the page from the model's current values. The page keeps
 * no copy of the connection state, so what it shows and what a press does both come from the
 * model.
 */
#include "settings/SlackSettingsView.h"

#include "core/Localization.h"
#include "design/buttons/SecondaryButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "design/controls/CheckBox.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/tokens/TextStyling.h"
#include "settings/SettingsPageParts.h"
#include "settings/SlackSettingsViewModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kavri {

namespace {

// Wrapping lets a long translation grow downwards instead of widening the page.
QLabel* tertiaryText(const QString& key, QWidget* parent) {
    auto* label = new QLabel(localized(key), parent);
    styleText(label, Typography::body(), NamedColor::textTertiary);
    label->setWordWrap(true);
    return label;
}

// The 46-high rounded box on "backgroundSecondary" outlined in "strokeSecondary".
class ConnectionBox final : public QWidget {
public:
    explicit ConnectionBox(QWidget* parent)
        : QWidget(parent) {
        setFixedHeight(46);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(namedColor(NamedColor::strokeSecondary, this), 1));
        painter.setBrush(namedColor(NamedColor::backgroundSecondary, this));
        // A 1-wide pen is centred on its path, so the half-pixel inset keeps the outline inside
        // the widget: at height 46 the path runs from 0.5 to 45.5 and the stroke covers 0 to 1 and
        // 45 to 46. Without it the outer half would be clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
};

} // namespace

SlackSettingsView::SlackSettingsView(std::shared_ptr<SlackSettingsViewModel> viewModel, QWidget* parent)
    : QWidget(parent)
    , viewModel_(std::move(viewModel)) {
    // A plain pointer is enough for the connections below: viewModel_ shares ownership for the
    // page's lifetime, and the model is the receiver, so Qt drops the connections if it is
    // destroyed.
    auto* model = viewModel_.get();
    auto* page = pageColumn(this, 16);

    auto* header = new QWidget(this);
    auto* headerColumn = pageColumn(header, 12);
    headerColumn->addWidget(
        sectionTitle(QStringLiteral("settings_menubar_slack_integration_section_title"), header));
    explanation_ = tertiaryText(QStringLiteral("settings_menubar_slack_integration_section_desc"), header);
    headerColumn->addWidget(explanation_);

    auto* box = new ConnectionBox(header);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(10, 0, 10, 0);
    // With no spacing of its own the row shows exactly the 10 added after the icon, whatever the
    // style's default.
    row->setSpacing(0);
    row->addWidget(
        new ImageView(QStringLiteral("settings_slack"), QSize(16, 16), NamedColor::textSecondary, box));
    row->addSpacing(10);
    connectionLabel_ = new QLabel(box);
    styleText(connectionLabel_, Typography::headline(), NamedColor::textSecondary);
    row->addWidget(connectionLabel_);
    row->addStretch(1);
    connectionButton_ = new StyledButton(box);
    connectionButton_->setObjectName(QStringLiteral("connection"));
    row->addWidget(connectionButton_);
    headerColumn->addWidget(box);
    page->addWidget(header);
    // The model's state at the press decides, so a page drawn late never acts on an old label.
    connect(connectionButton_, &StyledButton::clicked, model, [model] {
        if (model->slackIntegrated())
            model->disconnectSlack();
        else
            model->connectSlack();
    });

    options_ = new QWidget(this);
    auto* optionsColumn = pageColumn(options_, 12);
    optionsColumn->addWidget(
        sectionTitle(QStringLiteral("settings_menubar_slack_integration_focus_mode"), options_));
    pauseBox_ = new CheckBox(
        NamedColor::brandGreen,
        localized(QStringLiteral("settings_menubar_slack_integration_pause_notifications")), options_);
    shareGoalBox_ = new CheckBox(
        NamedColor::brandGreen,
        localized(QStringLiteral("settings_menubar_slack_integration_share_goal_on_status")), options_);
    optionsColumn->addWidget(pauseBox_);
    optionsColumn->addWidget(shareGoalBox_);
    optionsError_ = saveErrorLabel(options_);
    optionsColumn->addWidget(optionsError_);
    // The boxes report straight to the model's setters. These ignore a value equal to the current
    // one, so when refresh() sets a box from the model, a signal from that box cannot send the
    // setting again.
    connect(pauseBox_, &CheckBox::selectedChanged, model,
            &SlackSettingsViewModel::setSlackPauseNotifications);
    connect(shareGoalBox_, &CheckBox::selectedChanged, model,
            &SlackSettingsViewModel::setShareFocusGoalOnSlack);

    // A child of options_, not of the page: hiding the options on disconnect hides this block too,
    // whatever its own visibility.
    inMeeting_ = new QWidget(options_);
    auto* inMeetingColumn = pageColumn(inMeeting_, 12);
    inMeetingColumn->addWidget(
        sectionTitle(QStringLiteral("settings_menubar_slack_integration_in_a_meeting_title"), inMeeting_));
    inMeetingColumn->addWidget(
        tertiaryText(QStringLiteral("settings_menubar_slack_integration_in_a_meeting_desc"), inMeeting_));
    inMeetingButton_ =
        textButton(QStringLiteral("settings_menubar_slack_integration_in_a_meeting_cta"), {}, inMeeting_);
    inMeetingColumn->addWidget(inMeetingButton_, 0, Qt::AlignLeft);
    connect(inMeetingButton_, &StyledButton::clicked, model, &SlackSettingsViewModel::openSlackSettingsOnWeb);
    optionsColumn->addWidget(inMeeting_);
    page->addWidget(options_);
    // Takes up the spare height, so the connection box stays at the top when the options are
    // hidden.
    page->addStretch(1);

    connect(model, &SlackSettingsViewModel::changed, this, &SlackSettingsView::refresh);
    // The first call has to come after all widgets are built: refresh() uses nearly every widget
    // pointer, and these have no initial value. It also gives the connection label and button
    // their first texts, as both are created empty.
    refresh();
}

SlackSettingsView::~SlackSettingsView() = default;

// Sets everything on each call, without asking what changed, because changed() does not say which
// value moved. A new model value shown on this page therefore needs its line here.
void SlackSettingsView::refresh() {
    const auto& model = *viewModel_;
    const bool connected = model.slackIntegrated();
    explanation_->setVisible(!connected);
    connectionLabel_->setText(
        localized(connected ? QStringLiteral("settings_sidemenu_slack_title")
                            : QStringLiteral("onboarding_focus_walkthrough_slack_integrate")));
    connectionButton_->setText(
        localized(connected ? QStringLiteral("settings_menubar_slack_integration_slack_disconnect")
                            : QStringLiteral("settings_menubar_slack_integration_slack_connect")));
    // The style is replaced along with the text, so that disconnecting appears in the negative
    // accent and connecting in the brand colour.
    connectionButton_->setButtonStyle(std::make_shared<SecondaryButtonStyle>(
        ButtonStyleFont::minor, connected ? NamedColor::accentNegative : NamedColor::brandPrimaryPurple,
        false));
    options_->setVisible(connected);
    pauseBox_->setSelected(model.slackPauseNotifications());
    shareGoalBox_->setSelected(model.shareFocusGoalOnSlack());
    showSaveError(optionsError_, model.saveError());
    // Seen only when both conditions hold: with a subscribed calendar but no connection this is
    // set visible, yet stays hidden inside options_.
    inMeeting_->setVisible(model.showAdvanceSettings());
}

} // namespace kavri
