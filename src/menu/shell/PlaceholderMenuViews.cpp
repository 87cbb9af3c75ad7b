#include "menu/shell/PlaceholderMenuViews.h"

#include "core/Localization.h"
#include "design/buttons/SecondaryButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "design/drawing/DrawingBlocks.h"

#include <QVBoxLayout>

namespace kavri {

namespace {

// The box comes back as a plain QWidget with its vertical layout installed, so a caller can add
// more below the text through layout(), as the demo tool tip does.
QWidget* card(const QString& name, const QString& text, NamedColor fill = NamedColor::backgroundSecondary,
              NamedColor color = NamedColor::textPrimary) {
    auto* box = new ColorBox(fill, NamedColor::strokeSecondary, 4);
    box->setObjectName(name);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 8, 16, 8);
    auto* line = new TextLine(text, Typography::body(), color);
    line->setMaximumLines(3);
    // The text's own width is ignored, so a long translation wraps, up to the three lines set
    // above, instead of widening the menu.
    line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(line, 0, Qt::AlignVCenter);
    return box;
}

} // namespace

QWidget* PlaceholderMenuViews::makeEmbeddedLogin() {
    auto* page = new ColorBox(NamedColor::backgroundPrimary);
    page->setObjectName(QStringLiteral("embeddedLoginPlaceholder"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    // Weighed against the stretch of 2 at the end: of 90 spare pixels, 30 go above the title and
    // 60 below the text.
    column->addStretch(1);
    auto* title = new TextLine(localized(QStringLiteral("menu_signed_out_title")), Typography::headline(),
                               NamedColor::textPrimary);
    auto* text = new TextLine(localized(QStringLiteral("menu_signed_out_description")), Typography::body(),
                              NamedColor::textSecondary);
    text->setMaximumLines(3);
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(title);
    column->addWidget(text);
    column->addStretch(2);
    return page;
}

QWidget* PlaceholderMenuViews::makeCalendarSetup() {
    return card(QStringLiteral("calendarSetupPlaceholder"),
                localized(QStringLiteral("menu_calendar_setup_placeholder")));
}

QWidget* PlaceholderMenuViews::makeGoalList() {
    // A real widget of no height rather than null, so the caller can place it like a goal list and
    // no room is taken.
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("goalListPlaceholder"));
    empty->setFixedHeight(0);
    return empty;
}

QWidget* PlaceholderMenuViews::makeFocusPanel() {
    auto* panel =
        card(QStringLiteral("focusPanelPlaceholder"),
             localized(QStringLiteral("menu_focus_panel_placeholder")), NamedColor::backgroundPopover);
    panel->setFixedSize(344, 120);
    return panel;
}

// The variation makes no difference here: the card is empty for all of them.
QWidget* PlaceholderMenuViews::makeSummary(SummaryVariation) {
    return card(QStringLiteral("summaryPlaceholder"), QString());
}

QWidget* PlaceholderMenuViews::makeFocusCard(const FocusActionViewType&) {
    return card(QStringLiteral("focusCardPlaceholder"),
                localized(QStringLiteral("menu_focus_card_placeholder")));
}

QWidget* PlaceholderMenuViews::makeFeatureSetup(Feature feature) {
    // The feature's raw value is put into the text, so it is shown untranslated.
    return card(QStringLiteral("featureSetupPlaceholder"),
                localizedWithArgument(QStringLiteral("menu_feature_setup_placeholder"), toRaw(feature)));
}

QWidget* PlaceholderMenuViews::makeFocusBelatedTour() {
    // Shares its text with the focus card; only the object name differs.
    return card(QStringLiteral("focusBelatedTourPlaceholder"),
                localized(QStringLiteral("menu_focus_card_placeholder")));
}

QWidget* PlaceholderMenuViews::makeReflectionJustSent() {
    return card(QStringLiteral("reflectionJustSentPlaceholder"),
                localized(QStringLiteral("menu_reflection_sent_placeholder")));
}

QWidget* PlaceholderMenuViews::makeJoinDemoMeetingToolTip(std::function<void()> skip) {
    auto* box =
        card(QStringLiteral("joinDemoMeetingToolTip"), localized(QStringLiteral("menu_demo_meeting_tooltip")),
             NamedColor::brandPrimaryPurple, NamedColor::textWhite);
    box->setFixedWidth(260);
    auto* skipButton = new StyledButton(
        localized(QStringLiteral("menu_demo_meeting_skip")),
        std::make_shared<SecondaryButtonStyle>(ButtonStyleFont::minor, NamedColor::textWhite, false));
    // `box` is the context object, so the connection ends with it. The closure keeps its own copy
    // of `skip`, which may be empty.
    QObject::connect(skipButton, &QAbstractButton::clicked, box, [skip] {
        if (skip)
            skip();
    });
    // Goes below the text, and the layout makes `box` the button's parent, which then deletes it.
    box->layout()->addWidget(skipButton);
    return box;
}

} // namespace kavri
