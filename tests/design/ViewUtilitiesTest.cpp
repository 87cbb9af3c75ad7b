/*
 * Checks small view helpers, the animated views and the labels that keep a laid out line between
 * paints. The helpers are attached to plain widgets, which are then resized, shown or hidden while
 * the test records what follows. The line and label tests work by comparison: one object goes
 * through a series of changes, and its output must match Qt's own elision, a fresh widget or a
 * plain QLabel. This catches a kept line that outlives the text, font or width it was made for.
 */
#include "DesignTestSupport.h"

#include "design/bridges/ActivityIndicator.h"
#include "design/bridges/GIFView.h"
#include "design/bridges/ViewLifecycleHandler.h"
#include "design/controls/ViewExtensions.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/drawing/ElidingLabel.h"
#include "design/drawing/LaidOutLine.h"
#include "design/drawing/LineLabel.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMovie>

#include <gtest/gtest.h>

namespace kavri::test {
namespace {

TEST(ReadSize, ReportsEachNewSizeOnce) {
    QWidget view;
    std::vector<QSizeF> sizes;
    view::readSize(&view, [&](QSizeF size) { sizes.push_back(size); });
    view.resize(100, 40);
    view.show();
    // Repeats the present size and must add no report. The size the view had before the first
    // resize is not reported either.
    view.resize(100, 40);
    view.resize(120, 40);
    EXPECT_EQ(sizes, std::vector<QSizeF>({QSizeF(100, 40), QSizeF(120, 40)}));
}

TEST(IsHidden, KeepsOrGivesUpTheSpace) {
    struct Case {
        bool hidden, remove;
        bool visible, neighbourMoves;
    };
    // The second flag matters only together with hiding: a shown widget stays put with it set.
    // Hiding alone leaves the 50 px gap, and hiding with removal lets the neighbour move into it.
    for (const Case& c :
         {Case{false, true, true, false}, Case{true, false, false, false}, Case{true, true, false, true}}) {
        QWidget row;
        auto* layout = new QHBoxLayout(&row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* first = new QWidget;
        first->setFixedSize(50, 20);
        auto* second = new QWidget;
        second->setFixedSize(50, 20);
        layout->addWidget(first);
        layout->addWidget(second);
        // The stretch takes the spare width, so the neighbour's position depends on whether the
        // first widget still holds its space.
        layout->addStretch(1);
        row.resize(300, 20);
        row.show();
        // Lets the first layout settle, so that the position noted next is the real starting
        // point.
        QApplication::processEvents();
        const int before = second->x();
        view::isHidden(first, c.hidden, c.remove);
        // Applies the changed layout at once instead of waiting for a later event.
        layout->activate();
        EXPECT_EQ(first->isVisible(), c.visible);
        EXPECT_EQ(second->x() != before, c.neighbourMoves) << c.hidden << c.remove;
    }
}

TEST(FrontmostInZStack, StaysInFrontOfSiblingsAddedLater) {
    QWidget stack;
    auto* front = new QWidget(&stack);
    view::frontmostInZStack(front);
    // A new child normally goes on top, which is the end of the child list. No events are
    // processed before the check, so the front widget has to move back while the sibling is being
    // added.
    new QWidget(&stack);
    const auto children = stack.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_EQ(children.last(), front);
}

TEST(GIFViewTest, PlaysAnImageAndShowsNothingForAMissingName) {
    GIFView missing(QStringLiteral("no-such-image"));
    EXPECT_FALSE(missing.hasImage());
    EXPECT_EQ(missing.sizeHint(), QSize(0, 0));
    missing.show(); // no failure

    GIFView gif(QStringLiteral(":/gallery/pulse.gif"));
    ASSERT_TRUE(gif.hasImage());
    EXPECT_EQ(gif.sizeHint(), QSize(32, 32));
    gif.resize(16, 64); // shrunk to fit, keeping its shape
    // The 32 px image is scaled by 16 / 32 to fit the width, then centred in the height: (64 - 16)
    // / 2 = 24.
    EXPECT_EQ(gif.imageRect(), QRectF(0, 24, 16, 16));
    gif.resize(100, 100); // never enlarged
    EXPECT_EQ(gif.imageRect().size(), QSizeF(32, 32));
    gif.show();
    // Playing follows visibility: showing the view starts the movie and hiding it must stop it, so
    // a hidden view costs no frames.
    EXPECT_EQ(gif.movie()->state(), QMovie::Running);
    gif.hide();
    EXPECT_NE(gif.movie()->state(), QMovie::Running);
}

TEST(ActivityIndicatorTest, AnimatesOnlyWhileAsked) {
    ActivityIndicator spinner;
    EXPECT_FALSE(spinner.isAnimating());
    spinner.setAnimating(true);
    // Asking twice is not counted: the single stop below has to end the animation.
    spinner.setAnimating(true);
    EXPECT_TRUE(spinner.isAnimating());
    spinner.setAnimating(false);
    EXPECT_FALSE(spinner.isAnimating());
    EXPECT_EQ(spinner.sizeHint(), QSize(16, 16));
}

TEST(ViewLifecycleHandlerTest, ReportsEachAppearanceAndSkipsAbsentCallbacks) {
    QWidget content;
    std::vector<QString> calls;
    // The third callback is left null, so hiding goes through it without a call and reports just
    // the one after it.
    new ViewLifecycleHandler({[&] { calls.push_back(QStringLiteral("willAppear")); },
                              [&] { calls.push_back(QStringLiteral("didAppear")); }, nullptr,
                              [&] { calls.push_back(QStringLiteral("didDisappear")); }},
                             &content);
    content.show();
    // The first callback runs inside show() itself. The second arrives once events are processed,
    // which is why it is missing here.
    EXPECT_EQ(calls, std::vector<QString>({QStringLiteral("willAppear")}));
    QApplication::processEvents();
    content.hide();
    // Lets the end of this appearance be reported before the next one begins, which keeps the two
    // in order.
    QApplication::processEvents();
    content.show();
    QApplication::processEvents();
    EXPECT_EQ(calls, std::vector<QString>({QStringLiteral("willAppear"), QStringLiteral("didAppear"),
                                           QStringLiteral("didDisappear"), QStringLiteral("willAppear"),
                                           QStringLiteral("didAppear")}));
}

// A cut line is kept only while its text, font and width hold: each change is drawn as it now reads.
TEST(LaidOutLineTest, CutsAgainWhenTheTextTheFontOrTheWidthChanges) {
    // One object serves all steps, so a result kept from one step could show up in the next.
    LaidOutLine line;
    QFont font;
    font.setPixelSize(13);
    const QString title = QStringLiteral("Quarterly planning with the whole platform team");
    const int whole = QFontMetrics(font).horizontalAdvance(title);
    QFont larger = font;
    larger.setPixelSize(20);
    struct Step {
        QString text;
        QFont font;
        int width;
        bool cut;
    };
    // Each step changes something the kept line depends on. The last one keeps a width that held
    // the title at 13 px, but at 20 px the same text is about half as wide again and has to be
    // cut.
    const Step steps[] = {
        {title, font, whole + 10, false},
        {title, font, whole / 2, true},
        {title, font, whole + 10, false}, // widened again
        {QStringLiteral("Stand-up"), font, whole / 2, false},
        {title, larger, whole + 10, true},
    };
    for (const Step& step : steps) {
        const QString drawn = line.elided(step.text, step.font, step.width).text();
        EXPECT_EQ(drawn != step.text, step.cut) << drawn.toStdString();
        EXPECT_LE(QFontMetrics(step.font).horizontalAdvance(drawn), step.width) << drawn.toStdString();
        if (step.cut) {
            EXPECT_TRUE(drawn.endsWith(QChar(0x2026))) << drawn.toStdString();
        }
    }
    // The uncut line is asked for right after a cut one of the same title, and then the cut again.
    // Neither may answer for the other.
    EXPECT_EQ(line.of(title, font).text(), title) << "an uncut line after a cut one";
    EXPECT_EQ(line.elided(title, font, whole / 2).text(),
              QFontMetrics(font).elidedText(title, Qt::ElideRight, whole / 2));
}

// A line kept from an earlier paint never shows for a new text, width or number of lines: after
// each change the widget draws what a new one in its place draws.
TEST(TextLineTest, DrawsWhatItsPresentTextWidthAndLinesGive) {
    const QString title = QStringLiteral("Quarterly planning with the whole platform team");
    struct Shape {
        QString text;
        int width;
        int lines;
    };
    // Applies a shape in the same order to both widgets and returns what they paint, so any
    // difference comes from what the widget held before.
    const auto picture = [](TextLine& line, const Shape& shape) {
        line.setText(shape.text);
        line.setMaximumLines(shape.lines);
        line.resize(shape.width, 40);
        return line.grab().toImage();
    };
    TextLine kept(title, Typography::body(), NamedColor::textPrimary);
    // The first three change the width alone, there and back. The fourth changes only the text,
    // and the last changes text, width and line count together.
    const Shape shapes[] = {
        {title, 80, 1}, {title, 400, 1}, {title, 80, 1}, {QStringLiteral("Stand-up"), 80, 1}, {title, 150, 2},
    };
    for (const Shape& shape : shapes) {
        // Made anew for each shape, so it has no earlier line to reuse and serves as the
        // reference.
        TextLine fresh(QString(), Typography::body(), NamedColor::textPrimary);
        EXPECT_EQ(picture(kept, shape), picture(fresh, shape))
            << shape.text.toStdString() << " at " << shape.width << " in " << shape.lines << " lines";
    }
}

// The one-line labels draw their line where and as QLabel draws the same text: placed by their
// alignment and margin, in their palette's colour, greyed while disabled; cut, for the eliding one.
TEST(LineLabelTest, DrawsItsLineAsALabelDoes) {
    struct Case {
        QString text;
        int width;
        Qt::Alignment alignment;
        bool enabled;
        int margin;
    };
    const QString goal = QStringLiteral("Draft the quarterly plan for the platform team");
    const Qt::Alignment leading = Qt::AlignLeft | Qt::AlignVCenter;
    const Case cases[] = {
        {goal, 400, leading, true, 0},
        {goal, 120, leading, true, 0},
        {goal, 120, leading, false, 0},
        {QStringLiteral("Ship"), 200, Qt::AlignRight | Qt::AlignBottom, true, 3},
        {QStringLiteral("Ship"), 200, Qt::AlignCenter, true, 0},
        {QStringLiteral("1h 15m"), 200, Qt::AlignLeft | Qt::AlignTop, true, 2},
        {QString(), 200, leading, true, 0},
        {QStringLiteral("<b>Bold</b> text"), 200, leading, true, 0}, // rich: QLabel's own drawing
        {QStringLiteral("Two\nlines"), 200, leading, true, 0},
    };
    // Gives both labels the same font, colours, placement and size, so that the images can be
    // compared exactly, with no tolerance.
    const auto dress = [](QLabel& label, const Case& c) {
        label.setFont(Typography::bodyLarge().font());
        QPalette colours = label.palette();
        colours.setColor(QPalette::WindowText, QColor(0x20, 0x30, 0x90));
        // Has to follow the line above, which sets the colour for every group, the disabled one
        // included.
        colours.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0xa0, 0xa0, 0xa0));
        label.setPalette(colours);
        label.setAlignment(c.alignment);
        label.setMargin(c.margin);
        label.setEnabled(c.enabled);
        label.resize(c.width, 40);
    };
    for (const Case& c : cases) {
        const std::string named = c.text.toStdString() + " at " + std::to_string(c.width);
        LineLabel line(c.text);
        QLabel plain(c.text);
        dress(line, c);
        dress(plain, c);
        EXPECT_EQ(line.grab().toImage(), plain.grab().toImage()) << named;

        ElidingLabel eliding;
        dress(eliding, c);
        eliding.setFullText(c.text);
        // The plain label takes over the text as already cut, and its format. The comparison is
        // then about how the line is drawn, not where it was cut.
        plain.setTextFormat(eliding.textFormat());
        plain.setText(eliding.text());
        EXPECT_EQ(eliding.grab().toImage(), plain.grab().toImage()) << named << ", cut";
    }
}

} // namespace
} // namespace kavri::test
