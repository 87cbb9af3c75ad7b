/*
 * Builds a page that shows the design system's text styles, colours, buttons and controls in fixed
 * states, and renders it to an image. makeDesignGallery() creates the root surface and lets one
 * function per section append rows through Page; captioned(), button() and inState() make the
 * cells, forcing hover and press by hand. Widgets made without a parent get their owner when a
 * layout takes them in, so the returned root owns the tree. grabGalleryPage() shows a page off
 * screen, lets it settle and renders it at the wanted scale.
 */
#include "DesignGallery.h"

#include "design/bridges/ActivityIndicator.h"
#include "design/bridges/GIFView.h"
#include "design/bridges/HTMLText.h"
#include "design/buttons/AlternatedIconButtonStyle.h"
#include "design/buttons/ButtonStyleModifier.h"
#include "design/buttons/IconButtonStyle.h"
#include "design/buttons/PrimaryButtonStyle.h"
#include "design/buttons/SecondaryButtonStyle.h"
#include "design/buttons/SmallGrayButtonStyle.h"
#include "design/buttons/SpecialButtonStyles.h"
#include "design/buttons/StyledButton.h"
#include "design/buttons/TertiaryButtonStyle.h"
#include "design/controls/CheckBox.h"
#include "design/controls/CocoaSlider.h"
#include "design/controls/ColoredToggle.h"
#include "design/controls/DropdownView.h"
#include "design/controls/KeyButton.h"
#include "design/controls/MultilineTextView.h"
#include "design/controls/NumericTextField.h"
#include "design/drawing/EmojiScrollView.h"
#include "design/drawing/HoverShortcutTooltip.h"
#include "design/drawing/ProgressBars.h"
#include "design/drawing/RoundedCornersShape.h"
#include "design/drawing/StrikeThroughBar.h"
#include "design/tokens/NamedColor.h"
#include "design/tokens/TextStyling.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace kavri {

// The label has no parent yet; the caller must put it into a layout or it leaks.
QLabel* text(const QString& content, const TextStyle& style, NamedColor color) {
    auto* label = new QLabel(content);
    styleText(label, style, color);
    return label;
}

QWidget* captioned(QWidget* control, const QString& caption) {
    auto* cell = new QWidget;
    auto* layout = new QVBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // The alignment keeps the control at its own preferred size; without it the layout would
    // stretch the control to the width of a longer caption.
    layout->addWidget(control, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(text(caption, Typography::caption(), NamedColor::textTertiary), 0, Qt::AlignLeft);
    return cell;
}

namespace {

// The looks a button can be frozen in. Pressed includes hovered, as a real press happens under the
// pointer.
enum class Shown { normal, hovered, pressed };

// A surface painted in one of the named colours.
class Surface final : public QWidget {
public:
    // Without a border the fill reaches the widget's edge; a radius of 0 gives a plain rectangle.
    Surface(NamedColor fill, qreal radius, std::optional<NamedColor> border = std::nullopt)
        : fill_(fill)
        , radius_(radius)
        , border_(border) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(border_ ? QPen(namedColor(*border_, this), 1) : QPen(Qt::NoPen));
        // The colour is looked up at each paint with this widget passed in, not stored, so the
        // surface can follow the scheme set on the page after it was built.
        painter.setBrush(namedColor(fill_, this));
        // A pen is centred on its path, so the path moves in by half the 1-pixel line. On an 18 by
        // 18 chip it runs from 0.5 to 17.5 and the line covers 0 to 18; without the inset its
        // outer half would be clipped.
        const qreal inset = border_ ? 0.5 : 0;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), radius_, radius_);
    }

private:
    NamedColor fill_;
    qreal radius_;
    std::optional<NamedColor> border_;
};

QIcon plusIcon() {
    QPixmap pixmap(32, 32);
    // 32 pixels at ratio 2 make a 16 by 16 icon, and the painter works in those 16 units: both
    // strokes are 9 long and cross at (8, 8). The ratio must be set before the painter is opened.
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(8, 3.5), QPointF(8, 12.5));
    painter.drawLine(QPointF(3.5, 8), QPointF(12.5, 8));
    return QIcon(pixmap);
}

// Puts the button in the state to show, as the pointer and mouse button would.
StyledButton* inState(StyledButton* button, Shown shown) {
    if (shown != Shown::normal) {
        // sendEvent() delivers at once, so the button is hovered on return. No leave event
        // follows, which keeps it that way for the picture.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(button, &enter);
    }
    // Nothing releases the button again; it stays down as long as the page lives.
    if (shown == Shown::pressed)
        button->setDown(true);
    return button;
}

// Appends titles and rows to a layout it does not own, so it must not outlive that layout. It is
// needed only while the page is being built.
class Page {
public:
    explicit Page(QVBoxLayout* layout)
        : layout_(layout) {}

    void section(const QString& title) {
        // The first title gets no extra space above it; later ones get 14 on top of the layout's
        // own spacing.
        layout_->addSpacing(layout_->count() ? 14 : 0);
        layout_->addWidget(text(title, Typography::headline(), NamedColor::textPrimary));
    }

    void row(std::initializer_list<QWidget*> cells) {
        auto* row = new QHBoxLayout;
        row->setSpacing(18);
        // Cells differ in height, and aligning them at the bottom puts their captions on one line.
        for (QWidget* cell : cells)
            row->addWidget(cell, 0, Qt::AlignBottom);
        // Takes up the spare width, so the cells stay packed to the left instead of spreading over
        // the page.
        row->addStretch(1);
        // Only here do the cells get a parent: adding the row hands its widgets to the widget that
        // carries the page's layout.
        layout_->addLayout(row);
    }

private:
    QVBoxLayout* layout_;
};

void addTypography(Page& page) {
    page.section(QStringLiteral("Text styles"));
    // The labels are written by hand and not derived from the styles, so a changed size or weight
    // in Typography has to be repeated here.
    const std::pair<const char*, const TextStyle&> styles[] = {
        {"title 16 medium", Typography::title()},
        {"headline 13 medium", Typography::headline()},
        {"captionEmphasized 12 medium", Typography::captionEmphasized()},
        {"bodyLarge 14 regular", Typography::bodyLarge()},
        {"subtitle 14 regular", Typography::subtitle()},
        {"body 13 regular", Typography::body()},
        {"caption 12 regular", Typography::caption()},
        {"buttonMajor 14 medium", Typography::buttonMajor()},
        {"buttonMinor 12 medium", Typography::buttonMinor()},
    };
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(24);
    layout->setVerticalSpacing(4);
    int i = 0;
    for (const auto& [name, style] : styles) {
        // Fills three columns row by row: index 5, the body style, lands in row 1, column 2.
        layout->addWidget(text(QString::fromLatin1(name), style, NamedColor::textPrimary), i / 3, i % 3);
        ++i;
    }
    // The grid goes in as a single cell, so its columns stay aligned among themselves and do not
    // stretch across the page.
    page.row({grid});
}

void addColors(Page& page) {
    page.section(QStringLiteral("Named colours"));
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(14);
    layout->setVerticalSpacing(6);
    int i = 0;
    // Walks the whole enumeration, so a newly added colour appears without a change here.
    for (NamedColor name : allCases<NamedColor>()) {
        auto* swatch = new QWidget;
        auto* row = new QHBoxLayout(swatch);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        // The border keeps a chip visible whose colour equals the page background.
        auto* chip = new Surface(name, 4, NamedColor::strokeSecondary);
        chip->setFixedSize(18, 18);
        row->addWidget(chip);
        row->addWidget(text(toRaw(name), Typography::caption(), NamedColor::textSecondary));
        // Five swatches to a row: index 7 lands in row 1, column 2.
        layout->addWidget(swatch, i / 5, i % 5);
        ++i;
    }
    page.row({grid});
}

// Styles are shared and const, so one style object can serve several buttons that differ only in
// their state.
StyledButton* button(const QString& label, std::shared_ptr<const ButtonStyle> style,
                     Shown shown = Shown::normal) {
    return inState(new StyledButton(label, std::move(style)), shown);
}

void addStandardButtons(Page& page) {
    page.section(QStringLiteral("Primary, secondary and tertiary buttons"));
    // One row for each font size; the first cell's caption names the size and the others name the
    // state.
    for (ButtonStyleFont font : {ButtonStyleFont::major, ButtonStyleFont::minor}) {
        const QString size =
            font == ButtonStyleFont::major ? QStringLiteral("major") : QStringLiteral("minor");
        auto primary = std::make_shared<PrimaryButtonStyle>(font);
        // The disabled look comes from a flag of the style, with no setEnabled(false) here. That
        // is how one cell can show disabled and pressed together.
        auto primaryOff = std::make_shared<PrimaryButtonStyle>(font, true);
        page.row(
            {captioned(button(QStringLiteral("Join"), primary), size),
             captioned(button(QStringLiteral("Join"), primary, Shown::hovered), QStringLiteral("hovered")),
             captioned(button(QStringLiteral("Join"), primary, Shown::pressed), QStringLiteral("pressed")),
             captioned(button(QStringLiteral("Join"), primaryOff), QStringLiteral("disabled")),
             captioned(button(QStringLiteral("Join"), primaryOff, Shown::pressed),
                       QStringLiteral("disabled, pressed"))});
    }
    // The last argument is the disabled flag, the only difference between this style and the next
    // one.
    auto secondary =
        std::make_shared<SecondaryButtonStyle>(ButtonStyleFont::minor, NamedColor::brandPrimaryPurple, false);
    auto secondaryOff =
        std::make_shared<SecondaryButtonStyle>(ButtonStyleFont::minor, NamedColor::brandPrimaryPurple, true);
    page.row({captioned(button(QStringLiteral("Reschedule"), secondary), QStringLiteral("secondary")),
              captioned(button(QStringLiteral("Reschedule"), secondary, Shown::hovered),
                        QStringLiteral("hovered")),
              captioned(button(QStringLiteral("Reschedule"), secondary, Shown::pressed),
                        QStringLiteral("pressed")),
              captioned(button(QStringLiteral("Reschedule"), secondaryOff), QStringLiteral("disabled"))});
    const ButtonStyleModifier tertiaryModifier{ButtonStyleModifier::CustomButtonType::tertiary,
                                               ButtonStyleFont::minor};
    // Made through the modifier, unlike the two styles below, so the row also shows what
    // makeStyle() picks for the tertiary type.
    auto tertiary = tertiaryModifier.makeStyle();
    auto tertiaryPlain = std::make_shared<TertiaryButtonStyle>(
        ButtonStyleFont::minor, NamedColor::brandPrimaryPurple, false, false, QMargins(24, 12, 24, 12));
    auto tertiaryOff = std::make_shared<TertiaryButtonStyle>(
        ButtonStyleFont::minor, NamedColor::brandPrimaryPurple, true, true, QMargins(24, 12, 24, 12));
    page.row({captioned(button(QStringLiteral("Skip for now"), tertiary), QStringLiteral("tertiary")),
              captioned(button(QStringLiteral("Skip for now"), tertiary, Shown::hovered),
                        QStringLiteral("hovered")),
              captioned(button(QStringLiteral("Skip for now"), tertiaryPlain, Shown::hovered),
                        QStringLiteral("hovered, no inversion")),
              captioned(button(QStringLiteral("Skip for now"), tertiaryOff, Shown::hovered),
                        QStringLiteral("disabled, hovered"))});
}

void addSmallButtons(Page& page) {
    page.section(QStringLiteral("Small grey, icon and tile buttons"));
    auto gray = std::make_shared<SmallGrayButtonStyle>();
    auto grayOff = std::make_shared<SmallGrayButtonStyle>(true);
    auto small = [](std::shared_ptr<const ButtonStyle> style, Shown shown) {
        auto* b = button(QStringLiteral("Dismiss"), std::move(style), shown);
        // Sets the space between the label and the button's edge, which this call site chooses for
        // itself.
        b->setContentsMargins(10, 4, 10, 4);
        return b;
    };
    page.row({captioned(small(gray, Shown::normal), QStringLiteral("small grey")),
              captioned(small(gray, Shown::hovered), QStringLiteral("hovered")),
              captioned(small(grayOff, Shown::normal), QStringLiteral("disabled"))});

    // Builds a style for every button, because border and disabled flag vary from cell to cell.
    // The label is empty, so only the icon is drawn.
    auto icon = [](BorderType border, bool disabled, Shown shown) {
        auto style = std::make_shared<IconButtonStyle>(
            NamedColor::strokePrimary, disabled, QMargins(7, 7, 7, 7), ButtonStyleFont::major, border, 4);
        auto* b = new StyledButton(QString(), style);
        b->setIcon(plusIcon());
        // The state comes last, after the icon is in place.
        return inState(b, shown);
    };
    page.row({captioned(icon(BorderType::circle, false, Shown::normal), QStringLiteral("circle")),
              captioned(icon(BorderType::circle, false, Shown::hovered), QStringLiteral("hovered")),
              captioned(icon(BorderType::roundedRectangle, false, Shown::normal), QStringLiteral("rounded")),
              captioned(icon(BorderType::roundedRectangle, false, Shown::hovered), QStringLiteral("hovered")),
              captioned(icon(BorderType::roundedRectangle, true, Shown::normal), QStringLiteral("disabled")),
              captioned(icon(BorderType::none, false, Shown::hovered), QStringLiteral("no border"))});

    // The same pattern as the icon buttons, with a wider margin of 10 on all sides.
    auto tile = [](bool disabled, Shown shown) {
        auto* b = new StyledButton(QString(), std::make_shared<AlternatedIconButtonStyle>(disabled));
        b->setIcon(plusIcon());
        b->setContentsMargins(10, 10, 10, 10);
        return inState(b, shown);
    };
    page.row({captioned(tile(false, Shown::normal), QStringLiteral("tile")),
              captioned(tile(false, Shown::hovered), QStringLiteral("hovered")),
              captioned(tile(false, Shown::pressed), QStringLiteral("pressed")),
              captioned(tile(true, Shown::normal), QStringLiteral("disabled"))});
}

void addChoices(Page& page) {
    page.section(QStringLiteral("Toggles and check boxes"));
    const ColoredToggleStyle settings{NamedColor::brandGreen, NamedColor::textDisabled, Qt::white};
    auto* off = new ColoredToggle(settings);
    auto* on = new ColoredToggle(settings);
    // An animated change would still be under way when the page is grabbed, and the picture would
    // show the knob between its two ends.
    on->setCheckedWithoutAnimation(true);
    auto* unchecked =
        new CheckBox(NamedColor::brandPrimaryPurple, QStringLiteral("Remind me before meetings"));
    auto* checked = new CheckBox(NamedColor::brandPrimaryPurple, QStringLiteral("Block focus time"));
    checked->setSelected(true);
    auto* bare = new CheckBox(NamedColor::brandGreen);
    bare->setSelected(true);
    // The hover goes to the inner box, since inState() works on a StyledButton and the check box
    // as a whole is not passed as one.
    inState(checked->box(), Shown::hovered);
    page.row({captioned(off, QStringLiteral("off")), captioned(on, QStringLiteral("on")),
              captioned(unchecked, QStringLiteral("check box")),
              captioned(checked, QStringLiteral("selected, hovered")),
              captioned(bare, QStringLiteral("no title"))});
}

void addInputs(Page& page) {
    page.section(QStringLiteral("Number field, slider and indicators"));
    // The field sits on a coloured surface of its own, whose layout margins of 6 and 4 form the
    // visible padding around it.
    auto* chip = new Surface(NamedColor::backgroundTertiary, 4);
    auto* chipLayout = new QHBoxLayout(chip);
    chipLayout->setContentsMargins(6, 4, 6, 4);
    auto* field = new NumericTextField(QStringLiteral("min"), 25, false, 15, 240);
    styleText(field, Typography::body(), NamedColor::textPrimary);
    field->setFixedWidth(48);
    chipLayout->addWidget(field);

    // The captions show that a value counts steps of 5: 3 stands for 15 and 18.4 for 92. Pass a
    // minute count divided by 5, not the count itself.
    auto slider = [](double value, bool enabled) {
        auto* s = new CocoaSlider(
            15, 240, 5, {NamedColor::textWhite, NamedColor::brandGreen, NamedColor::backgroundTertiary});
        s->setValue(value);
        s->setEnabled(enabled);
        s->setFixedWidth(150);
        return s;
    };
    auto* spinner = new ActivityIndicator(ActivityIndicator::Style::spinning);
    // The indicators really run, so a grabbed picture catches them at whichever frame is current;
    // two grabs need not match pixel for pixel there.
    spinner->setAnimating(true);
    auto* bar = new ActivityIndicator(ActivityIndicator::Style::bar);
    bar->setAnimating(true);
    page.row({captioned(chip, QStringLiteral("number field")),
              captioned(slider(3, true), QStringLiteral("slider at 15")),
              captioned(slider(18.4, true), QStringLiteral("at 92")),
              captioned(slider(30, false), QStringLiteral("disabled"))});

    auto* keyHint = text(QStringLiteral("Press S"), Typography::captionEmphasized(), NamedColor::textLink);
    // The counter lives inside the closure, hence mutable; the first press writes "S pressed 1×".
    // The label is captured as a bare pointer, which holds because label and key button end up in
    // the same cell and are destroyed with it.
    auto* key = new KeyButton(KeyEquivalentChar::s, [keyHint, count = 0]() mutable {
        keyHint->setText(QStringLiteral("S pressed %1×").arg(++count));
    });
    auto* keyCell = new QWidget;
    auto* keyLayout = new QHBoxLayout(keyCell);
    keyLayout->setContentsMargins(0, 0, 0, 0);
    keyLayout->addWidget(keyHint);
    keyLayout->addWidget(key);
    page.row({captioned(spinner, QStringLiteral("spinner")), captioned(bar, QStringLiteral("bar")),
              captioned(new GIFView(QStringLiteral(":/gallery/pulse.gif")), QStringLiteral("animated image")),
              captioned(keyCell, QStringLiteral("key button"))});
}

void addSpecialButtons(Page& page) {
    page.section(QStringLiteral("Special buttons"));
    auto padded = [](StyledButton* b, int h, int v) {
        b->setContentsMargins(h, v, h, v);
        // Resized after the margins are set, as they are meant to count in the size hint.
        b->resize(b->sizeHint());
        return b;
    };
    // Every look here comes from one of two style objects, with the corner radius of 8 passed next
    // to the disabled flag.
    auto corner = std::make_shared<CustomCornerButtonStyle>(false, 8);
    auto cornerOff = std::make_shared<CustomCornerButtonStyle>(true, 8);
    page.row(
        {captioned(padded(button(QStringLiteral("Join"), corner), 16, 7), QStringLiteral("custom corner 8")),
         captioned(padded(button(QStringLiteral("Join"), corner, Shown::hovered), 16, 7),
                   QStringLiteral("hovered")),
         captioned(padded(button(QStringLiteral("Join"), corner, Shown::pressed), 16, 7),
                   QStringLiteral("pressed")),
         captioned(padded(button(QStringLiteral("Join"), cornerOff), 16, 7), QStringLiteral("disabled"))});
    auto focus = std::make_shared<StartFocusButtonStyle>(false);
    auto focusOff = std::make_shared<StartFocusButtonStyle>(true);
    auto reflect = std::make_shared<ReflectButtonStyle>(NamedColor::brandPrimaryPurple, false);
    auto reflectOff = std::make_shared<ReflectButtonStyle>(NamedColor::brandPrimaryPurple, true);
    page.row({captioned(padded(button(QStringLiteral("Start focus"), focus), 14, 7),
                        QStringLiteral("start focus")),
              captioned(padded(button(QStringLiteral("Start focus"), focus, Shown::hovered), 14, 7),
                        QStringLiteral("hovered")),
              captioned(padded(button(QStringLiteral("Start focus"), focusOff), 14, 7),
                        QStringLiteral("disabled")),
              captioned(padded(button(QStringLiteral("Reflect"), reflect), 16, 7), QStringLiteral("reflect")),
              captioned(padded(button(QStringLiteral("Reflect"), reflect, Shown::hovered), 16, 7),
                        QStringLiteral("hovered")),
              captioned(padded(button(QStringLiteral("Reflect"), reflectOff), 16, 7),
                        QStringLiteral("disabled"))});
    // This style is shared by all three buttons and gets no disabled flag.
    auto jackpot = std::make_shared<JackpotButtonStyle>(110, 110, 34, 34, 8, NamedColor::brandGreen,
                                                        NamedColor::textWhite);
    auto* jackpotOff = button(QStringLiteral("Collect"), jackpot);
    // Disabled on the widget itself, unlike the other special buttons, because a change to the
    // shared style would reach all three.
    jackpotOff->setEnabled(false);
    page.row(
        {captioned(button(QStringLiteral("Collect"), jackpot), QStringLiteral("jackpot 110 wide")),
         captioned(button(QStringLiteral("Collect"), jackpot, Shown::pressed), QStringLiteral("pressed")),
         captioned(jackpotOff, QStringLiteral("disabled"))});
}

// Callers give plain values for the selection and the open state; the bindings are made here, so
// no variable of the caller has to outlive the dropdown. Both handlers are null, as the gallery
// does not react to a choice.
DropdownView* dropdown(QStringList items, std::optional<QString> clearTitle,
                       DropdownView::ItemSelection selection, bool open) {
    auto* d = new DropdownView(QStringLiteral("Choose a calendar"), std::move(clearTitle), std::move(items),
                               nullptr, nullptr, Binding<DropdownView::ItemSelection>::stored(selection),
                               Binding<bool>::stored(open), NamedColor::backgroundPrimary);
    // One width for all, so that a short choice and the long placeholder give equal boxes.
    d->setFixedWidth(190);
    return d;
}

void addDropdowns(Page& page) {
    page.section(QStringLiteral("Dropdown"));
    const QStringList leads{QStringLiteral("1 minute before"), QStringLiteral("5 minutes before"),
                            QStringLiteral("10 minutes before")};
    using S = DropdownView::ItemSelection;
    // The open one needs room below it: its list hangs over what follows.
    auto* openCell = captioned(dropdown(leads, QStringLiteral("No calendar"), S::selected(1), true),
                               QStringLiteral("open, with a clear row"));
    openCell->setFixedHeight(230);
    // Keeps dropdown and caption together at the top of the enlarged cell; otherwise the spare
    // height would be spread between them.
    openCell->layout()->setAlignment(Qt::AlignTop);
    page.row({captioned(dropdown(leads, {}, S::selected(2), false), QStringLiteral("chosen")),
              captioned(dropdown(leads, {}, S::notDetermined(), false), QStringLiteral("placeholder")),
              captioned(dropdown(leads, QStringLiteral("No calendar"), S::clear(), false),
                        QStringLiteral("cleared")),
              captioned(dropdown({}, {}, S::notDetermined(), false), QStringLiteral("no items"))});
    // Has a row to itself: cells are aligned at the bottom, so beside this cell of height 230 the
    // closed dropdowns would be pushed far down.
    page.row({openCell});
}

// Needs the scheme as an argument because text formats store finished colours. A surface can look
// its colour up when it paints; the colours put into the document here stay as they are.
void addTextViews(Page& page, ColorScheme scheme) {
    page.section(QStringLiteral("Multi-line editor and HTML text"));
    // The editor fills a bordered surface of fixed size, with the margins at 0 so that only its
    // own inset of 8 separates text and border.
    auto editorBox = [](const QString& text) {
        auto* box = new Surface(NamedColor::backgroundSecondary, 4, NamedColor::strokeSecondary);
        box->setFixedSize(230, 64);
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new MultilineTextView(QStringLiteral("What went well today?"), text, QSize(8, 8),
                                                nullptr, nullptr, nullptr));
        return box;
    };
    QTextCharFormat body;
    body.setFont(Typography::body().font());
    body.setForeground(namedColor(NamedColor::textSecondary, scheme));
    auto* notes = new QTextBrowser;
    auto document = htmlAttributedString(
        QStringLiteral("<b>Agenda</b>: roadmap review, see <a href='https://example.com/doc'>the doc</a>.<br>"
                       "Dial-in www.example.com/join or write ops@example.com"),
        body);
    // The markup has one anchor; the two plain addresses in the text become links only in this
    // step.
    addDetectedLinks(*document);
    // Must follow the detection, or the links found there would keep the look of the body text.
    giveLinksTheirLook(*document, namedColor(NamedColor::textLink, scheme));
    // setDocument() does not take ownership, so the browser is made the parent first; release()
    // then gives up the smart pointer's claim, and the document is deleted exactly once.
    document->setParent(notes);
    notes->setDocument(document.release());
    notes->setFixedSize(300, 64);
    // Drawn on the page as the detail card draws notes: no frame, no field background.
    notes->setFrameShape(QFrame::NoFrame);
    // A scrolling text widget paints its background on the viewport, so switching it off on the
    // widget alone would not let the page show through.
    notes->viewport()->setAutoFillBackground(false);
    styleText(notes, Typography::body(), NamedColor::textPrimary);
    page.row(
        {captioned(editorBox({}), QStringLiteral("editor, empty")),
         captioned(editorBox(QStringLiteral("Shipped the release notes and\nfinished the design review.")),
                   QStringLiteral("editor with text")),
         captioned(notes, QStringLiteral("HTML with anchors and detected links"))});
}

void addProgressAndShapes(Page& page) {
    page.section(QStringLiteral("Progress bars, shapes and effects"));
    auto* track = new Surface(NamedColor::backgroundTertiary, 0);
    track->setFixedSize(200, 4);
    // The bar is a child of the track and in no layout, so it is placed by hand below, after the
    // track has its fixed size. Were the track resized later, the bar would not follow.
    auto* bar = new ProgressBar(NamedColor::brandPrimaryPurple, track);
    bar->setValue(0.6f);
    bar->setGeometry(track->rect());
    // blocksOf() is a template, which is why it can take a type local to this function.
    struct Frame {
        bool isBreak;
        int duration;
    };
    const std::vector<Frame> plan{{false, 1500}, {true, 300}, {false, 1500}, {true, 300}};
    auto* focus = new FocusProgressBar(FocusProgressBar::blocksOf(plan), NamedColor::brandGreen);
    // The plan adds up to 3600, so 40 % is 1440, just short of the end of the first 1500 block.
    focus->setTimePassed(0.4f);
    focus->setFixedSize(200, 6);

    class Shape final : public QWidget {
    public:
        explicit Shape(RectCorner corners)
            : corners_(corners) {
            setFixedSize(60, 40);
        }

    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            // A radius of 12 applies to the corners named in the flags; the path is built from the
            // widget's rectangle at each paint.
            painter.fillPath(RoundedCornersShape{12, corners_}.path(rect()),
                             namedColor(NamedColor::brandSecondaryPurple, this));
        }

    private:
        RectCorner corners_;
    };
    auto* struck = text(QStringLiteral("Write the plan"), Typography::body(), NamedColor::textPrimary);
    // Attached to the label and not added to any row itself; the label is what goes into the cell
    // below.
    auto* strike = new StrikeThroughBarModifier(struck, true, 0, 0);
    strike->setFraction(1); // shown at its end state
    page.row({captioned(track, QStringLiteral("progress 60 %")),
              captioned(focus, QStringLiteral("focus plan, 40 % passed")),
              captioned(new Shape(RectCorner(RectCornerBit::topLeft) | RectCornerBit::topRight),
                        QStringLiteral("top corners")),
              captioned(new Shape(RectCorner(RectCornerBit::topLeft) | RectCornerBit::bottomRight),
                        QStringLiteral("diagonal")),
              captioned(struck, QStringLiteral("strike-through"))});

    auto reel = [](std::vector<QString> emoji) {
        std::vector<EmojiItem> items;
        for (std::size_t i = 0; i < emoji.size(); ++i)
            items.push_back({static_cast<int>(i), emoji[i]});
        // Every reel gets a scrolling proxy of its own, so none is tied to its neighbour.
        auto* view = new EmojiScrollView(std::move(items), std::make_shared<ListScrollingProxy>());
        view->setFixedHeight(56);
        return view;
    };
    auto* reels = new Surface(NamedColor::backgroundQuarternary, 8);
    auto* reelLayout = new QHBoxLayout(reels);
    reelLayout->setContentsMargins(6, 0, 6, 0);
    reelLayout->addWidget(reel({QStringLiteral("🍒"), QStringLiteral("🍋")}));
    reelLayout->addWidget(reel({QStringLiteral("🎉"), QStringLiteral("🍒")}));
    reelLayout->addWidget(reel({QStringLiteral("⭐"), QStringLiteral("🎉")}));

    // Builds a cell without a layout, with room above the button for the tip, since a tip is not
    // counted in any layout's size.
    auto tipped = [](std::optional<QString> key) {
        auto* cell = new QWidget;
        cell->setFixedSize(200, 64);
        auto* target =
            new StyledButton(QStringLiteral("Stats"), std::make_shared<SmallGrayButtonStyle>(), cell);
        target->setContentsMargins(10, 4, 10, 4);
        target->resize(target->sizeHint());
        // Puts the button at the bottom left. The height must be final by now, hence the resize
        // before: a button 24 high in this cell of 64 sits at y = 40.
        target->move(0, cell->height() - target->height());
        auto* tip = new HoverShortcutTooltip(target, QStringLiteral("Statistics on the web"), std::move(key),
                                             QPointF(0, -40), Qt::AlignLeft | Qt::AlignTop);
        // Shown without a transition, so that the first picture already has the finished tip.
        tip->setShow(true, HoverShortcutTooltip::Transition::immediate);
        return cell;
    };
    page.row({captioned(reels, QStringLiteral("emoji reels")),
              captioned(tipped(QStringLiteral("H")), QStringLiteral("hover tool-tip with key")),
              captioned(tipped(std::nullopt), QStringLiteral("without key"))});
}

} // namespace

// Returns the page unshown, with the caller as its owner. The sections appear from top to bottom
// in the order of the calls, and the scheme is fixed for the life of the page: showing the other
// one means building a second gallery.
std::unique_ptr<QWidget> makeDesignGallery(ColorScheme scheme) {
    auto gallery = std::make_unique<Surface>(NamedColor::backgroundPrimary, 0);
    overrideColorScheme(gallery.get(), scheme);
    auto* layout = new QVBoxLayout(gallery.get());
    layout->setContentsMargins(24, 20, 24, 24);
    layout->setSpacing(10);
    Page page(layout);
    addTypography(page);
    addColors(page);
    addStandardButtons(page);
    addSmallButtons(page);
    addChoices(page);
    addInputs(page);
    addSpecialButtons(page);
    addDropdowns(page);
    addTextViews(page, scheme);
    addProgressAndShapes(page);
    // Collects spare height at the bottom when the window is taller than its content, so the
    // sections do not drift apart.
    layout->addStretch(1);
    // Styles reach every widget once they are in the tree.
    overrideColorScheme(gallery.get(), scheme);
    gallery->setWindowTitle(scheme == ColorScheme::dark ? QStringLiteral("Kavri design gallery (dark)")
                                                        : QStringLiteral("Kavri design gallery (light)"));
    return gallery;
}

QImage grabDesignGallery(ColorScheme scheme, qreal scale) {
    // The temporary page lives until the end of this full expression, long enough for the grab,
    // and is destroyed before the image reaches the caller.
    return grabGalleryPage(*makeDesignGallery(scheme), scale);
}

// Takes any widget, not just the gallery. The page stays shown and keeps the attribute set here
// afterwards.
QImage grabGalleryPage(QWidget& page, qreal scale) {
    // Must be set before show(): the page then goes through its normal showing and layout steps,
    // but no window appears.
    page.setAttribute(Qt::WA_DontShowOnScreen);
    page.show();
    // Fixes the size from the content before the first render, as the images below are sized by
    // it.
    page.adjustSize();
    // Pressed looks add their shadows after the first paint; let that settle.
    for (int pass = 0; pass < 2; ++pass) {
        // A throwaway image, used only to make the widgets paint.
        QImage settle(page.size(), QImage::Format_ARGB32_Premultiplied);
        page.render(&settle);
        // Runs what the paint has queued, so the next pass already draws with it.
        QCoreApplication::processEvents();
    }
    // Scale applies to the pixel count: a page of 800 by 600 at 1.5 gives an image of 1200 by 900.
    QImage image((QSizeF(page.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    // Lets the painter go on working in page units; at scale 2 without it the page would fill just
    // the top left quarter.
    image.setDevicePixelRatio(scale);
    // A new QImage holds undefined pixels, and whatever the page does not paint would show them.
    image.fill(Qt::transparent);
    page.render(&image);
    return image;
}

} // namespace kavri
