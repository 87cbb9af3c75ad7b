/*
 * Draws the row of round emoji buttons on a pill and keeps it in step with the view model. A click
 * writes the mood to the model, and the buttons then take their selection from the model, never
 * from the click itself. Each button paints from a cached colour or grey image, chosen by whether
 * it is selected or hovered, and redraws that image only when size, pixel ratio or text colour
 * changes.
 */
#include "review/MoodChecker.h"

#include "core/Analytics.h"
#include "design/tokens/NamedColor.h"
#include "design/tokens/Typography.h"
#include "review/SummaryViewModel.h"

#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace kavri {

MoodButton::MoodButton(Mood mood, QWidget* parent)
    : QAbstractButton(parent)
    , mood_(mood) {
    setCursor(Qt::PointingHandCursor);
    setText(moodSymbol(mood));
}

void MoodButton::setSelected(bool selected) {
    if (selected_ == selected)
        return;
    selected_ = selected;
    update();
}

void MoodButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void MoodButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// Returns a reference to one of the two cached images, so it is good only until the next call that
// redraws or clears that image.
const QImage& MoodButton::emoji(bool colour) {
    const qreal ratio = devicePixelRatioF();
    // A face without colour glyphs draws in the pen's colour: the scheme's text colour.
    const QColor pen = namedColor(NamedColor::textSecondary, this);
    QImage& kept = colour ? colourEmoji_ : greyEmoji_;
    if (kept.size() == size() * ratio && kept.devicePixelRatio() == ratio && keptPen_ == pen)
        return kept;
    // Both images share one remembered pen, so both go when it changes. Clearing only the
    // requested one would let the other pass the check above later with the old colour.
    if (keptPen_ != pen) {
        colourEmoji_ = QImage();
        greyEmoji_ = QImage();
        keptPen_ = pen;
    }
    // QPainter has no saturation blend: draw the emoji into an image and grey it there.
    QImage image(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, painting uses widget coordinates: a 28 by 28 button at ratio 1.5 gets 42
    // by 42 pixels, yet rect() still covers it.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setFont(emojiFont(16));
        p.setPen(pen);
        p.drawText(rect(), Qt::AlignCenter, text());
    }
    if (!colour) {
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // The pixels are premultiplied, and a weighted mean of the channels never exceeds
                // alpha, so the result stays valid: (128, 0, 0) with alpha 128 becomes 44 in each
                // channel.
                const int grey = qGray(line[x]);
                line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
            }
        }
    }
    // An image painted on keeps its paint engine for as long as it lives: the button keeps a copy
    // without one.
    kept = image.copy();
    return kept;
}

void MoodButton::paintEvent(QPaintEvent*) {
    const QImage& emoji = this->emoji(inColour());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawImage(QPointF(0, 0), emoji);
    // Half a pixel inside, so the 1-wide stroke is not cut off at the widget's edge.
    const QRectF ring = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(namedColor(NamedColor::strokeSecondary, this), 1));
    p.drawEllipse(ring);
    if (selected_) {
        p.setPen(QPen(namedColor(NamedColor::textSecondary, this), 1));
        p.drawEllipse(ring);
    }
}

MoodChecker::MoodChecker(SummaryViewModel* viewModel, QWidget* parent)
    : QWidget(parent)
    , viewModel_(viewModel) {
    setObjectName(QStringLiteral("MoodChecker"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 4, 10, 4);
    row->setSpacing(10);
    static const char* const events[] = {"moodBadClicked", "moodNeutralClicked", "moodGoodClicked"};
    for (Mood mood : allCases<Mood>()) {
        auto* button = new MoodButton(mood, this);
        // Raw moods run from 1 to 3, the slots from 0 to 2.
        buttons_[toRaw(mood) - 1] = button;
        row->addWidget(button);
        connect(button, &QAbstractButton::clicked, this, [this, mood] {
            selectedIndex_ = toRaw(mood);
            if (viewModel_->selectedMood() != mood)
                viewModel_->setSelectedMood(mood);
            // Needed even when the mood was already set, since the model is then not written to.
            follow();
            logAnalyticsEvent(QString::fromLatin1(events[toRaw(mood) - 1]));
        });
    }
    connect(viewModel_, &SummaryViewModel::selectedMoodChanged, this, &MoodChecker::follow);
    follow();
}

// A raw value outside 1 to 3 leaves no button selected.
void MoodChecker::follow() {
    selectedIndex_ = viewModel_->selectedMoodRaw();
    for (auto* button : buttons_)
        button->setSelected(toRaw(button->mood()) == selectedIndex_);
}

void MoodChecker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    pill.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    // White in the light scheme; the same surface role in the dark one, not a white pill there.
    p.fillPath(pill, namedColor(NamedColor::backgroundPrimary, this));
}

} // namespace kavri
