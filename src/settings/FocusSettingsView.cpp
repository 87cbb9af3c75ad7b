/*
 * Lays out the focus settings page and ties its controls to one view model. Control signals call
 * the model's setters; the model's changed signal runs refresh, which writes the model's state
 * back into the controls. Sliders and number fields are two ways into the same length, and they
 * meet only through the model. The slider release handlers just log, as the value has already
 * reached the model while the slider moved.
 */
#include "settings/FocusSettingsView.h"

#include "core/Analytics.h"
#include "core/Constants.h"
#include "core/Localization.h"
#include "design/buttons/StyledButton.h"
#include "design/controls/CheckBox.h"
#include "design/controls/CocoaSlider.h"
#include "design/controls/NumericTextField.h"
#include "design/tokens/TextStyling.h"
#include "settings/FocusCalendarBlockerView.h"
#include "settings/FocusSettingsViewModel.h"
#include "settings/SettingsDNDView.h"
#include "settings/SettingsPageParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavri {

namespace {

// The box of a length field and its unit, 24 high and at least 40 wide, outlined in a rounded rectangle.
// Our face sets "240 min" wider than 40, so the box grows to its widest length rather than clip the unit.
class LengthBox final : public QWidget {
public:
    // The field comes without a parent and belongs to the box from here on. The widest value is
    // the longest number the box is measured for.
    LengthBox(NumericTextField* field, int unitPadding, qint64 widest, QWidget* parent)
        : QWidget(parent) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, unitPadding, 0);
        row->setSpacing(0);
        field->setParent(this);
        field->setFrame(false);
        field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The number takes what the unit leaves; its own minimum hint would squeeze the unit.
        field->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        styleText(field, Typography::captionEmphasized(), NamedColor::brandGreen);
        // Copied after the text is styled, so that only the background changes: clear, it lets the
        // box show through.
        QPalette palette = field->palette();
        palette.setColor(QPalette::Base, Qt::transparent);
        field->setPalette(palette);
        row->addWidget(field, 1);
        auto* unit = new QLabel(localized(QStringLiteral("menu_focus_view_minute_abbreviation")), this);
        styleText(unit, Typography::captionEmphasized(), NamedColor::brandGreen);
        // A fixed width keeps the unit at its own size, so that the field alone gives way.
        unit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        row->addWidget(unit);
        // A line edit keeps 2 px on either side of its text.
        const int numberWidth = field->fontMetrics().horizontalAdvance(QString::number(widest)) + 4;
        // For a number 21 wide, a unit 20 wide and a padding of 4 this gives 21 + 4 + 20 + 4 = 49.
        // A sum below 40, say 7 + 4 + 20 + 4 = 35, becomes 40.
        setFixedSize(std::max(40, numberWidth + unit->sizeHint().width() + unitPadding), 24);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(namedColor(NamedColor::strokeSecondary, this), 1));
        // A pen 1 wide is centred on its path, so the path lies half a pixel inside. In a box 24
        // high it runs from 0.5 to 23.5, and the lines fill the first and the last pixel row
        // instead of being cut at the edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
};

// Plain pointers for wiring. The row owns the slider and the field through Qt's parent chain, so
// both go when the row goes.
struct LengthRow {
    QWidget* row;
    CocoaSlider* slider;
    NumericTextField* field;
};

// The box is measured for the upper end of the slider, so that its longest number fits beside the
// unit.
LengthRow lengthRow(double lower, double upper, int step, qint64 minutes, int unitPadding, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* slider = new CocoaSlider(
        lower, upper, step, {NamedColor::brandGreen, NamedColor::brandGreen, NamedColor::backgroundTertiary},
        4, 12, row);
    slider->setFixedWidth(120);
    layout->addWidget(slider, 0, Qt::AlignVCenter);
    auto* field = new NumericTextField(QString(), minutes, false, 1, 1200);
    layout->addWidget(new LengthBox(field, unitPadding, qint64(upper), row), 0, Qt::AlignVCenter);
    layout->addStretch(1);
    return {row, slider, field};
}

// Returns the widget for the caller to place and hands out its layout for the caller to fill. The
// layout pointer is null at the call sites until this has run.
QWidget* column(QWidget* parent, int spacing, QVBoxLayout*& layout) {
    auto* box = new QWidget(parent);
    layout = pageColumn(box, spacing);
    return box;
}

// The slider's release: the new length in whole minutes.
void logRelease(const char* event, double value, int step) {
    // The fraction is dropped before the multiplication, so the result is a whole number of steps:
    // 5.9 with a step of 5 logs 5 * 5 = 25, where multiplying first would give 29.
    logAnalyticsEvent(QString::fromLatin1(event),
                      {{QStringLiteral("newValue"), QString::number(qint64(std::trunc(value)) * step)},
                       {QStringLiteral("page"), QStringLiteral("focusSettingsScreen")}});
}

} // namespace

// The model must not be null. The blocker and the do-not-disturb section may be, and are then left
// out.
FocusSettingsView::FocusSettingsView(std::shared_ptr<FocusSettingsViewModel> viewModel,
                                     FocusCalendarBlockerView* blocker, SettingsDNDView* dndSection,
                                     QWidget* parent)
    : QWidget(parent)
    , viewModel_(std::move(viewModel)) {
    auto* model = viewModel_.get();
    auto* page = pageColumn(this, 16);

    // Durations.
    QVBoxLayout* durations = nullptr;
    page->addWidget(column(this, 12, durations));
    durations->addWidget(sectionTitle(QStringLiteral("settings_focus_duration_section_title"), this));
    auto* description =
        bodyText(localized(QStringLiteral("settings_focus_duration_section_description")), this);
    description->setMinimumHeight(36);
    durations->addWidget(description);

    auto* lengths = new QHBoxLayout;
    lengths->setSpacing(35);
    QVBoxLayout* focusColumn = nullptr;
    lengths->addWidget(column(this, 8, focusColumn));
    focusColumn->addWidget(sectionTitle(QStringLiteral("settings_focus_focus_duration"), this));
    // The field starts with the model's length; the slider gets its value from the refresh at the
    // end.
    const auto focus = lengthRow(constants::minFocusDuration, constants::maxFocusDuration,
                                 FocusSettingsViewModel::focusStep, model->fullTimeVM(), 4, this);
    focusSlider_ = focus.slider;
    focusField_ = focus.field;
    focusColumn->addWidget(focus.row);

    QVBoxLayout* breakColumn = nullptr;
    lengths->addWidget(column(this, 8, breakColumn));
    auto* breakTitle = new QHBoxLayout;
    breakTitle->setSpacing(6);
    breaksBox_ = new CheckBox(NamedColor::brandGreen, std::nullopt, this);
    breaksBox_->setObjectName(QStringLiteral("breaks"));
    // The check box stands in the title line, outside the break row, so it stays in reach to turn
    // breaks on again when the row is hidden.
    breakTitle->addWidget(breaksBox_, 0, Qt::AlignVCenter);
    breakTitle->addWidget(sectionTitle(QStringLiteral("settings_focus_break_duration"), this), 0,
                          Qt::AlignVCenter);
    breakTitle->addStretch(1);
    breakColumn->addLayout(breakTitle);
    const auto pause = lengthRow(constants::minBreakDuration, constants::maxBreakDuration,
                                 FocusSettingsViewModel::breakStep, model->fullBreakTimeVM(), 8, this);
    breakRow_ = pause.row;
    breakSlider_ = pause.slider;
    breakField_ = pause.field;
    // Hidden, the break row keeps its place.
    auto policy = breakRow_->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    breakRow_->setSizePolicy(policy);
    breakColumn->addWidget(breakRow_);
    lengths->addStretch(1);
    durations->addLayout(lengths);

    resetButton_ = outlinedButton(QStringLiteral("settings_focus_reset"), this);
    durations->addWidget(resetButton_, 0, Qt::AlignLeft);

    // The update call takes no value, so the slider's value has to be stored in the model before
    // it.
    connect(focusSlider_, &CocoaSlider::valueChanged, model, [model](double value) {
        model->setFullTimeFloat(value);
        model->updateFocusDurationFromSlider();
    });
    // Logging waits for the release, so one drag gives one event and not one for each value it
    // passes.
    connect(focusSlider_, &CocoaSlider::changeEnded, model,
            [](double value) { logRelease("setFocusDuration", value, FocusSettingsViewModel::focusStep); });
    connect(breakSlider_, &CocoaSlider::valueChanged, model, [model](double value) {
        model->setFullBreakTimeFloat(value);
        model->updateBreakDurationFromSlider();
    });
    connect(breakSlider_, &CocoaSlider::changeEnded, model,
            [](double value) { logRelease("setBreakDuration", value, FocusSettingsViewModel::breakStep); });
    // A number being typed only goes to setFullTimeVM; setFocusDuration applies it once the field
    // commits. The break field below works the same way.
    connect(focusField_, &NumericTextField::numberChanged, model, &FocusSettingsViewModel::setFullTimeVM);
    connect(focusField_, &NumericTextField::committed, model, &FocusSettingsViewModel::setFocusDuration);
    connect(breakField_, &NumericTextField::numberChanged, model,
            &FocusSettingsViewModel::setFullBreakTimeVM);
    connect(breakField_, &NumericTextField::committed, model, &FocusSettingsViewModel::setBreakDuration);
    // Return applies a typed length as leaving the field does.
    connect(focusField_, &QLineEdit::returnPressed, model, &FocusSettingsViewModel::setFocusDuration);
    connect(breakField_, &QLineEdit::returnPressed, model, &FocusSettingsViewModel::setBreakDuration);
    // A click anywhere on the page takes the focus, so the field it leaves applies its length.
    setFocusPolicy(Qt::ClickFocus);
    // The box does not hide the break row itself: it sets the model, and refresh shows or hides
    // the row from there.
    connect(breaksBox_, &CheckBox::selectedChanged, model, &FocusSettingsViewModel::setFocusWithBreaks);
    connect(resetButton_, &StyledButton::clicked, model, &FocusSettingsViewModel::resetDurations);
    page->addWidget(divider(this));

    // Blocker calendar: its open list lies over the sections below.
    QVBoxLayout* blockerColumn = nullptr;
    auto* blockerSection = column(this, 12, blockerColumn);
    blockerSection->setFixedWidth(380);
    blockerColumn->addWidget(
        sectionTitle(QStringLiteral("settings_focus_calendar_blocker_section_title"), this));
    // Without a blocker the section keeps its title and stays empty.
    if (blocker) {
        blocker->setParent(blockerSection);
        blockerColumn->addWidget(blocker);
    }
    page->addWidget(blockerSection);
    page->addWidget(divider(this));

    // Notifications.
    QVBoxLayout* notifications = nullptr;
    page->addWidget(column(this, 12, notifications));
    notifications->addWidget(sectionTitle(QStringLiteral("settings_focus_notification_section_title"), this));
    notificationsBox_ = new CheckBox(
        NamedColor::brandGreen,
        localized(QStringLiteral("settings_notifications_send_notification_start_focus_break")), this);
    soundBox_ =
        new CheckBox(NamedColor::brandGreen,
                     localized(QStringLiteral("settings_notifications_send_notification_sound")), this);
    notifications->addWidget(notificationsBox_);
    notifications->addWidget(soundBox_);
    connect(notificationsBox_, &CheckBox::selectedChanged, model,
            &FocusSettingsViewModel::setShowFocusNotifications);
    connect(soundBox_, &CheckBox::selectedChanged, model, &FocusSettingsViewModel::setPlaySoundOnFocus);

    // Do-not-disturb: shown on every desktop.
    if (dndSection) {
        // The divider belongs to the section: added without it, it would stand right next to the
        // one below.
        page->addWidget(divider(this));
        dndSection->setParent(this);
        page->addWidget(dndSection);
    }
    page->addWidget(divider(this));

    slackButton_ = textButton(QStringLiteral("settings_focus_adjust_slack_settings"), {}, this);
    page->addWidget(slackButton_, 0, Qt::AlignLeft);
    connect(slackButton_, &StyledButton::clicked, model, &FocusSettingsViewModel::adjustSlackSettings);
    page->addStretch(1);

    // Connected last because the control pointers have no value until the code above sets them,
    // and refresh uses them unchecked. The call that follows brings in the first state, as the
    // check boxes and sliders were made without it.
    connect(model, &FocusSettingsViewModel::changed, this, &FocusSettingsView::refresh);
    refresh();
}

FocusSettingsView::~FocusSettingsView() = default;

// Runs on each change of the model, including those the page's own controls cause, so it must be
// able to run again with nothing new to show.
void FocusSettingsView::refresh() {
    const auto& model = *viewModel_;
    focusSlider_->setValue(model.fullTimeFloat());
    breakSlider_->setValue(model.fullBreakTimeFloat());
    // While the user types, the field leads; it follows the model otherwise.
    if (focusField_->number() != model.fullTimeVM())
        focusField_->setNumber(model.fullTimeVM());
    // Comparing first keeps a field from being rewritten under the cursor: once a typed 15 has
    // reached the model, both sides hold 15 and the text is left alone. After a reset or a slider
    // move they differ, and the field takes the model's number.
    if (breakField_->number() != model.fullBreakTimeVM())
        breakField_->setNumber(model.fullBreakTimeVM());
    breaksBox_->setSelected(model.focusWithBreaks());
    // Only the row is hidden. Its space stays reserved, so the rest of the page does not move.
    breakRow_->setVisible(model.focusWithBreaks());
    notificationsBox_->setSelected(model.showFocusNotifications());
    soundBox_->setSelected(model.playSoundOnFocus());
}

} // namespace kavri
