/*
 * Draws the review card and the goal list in it, and keeps both in step with their sources. The
 * SummaryView constructor builds the widgets, connects to the view model, the reminder and the
 * day's fetch outcomes, and then draws once through refresh(), which reads the current values
 * again each time. Clicks go the other way, to the view model, the reminder and the preferences.
 * GoalListSummaryView follows the goals pipeline by itself and rebuilds its rows when the list
 * differs from the one shown.
 */
#include "review/SummaryView.h"

#include "calendar/contracts/ReflectionReminding.h"
#include "calendar/events/DayFetchOutcomes.h"
#include "core/Localization.h"
#include "core/PreferenceKeys.h"
#include "design/buttons/IconButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "design/buttons/TertiaryButtonStyle.h"
#include "design/controls/ScrollBarStyle.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/drawing/LineLabel.h"
#include "design/tokens/TextStyling.h"
#include "design/tokens/Typography.h"
#include "focus/GoalsAggregating.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "review/ReflectionSection.h"
#include "review/SummaryViewModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace kavri {

// The header only declares this type, which keeps the reactive types out of it. The list holds it
// by shared_ptr, which takes its deleter where it is created, so the class needs no destructor
// written here.
struct GoalListSummaryView::Subscription {
    AnyCancellable goals;
};

GoalListSummaryView::GoalListSummaryView(std::shared_ptr<GoalsAggregating> goals, GoalRowMaking makeRow,
                                         QWidget* parent)
    : QWidget(parent)
    , goals_(std::move(goals))
    , makeRow_(std::move(makeRow))
    , title_(new LineLabel)
    , count_(new LineLabel)
    , box_(new QWidget)
    , rows_(new QVBoxLayout(box_))
    , scroll_(new QScrollArea)
    , subscription_(std::make_shared<Subscription>()) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 10);
    auto* header = new QHBoxLayout;
    header->setSpacing(3);
    styleText(title_, Typography::captionEmphasized(), NamedColor::textPrimary);
    styleText(count_, Typography::captionEmphasized(), NamedColor::textTertiary);
    header->addWidget(title_);
    header->addWidget(count_);
    header->addStretch(1);
    column->addLayout(header);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    // No Tab stop of its own: the controls in it are.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setWidget(box_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The rows cut their text to the card's width: the list scrolls up and down only.
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    styleScrollBars(scroll_);
    scroll_->setMaximumHeight(80);
    // The goal box on "backgroundSecondary"; the scroll area itself draws nothing.
    scroll_->viewport()->setAutoFillBackground(false);
    box_->setAutoFillBackground(true);
    QPalette boxPalette = box_->palette();
    boxPalette.setColor(QPalette::Window, namedColor(NamedColor::backgroundSecondary, this));
    box_->setPalette(boxPalette);
    column->addWidget(scroll_);
    // Without a source the list is drawn once as empty: the title for no goals, with the count and
    // the box hidden.
    if (!goals_) {
        render({});
        return;
    }
    // The pipeline can outlive this widget, so the callback checks a guarded pointer and does not
    // rely on this.
    QPointer<GoalListSummaryView> weak(this);
    subscription_->goals = goals_->goalsPipeline().sink([weak](const std::vector<GoalResponse>& all) {
        if (weak)
            weak->render(all);
    });
}

void GoalListSummaryView::showEvent(QShowEvent* event) {
    // Yesterday's goals leave before they show; the pipeline then sends today's.
    if (goals_)
        goals_->resetGoalsIfDayChanged();
    QWidget::showEvent(event);
}

// Sorts the goals for display and replaces all rows if anything changed. The order within each
// group is kept: A done, B open, C done, D open becomes B, D, A, C. shown_ is optional so that a
// first list that is empty still differs from "nothing drawn yet" and gets its title.
void GoalListSummaryView::render(const std::vector<GoalResponse>& all) {
    std::vector<GoalResponse> ordered = all;
    // A goal without a completion value counts as open.
    std::stable_partition(ordered.begin(), ordered.end(),
                          [](const GoalResponse& g) { return !g.isCompleted.value_or(false); });
    // A list sent again keeps its rows, and with them a text being edited.
    if (shown_ && ordered == *shown_)
        return;
    shown_ = ordered;
    // A row may be the one whose check box sent this change: it goes after its click.
    while (auto* item = rows_->takeAt(0)) {
        // The hidden row stays a child of the box until the event loop deletes it; without hide()
        // it would remain visible beside the new rows until then.
        if (auto* row = item->widget()) {
            row->hide();
            row->deleteLater();
        }
        // takeAt gives the layout item to the caller. Deleting it does not delete the widget,
        // which deleteLater takes care of.
        delete item;
    }
    for (const auto& goal : ordered) {
        // A missing factory and a factory that returns null both end in the plain line of text.
        QWidget* row = makeRow_ ? makeRow_(goal) : nullptr;
        if (!row) {
            auto* line = new QLabel(goal.goal);
            // A goal is the user's own text: markup in it is shown as typed and not interpreted.
            line->setTextFormat(Qt::PlainText);
            styleText(line, Typography::body(), NamedColor::textPrimary);
            row = line;
        }
        rows_->addWidget(row);
    }
    const bool empty = ordered.empty();
    title_->setText(localized(empty ? QStringLiteral("goal_list_summary_view_no_daily_goals_title")
                                    : QStringLiteral("goal_list_summary_view_daily_goals_title")));
    count_->setText(QString::number(ordered.size()));
    count_->setVisible(!empty);
    scroll_->setVisible(!empty);
}

// Rows waiting for deletion have already left the layout, so they do not appear here.
QList<QWidget*> GoalListSummaryView::rows() const {
    QList<QWidget*> result;
    for (int i = 0; i < rows_->count(); ++i)
        if (auto* row = rows_->itemAt(i)->widget())
            result << row;
    return result;
}

// Held by unique_ptr, which has to see the complete type when it deletes it; this is why the
// SummaryView destructor is defined in this file.
struct SummaryView::Subscription {
    AnyCancellable reflecting;
    AnyCancellable dayFetches;
};

namespace {

// A statistics card's glyph on a white disc that lets a little of the card's colour through.
class GlyphBadge final : public QWidget {
public:
    explicit GlyphBadge(QString glyph)
        : glyph_(std::move(glyph)) {
        setFont(Typography::caption().font());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QColor disc = namedColor(NamedColor::textWhite, this);
        disc.setAlphaF(0.8);
        const QColor pen = namedColor(NamedColor::textPrimary, this);
        const qreal ratio = devicePixelRatioF();
        // Kept while its colours hold: the colour font's glyphs are images decoded anew at each
        // drawing, and the card paints at every opening of the menu.
        if (picture_.size() != size() * ratio || picture_.devicePixelRatio() != ratio || disc != disc_ ||
            pen != pen_) {
            disc_ = disc;
            pen_ = pen;
            // The picture is measured in device pixels: a badge of 24 points at a ratio of 1.5
            // gets 36 by 36. Setting the ratio on the image lets the drawing below go on in
            // points.
            picture_ = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
            picture_.setDevicePixelRatio(ratio);
            picture_.fill(Qt::transparent);
            QPainter p(&picture_);
            // A painter on an image does not take over the widget's font, so it is set by hand.
            p.setFont(font());
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(disc);
            p.drawEllipse(QRectF(rect()));
            p.setPen(pen);
            p.drawText(rect(), Qt::AlignCenter, glyph_);
        }
        QPainter(this).drawImage(QPointF(0, 0), picture_);
    }

private:
    QString glyph_;
    QImage picture_;
    QColor disc_;
    QColor pen_;
};

// One statistics card: badge, label and value on a coloured ground.
QWidget* statCard(NamedColor fill, const QString& glyph, const char* labelKey, QLabel* value) {
    auto* card = new QWidget;
    card->setFixedHeight(52);
    card->setAutoFillBackground(true);
    QPalette palette = card->palette();
    palette.setColor(QPalette::Window, namedColor(fill, card));
    card->setPalette(palette);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 0, 0, 0);
    row->setSpacing(8);
    auto* badge = new GlyphBadge(withoutVariationSelectors(glyph));
    badge->setFixedSize(24, 24);
    row->addWidget(badge);
    auto* texts = new QVBoxLayout;
    auto* label = new LineLabel(localized(QString::fromLatin1(labelKey)));
    styleText(label, Typography::body(), NamedColor::textWhite);
    texts->addWidget(label);
    // The label comes from SummaryView, which keeps its pointer to change the text later. Through
    // the layouts it becomes a child of this card, which then owns it.
    texts->addWidget(value);
    row->addLayout(texts);
    row->addStretch(1);
    return card;
}

// Shows a total, in the title style for a figure and in the caption style for the words that stand
// in for a missing one. The words are recognized by comparing the text with the localized
// fallback, so fallbackKey has to be the key the view model uses for the same total. The style is
// set at each call because a label can change from one kind to the other.
void setValue(QLabel* label, const QString& text, const char* fallbackKey) {
    label->setText(text);
    const bool fallback = text == localized(QString::fromLatin1(fallbackKey));
    styleText(label, fallback ? Typography::captionEmphasized() : Typography::title(), NamedColor::textWhite);
}

std::shared_ptr<IconButtonStyle> closeButtonStyle() {
    auto style = std::make_shared<IconButtonStyle>(NamedColor::brandSecondaryPurple, false, QMargins(),
                                                   ButtonStyleFont::major, BorderType::circle, 4);
    style->setLabelColor(NamedColor::textLink);
    return style;
}

} // namespace

SummaryView::SummaryView(SummaryVariation variation, Dependencies d, QWidget* parent)
    : QWidget(parent)
    , variation_(variation)
    , d_(std::move(d))
    , title_(new LineLabel)
    , meetingValue_(new LineLabel)
    , focusValue_(new LineLabel)
    , close_(new StyledButton(QString(), closeButtonStyle()))
    , refreshFailedNote_(new TextLine(localized(QStringLiteral("menu_daily_view_refresh_failed")),
                                      Typography::caption(), NamedColor::accentWarning))
    , stats_(new StyledButton(localized(QStringLiteral("summary_view_see_more_stats")),
                              std::make_shared<TertiaryButtonStyle>(ButtonStyleFont::minor,
                                                                    NamedColor::brandPrimaryPurple, false,
                                                                    true, QMargins())))
    , subscription_(std::make_unique<Subscription>()) {
    setObjectName(QStringLiteral("SummaryView"));
    // It paints every pixel of its rectangle, so Qt leaves the menu's views beneath it unpainted.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    styleText(title_, Typography::title(), NamedColor::textPrimary);
    // The image, not a text glyph: no face of ours draws U+2715, and a system face would be loaded
    // for it. The link colour stands out from the tertiary purple in both schemes, as on a hovered
    // goal row; on the secondary purple it faded away in the dark one.
    auto* disc = new ColorBox(NamedColor::brandTertiaryPurple, std::nullopt, 10);
    disc->setFixedSize(20, 20);
    // No layout places the button: as a child at the disc's origin and of the same 20 by 20 size,
    // it covers the disc exactly.
    close_->setParent(disc);
    close_->setIcon(menuIcon(QStringLiteral("close"), QSize(16, 16)));
    close_->setIconSize(QSize(16, 16));
    close_->setFixedSize(20, 20);
    refreshFailedNote_->setObjectName(QStringLiteral("refreshFailedNote"));
    // Stays hidden until a failed day fetch is reported, and for good when no dayFetches is given.
    refreshFailedNote_->hide();
    header->addWidget(title_);
    header->addStretch(1);
    header->addWidget(refreshFailedNote_);
    header->addWidget(disc);
    column->addLayout(header);

    auto* statsRow = new QHBoxLayout;
    statsRow->setSpacing(8);
    statsRow->addWidget(statCard(NamedColor::brandBlue, QString::fromUtf8("\xF0\x9F\x91\xA5"),
                                 "summary_view_stats_meetings", meetingValue_),
                        1);
    statsRow->addWidget(statCard(NamedColor::brandPrimaryPurple,
                                 QString::fromUtf8("\xE2\x98\x82\xEF\xB8\x8F"), "summary_view_stats_focus",
                                 focusValue_),
                        1);
    column->addLayout(statsRow);
    column->addWidget(stats_, 0, Qt::AlignHCenter);
    goalList_ = new GoalListSummaryView(d_.goals, d_.makeGoalRow);
    column->addWidget(goalList_);
    // A local copy, so that the callbacks below share ownership of the reminder and do not reach
    // through this. It may be null, which counts as not reflecting.
    auto reminder = d_.reflectionReminder;
    // Neither the section nor the goal list is in the initializer list. The section has to exist
    // before the first refresh(), which calls into it.
    section_ = new ReflectionSection(
        d_.viewModel.get(), [reminder] { return reminder && reminder->reflecting(); }, d_.supportAddress);
    column->addWidget(section_);
    column->addStretch(1);

    auto clock = d_.clock;
    // Closing does not hide the card from here. It ends reflecting and records the time of
    // closing, with the system's time in place of a missing clock.
    connect(close_, &QAbstractButton::clicked, this, [reminder, clock] {
        if (reminder)
            reminder->setReflecting(false);
        Preferences::set(PreferenceKeys::summaryViewClosedLastTime,
                         std::optional(clock ? clock->now() : QDateTime::currentDateTime()));
    });
    auto viewModel = d_.viewModel;
    connect(stats_, &QAbstractButton::clicked, this, [viewModel] { viewModel->seeMoreStatsClicked(); });
    // One signal covers both totals, so refresh() sets the two values together.
    connect(d_.viewModel.get(), &SummaryViewModel::totalsChanged, this, &SummaryView::refresh);
    if (reminder) {
        // The reminder can outlive the card. The value sent is ignored, as refresh() asks the
        // reminder itself.
        QPointer<SummaryView> weak(this);
        subscription_->reflecting = reminder->reflectingPublisher().sink([weak](bool) {
            if (weak)
                weak->refresh();
        });
    }
    if (d_.dayFetches) {
        // The callback touches nothing but the note, so the note is what it guards.
        QPointer<QWidget> note(refreshFailedNote_);
        subscription_->dayFetches = d_.dayFetches->lastFailed().publisher().sink([note](bool failed) {
            if (note)
                note->setVisible(failed);
        });
    }
    // Totals the view model took in before the connection above sent their signal too early for
    // this card, so it draws once from what is held now.
    refresh();
    if (reminder && reminder->reflecting())
        d_.viewModel->fetchDayMood();
}

// Defined here, where Subscription is complete; a destructor generated from the header could not
// delete it.
SummaryView::~SummaryView() = default;

// renewTotals() may bring no signal at all, for instance when the daily figures are still those of
// today. The explicit refresh() therefore brings the title and the section up to date without
// waiting for one.
void SummaryView::renew() {
    d_.viewModel->renewTotals();
    refresh();
    if (d_.reflectionReminder && d_.reflectionReminder->reflecting())
        d_.viewModel->fetchDayMood();
}

// Takes nothing from its callers and reads all state anew, so it can be called at any time after
// construction and as often as needed. While reflecting, the title asks for a reflection whatever
// the variation.
void SummaryView::refresh() {
    const bool reflecting = d_.reflectionReminder && d_.reflectionReminder->reflecting();
    title_->setText(SummaryViewModel::summaryTitle(reflecting, variation_));
    setValue(meetingValue_, d_.viewModel->meetingDurationText(), "summary_view_stats_no_meetings");
    setValue(focusValue_, d_.viewModel->focusDurationText(), "summary_view_stats_no_focus");
    section_->refresh();
}

// The first fill covers the whole rectangle, which WA_OpaquePaintEvent in the constructor promises
// to Qt. Without it the four corners outside the rounded path would hold whatever pixels were
// there before.
void SummaryView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The card lies over the menu's own views: its rounded corners show the page, not them.
    p.fillRect(rect(), namedColor(NamedColor::backgroundPrimary, this));
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 4, 4);
    p.fillPath(path, namedColor(NamedColor::backgroundPopover, this));
}

} // namespace kavri
