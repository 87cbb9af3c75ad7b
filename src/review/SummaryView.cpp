#include "review/SummaryView.h"

#include "core/Localization.h"
#include "core/PreferenceKeys.h"
#include "design/buttons/IconButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "design/buttons/TertiaryButtonStyle.h"
#include "design/tokens/TextStyling.h"
#include "design/tokens/Typography.h"
#include "focus/GoalsAggregating.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "review/ReflectionReminding.h"
#include "review/ReflectionSection.h"
#include "review/SummaryViewModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kavri {

struct GoalListSummaryView::Subscription {
    AnyCancellable goals;
};

GoalListSummaryView::GoalListSummaryView(std::shared_ptr<GoalsAggregating> goals, QWidget* parent)
    : QWidget(parent)
    , goals_(std::move(goals))
    , title_(new QLabel)
    , count_(new QLabel)
    , box_(new QWidget)
    , rows_(new QVBoxLayout(box_))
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
    auto* scroll = new QScrollArea;
    scroll->setWidget(box_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumHeight(80);
    // The goal box on "backgroundSecondary"; the scroll area itself draws nothing.
    scroll->viewport()->setAutoFillBackground(false);
    box_->setAutoFillBackground(true);
    QPalette boxPalette = box_->palette();
    boxPalette.setColor(QPalette::Window, namedColor(NamedColor::backgroundSecondary, this));
    box_->setPalette(boxPalette);
    column->addWidget(scroll);
    if (!goals_) {
        title_->setText(localized(QStringLiteral("goal_list_summary_view_no_daily_goals_title")));
        count_->hide();
        scroll->hide();
        return;
    }
    QPointer<GoalListSummaryView> weak(this);
    subscription_->goals = goals_->goalsPipeline().sink([weak, scroll](const std::vector<GoalResponse>& all) {
        if (!weak)
            return;
        auto* self = weak.data();
        while (auto* item = self->rows_->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        std::vector<GoalResponse> ordered;
        for (bool completed : {false, true})
            for (const auto& goal : all)
                if (goal.isCompleted.value_or(false) == completed)
                    ordered.push_back(goal);
        for (const auto& goal : ordered) {
            auto* row = new QLabel(
                (goal.isCompleted.value_or(false) ? QStringLiteral("\u2713 ") : QStringLiteral("\u25CB ")) +
                goal.goal);
            styleText(row, Typography::body(), NamedColor::textPrimary);
            self->rows_->addWidget(row);
        }
        const bool empty = ordered.empty();
        self->title_->setText(localized(empty ? QStringLiteral("goal_list_summary_view_no_daily_goals_title")
                                              : QStringLiteral("goal_list_summary_view_daily_goals_title")));
        self->count_->setText(QString::number(ordered.size()));
        self->count_->setVisible(!empty);
        scroll->setVisible(!empty);
    });
}

QStringList GoalListSummaryView::goalTexts() const {
    QStringList texts;
    for (int i = 0; i < rows_->count(); ++i)
        if (auto* label = qobject_cast<QLabel*>(rows_->itemAt(i)->widget()))
            texts << label->text();
    return texts;
}

struct SummaryView::Subscription {
    AnyCancellable reflecting;
};

namespace {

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
    auto* badge = new QLabel(glyph);
    badge->setFixedSize(24, 24);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("background: rgba(255,255,255,204); border-radius: 12px;"));
    row->addWidget(badge);
    auto* texts = new QVBoxLayout;
    auto* label = new QLabel(localized(QString::fromLatin1(labelKey)));
    styleText(label, Typography::body(), NamedColor::textWhite);
    texts->addWidget(label);
    texts->addWidget(value);
    row->addLayout(texts);
    row->addStretch(1);
    return card;
}

void setValue(QLabel* label, const QString& text, const char* fallbackKey) {
    label->setText(text);
    const bool fallback = text == localized(QString::fromLatin1(fallbackKey));
    styleText(label, fallback ? Typography::captionEmphasized() : Typography::title(), NamedColor::textWhite);
}

} // namespace

SummaryView::SummaryView(SummaryVariation variation, Dependencies d, QWidget* parent)
    : QWidget(parent)
    , variation_(variation)
    , d_(std::move(d))
    , title_(new QLabel)
    , meetingValue_(new QLabel)
    , focusValue_(new QLabel)
    , close_(new StyledButton(QStringLiteral("\u2715"),
                              std::make_shared<IconButtonStyle>(NamedColor::brandSecondaryPurple, false,
                                                                QMargins(), ButtonStyleFont::major,
                                                                BorderType::circle, 10)))
    , stats_(new StyledButton(localized(QStringLiteral("summary_view_see_more_stats")),
                              std::make_shared<TertiaryButtonStyle>(ButtonStyleFont::minor,
                                                                    NamedColor::brandPrimaryPurple, false,
                                                                    true, QMargins())))
    , subscription_(std::make_unique<Subscription>()) {
    setObjectName(QStringLiteral("SummaryView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    styleText(title_, Typography::title(), NamedColor::textPrimary);
    close_->setFixedSize(20, 20);
    header->addWidget(title_);
    header->addStretch(1);
    header->addWidget(close_);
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
    column->addWidget(new GoalListSummaryView(d_.goals));
    auto reminder = d_.reflectionReminder;
    section_ = new ReflectionSection(
        d_.viewModel.get(), [reminder] { return reminder && reminder->reflecting(); }, d_.supportAddress);
    column->addWidget(section_);
    column->addStretch(1);

    auto clock = d_.clock;
    connect(close_, &QAbstractButton::clicked, this, [reminder, clock] {
        if (reminder)
            reminder->setReflecting(false);
        Preferences::set(PreferenceKeys::summaryViewClosedLastTime,
                         std::optional(clock ? clock->now() : QDateTime::currentDateTime()));
    });
    auto viewModel = d_.viewModel;
    connect(stats_, &QAbstractButton::clicked, this, [viewModel] { viewModel->seeMoreStatsClicked(); });
    connect(d_.viewModel.get(), &SummaryViewModel::totalsChanged, this, &SummaryView::refresh);
    if (reminder) {
        QPointer<SummaryView> weak(this);
        subscription_->reflecting = reminder->reflectingPublisher().sink([weak](bool) {
            if (weak)
                weak->refresh();
        });
    }
    refresh();
    if (reminder && reminder->reflecting())
        d_.viewModel->fetchDayMood();
}

SummaryView::~SummaryView() = default;

void SummaryView::refresh() {
    const bool reflecting = d_.reflectionReminder && d_.reflectionReminder->reflecting();
    title_->setText(SummaryViewModel::summaryTitle(reflecting, variation_));
    setValue(meetingValue_, d_.viewModel->meetingDurationText(), "summary_view_stats_no_meetings");
    setValue(focusValue_, d_.viewModel->focusDurationText(), "summary_view_stats_no_focus");
    section_->refresh();
}

void SummaryView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 4, 4);
    p.fillPath(path, namedColor(NamedColor::backgroundPopover, this));
}

} // namespace kavri
