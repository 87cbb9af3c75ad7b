/*
 * Builds the small cards of the focus menu: a conflict warning, an explanation of the break and a
 * list of problems during a session. The problem list works in two steps: focusErrorRows() turns
 * the integration statuses and the conflict into plain rows, and FocusErrorToolTip lays those rows
 * out. The break card instead keeps its two labels, because setSelectedCycle() rewrites the text
 * and shows or hides the link on each call. Links call the settings opener handed to the
 * constructor, and do nothing when it is empty.
 */
#include "menu/focus/FocusToolTips.h"

#include "core/Localization.h"
#include "core/PreferenceKeys.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/drawing/VectorImageView.h"
#include "design/tokens/NamedColor.h"
#include "design/tokens/TextStyling.h"
#include "design/tokens/Typography.h"
#include "platform/Preferences.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kavri {

namespace {

QLabel* textLabel(const QString& text, const TextStyle& style, NamedColor color, QWidget* parent,
                  bool wrap = false) {
    auto* label = new QLabel(text, parent);
    // Titles and messages come from the back-end (an event's title, an integration's error).
    label->setTextFormat(Qt::PlainText);
    styleText(label, style, color);
    label->setWordWrap(wrap);
    return label;
}

// A text in `color` (the link colour unless the card sets its own) that runs `onClick` when
// clicked.
QLabel* linkLabel(const QString& text, const TextStyle& style, std::function<void()> onClick, QWidget* parent,
                  NamedColor color = NamedColor::textLink) {
    // The inline style repeats the colour because rich text would otherwise draw the anchor in the
    // palette's link colour, and it also removes the underline. Both arguments go into one arg()
    // call, so a percent sign in the text is not taken for a place marker; escaping keeps
    // characters such as an ampersand from being read as markup.
    auto* label = textLabel(QStringLiteral("<a href=\"#\" style=\"color:%1;text-decoration:none\">%2</a>")
                                .arg(namedColor(color, parent).name(), text.toHtmlEscaped()),
                            style, color, parent);
    label->setTextFormat(Qt::RichText);
    QObject::connect(label, &QLabel::linkActivated, label, [onClick] { onClick(); });
    return label;
}

// The integrations' logos are 18 px high, the conflict's calendar 28 px.
QWidget* errorRowIcon(FocusErrorRow::Kind kind, QWidget* parent) {
    // Kinds without a logo leave the switch and get the calendar; listing them instead of writing
    // a default lets the compiler warn about a new kind. A divider does not get this far, since
    // FocusErrorToolTip handles it first.
    switch (kind) {
    case FocusErrorRow::Kind::slack:
        return new VectorImageView(QStringLiteral("slack"), QSize(18, 18), parent);
    case FocusErrorRow::Kind::google:
        return new VectorImageView(QStringLiteral("google_calendar_icon"), QSize(18, 18), parent);
    case FocusErrorRow::Kind::conflict:
    case FocusErrorRow::Kind::divider:
        break;
    }
    return new VectorImageView(QStringLiteral("genericCalendarIcon"), QSize(28, 28), parent);
}

QString withLocale(const QString& text, qint64 value, const QLocale& locale) {
    return text.arg(locale.toString(value));
}

} // namespace

FocusWarning::FocusWarning(const QString& title, const QString& description, QWidget* parent)
    : QWidget(parent) {
    setFixedSize(300, 80);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(5, 5, 5, 5);
    row->setSpacing(8);
    row->addWidget(new VectorImageView(QStringLiteral("genericCalendarIcon"), QSize(28, 28), this));
    auto* column = new QVBoxLayout;
    column->setSpacing(5);
    column->addWidget(textLabel(title, Typography::subtitle(), NamedColor::textSecondary, this));
    auto* body = textLabel(description, Typography::bodyLarge(), NamedColor::textSecondary, this, true);
    // The cap is measured from the label's own font, so it must follow the styling done in
    // textLabel().
    body->setMaximumHeight(QFontMetrics(body->font()).lineSpacing() * 4);
    column->addWidget(body);
    row->addLayout(column, 1);
}

FocusBreakToolTip::FocusBreakToolTip(SettingsPageOpener openSettings, QWidget* parent)
    : QWidget(parent) {
    setFixedWidth(243);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, namedColor(NamedColor::brandPrimaryPurple, this));
    setPalette(palette);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(10);
    description_ = textLabel({}, Typography::caption(), NamedColor::textWhite, this, true);
    column->addWidget(description_);
    link_ = linkLabel(
        localized(QStringLiteral("focus_break_tooltip_adjust")) +
            localized(QStringLiteral("focus_break_tooltip_settings")),
        Typography::subtitle(),
        [openSettings] {
            if (openSettings)
                openSettings(SettingsElement::focus);
        },
        this, NamedColor::textWhite); // the purple card's foreground: the link colour would vanish on it
    column->addWidget(link_);
    // Runs last because it uses both labels, which must exist by then.
    setSelectedCycle(SelectedCycle::singleCycle);
}

void FocusBreakToolTip::setSelectedCycle(SelectedCycle cycle) {
    description_->setText(descriptionText(cycle));
    link_->setVisible(showsSettingsLink(cycle));
}

QString FocusBreakToolTip::descriptionText(SelectedCycle cycle, const QLocale& locale) {
    if (cycle == SelectedCycle::untilNextMeeting)
        return localized(QStringLiteral("focus_break_tooltip_until_next_description"));
    // The table's format names its arguments: the break minutes first, the focus minutes second.
    QString format = localized(QStringLiteral("focus_break_tooltip_description"));
    // QString::arg() knows only markers such as %1 and would leave the $d behind, so the
    // positional forms are rewritten first. With a stored break of 5 and a focus time of 25, "%1$d
    // ... %2$d" becomes "%1 ... %2", then "5 ... %2" and finally "5 ... 25".
    format.replace(QStringLiteral("%1$d"), QStringLiteral("%1"))
        .replace(QStringLiteral("%2$d"), QStringLiteral("%2"));
    const qint64 breakMinutes = Preferences::get(PreferenceKeys::focusFulBreakTime);
    const qint64 focusMinutes = Preferences::get(PreferenceKeys::focusFullTime);
    // A text without the first marker has no place for the break minutes; arg() would put them
    // into the next marker or warn, so the text is returned as it is.
    if (!format.contains(QStringLiteral("%1")))
        return format;
    // arg() fills the lowest-numbered marker still present, so the break minutes must go in first;
    // swapping the calls would exchange the two numbers.
    return withLocale(withLocale(format, breakMinutes, locale), focusMinutes, locale);
}

// The order is fixed as Slack, Google, conflict. With both integrations failing and a conflict
// present the result has five rows: slack, divider, google, divider, conflict. With no failure and
// no conflict it is empty.
std::vector<FocusErrorRow> focusErrorRows(const IntegrationStatusReading& integrations,
                                          const std::pair<QString, QString>& meetingConflict,
                                          bool noMeetingConflict) {
    std::vector<FocusErrorRow> rows;
    const auto slack = integrations.slackIntegrationToolStatus();
    const auto google = integrations.googleIntegrationToolStatus();
    // A status that is absent counts as no failure, just like a successful one.
    const bool slackFailed = slack && !slack->success;
    const bool googleFailed = google && !google->success;
    if (slackFailed) {
        rows.push_back({FocusErrorRow::Kind::slack, localized(QStringLiteral("Slack")),
                        slack->message.value_or(QStringLiteral("Error: Slack integration has issues.")),
                        localized(QStringLiteral("go_to_slack_settings")), SettingsElement::slack});
        if (googleFailed)
            rows.push_back({FocusErrorRow::Kind::divider, {}, {}, {}, SettingsElement::focus});
    }
    if (googleFailed) {
        // Both link texts lead to the calendar page; shouldSubscribeAgain() changes the wording
        // alone.
        rows.push_back({FocusErrorRow::Kind::google, localized(QStringLiteral("Google")),
                        google->message.value_or(QStringLiteral("Error: Google integration has issues.")),
                        localized(integrations.shouldSubscribeAgain() ? QStringLiteral("subscribe_again")
                                                                      : QStringLiteral("connect_again")),
                        SettingsElement::calendar});
        if (!noMeetingConflict)
            rows.push_back({FocusErrorRow::Kind::divider, {}, {}, {}, SettingsElement::focus});
    }
    // The conflict brings its title and message as a ready pair. Its link text is empty, which
    // makes FocusErrorToolTip leave the link out, so its page is not used.
    if (!noMeetingConflict)
        rows.push_back({FocusErrorRow::Kind::conflict,
                        meetingConflict.first,
                        meetingConflict.second,
                        {},
                        SettingsElement::focus});
    return rows;
}

// Reads the statuses once, while building; the reference is not kept, so a later change shows only
// in a new tool-tip.
FocusErrorToolTip::FocusErrorToolTip(const IntegrationStatusReading& integrations,
                                     const std::pair<QString, QString>& meetingConflict,
                                     bool noMeetingConflict, SettingsPageOpener openSettings, QWidget* parent)
    : QWidget(parent) {
    setFixedWidth(300);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    for (const FocusErrorRow& row : focusErrorRows(integrations, meetingConflict, noMeetingConflict)) {
        if (row.kind == FocusErrorRow::Kind::divider) {
            // A line in the scheme's stroke colour (a frame's line is black in both schemes).
            auto* line = new Divider(NamedColor::strokePrimary, this);
            line->setObjectName(QStringLiteral("divider"));
            column->addWidget(line);
            continue;
        }
        auto* item = new QHBoxLayout;
        item->setAlignment(Qt::AlignTop);
        item->addWidget(errorRowIcon(row.kind, this), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(5);
        texts->addWidget(textLabel(row.title, Typography::subtitle(), NamedColor::textSecondary, this));
        auto* message =
            textLabel(row.message, Typography::bodyLarge(), NamedColor::textSecondary, this, true);
        message->setMaximumHeight(QFontMetrics(message->font()).lineSpacing() * 4);
        texts->addWidget(message);
        if (!row.linkText.isEmpty()) {
            // Copied out of the row because the rows live only as long as this loop, while the
            // link may be clicked much later.
            const SettingsElement page = row.page;
            auto* link = linkLabel(
                row.linkText, Typography::subtitle(),
                [openSettings, page] {
                    if (openSettings)
                        openSettings(page);
                },
                this);
            link->setObjectName(QStringLiteral("link"));
            texts->addWidget(link);
        }
        item->addLayout(texts, 1);
        column->addLayout(item);
    }
}

} // namespace kavri
