/*
 * Shows differently styled runs of text as one label by turning them into a single piece of rich
 * text. Runs, line spacing, parent and colour scheme feed that markup, so a change to one of them
 * ends in render(), which builds it whole again.
 */
#include "onboarding/TextRunsLabel.h"

#include "design/tokens/ColorScheme.h"

#include <QMouseEvent>

namespace kavri {

namespace {

// Follows the CSS weight names, in which thin (100) is lighter than ultra light (200).
int cssWeight(FontWeight weight) {
    switch (weight) {
    case FontWeight::ultraLight:
        return 200;
    case FontWeight::thin:
        return 100;
    case FontWeight::light:
        return 300;
    case FontWeight::regular:
        return 400;
    case FontWeight::medium:
        return 500;
    case FontWeight::semibold:
        return 600;
    case FontWeight::bold:
        return 700;
    case FontWeight::heavy:
        return 800;
    case FontWeight::black:
        return 900;
    }
    return 400;
}

} // namespace

TextRunsLabel::TextRunsLabel(std::vector<TextRun> runs, QWidget* parent)
    : QLabel(parent) {
    setTextFormat(Qt::RichText);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setWordWrap(true);
    setRuns(std::move(runs));
}

void TextRunsLabel::setRuns(std::vector<TextRun> runs) {
    runs_ = std::move(runs);
    render();
}

QString TextRunsLabel::plainText() const {
    QString text;
    for (const TextRun& run : runs_)
        text += run.text;
    return text;
}

void TextRunsLabel::setLineSpacing(qreal spacing) {
    lineSpacing_ = spacing;
    render();
}

void TextRunsLabel::setClickable(bool clickable) {
    clickable_ = clickable;
    if (clickable)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

bool TextRunsLabel::event(QEvent* event) {
    // The colours are written into the markup as fixed values, and a new parent can bring another
    // scheme, so both events need a rebuild.
    if (event->type() == colorSchemeChangeEventType() || event->type() == QEvent::ParentChange)
        render();
    return QLabel::event(event);
}

void TextRunsLabel::mouseReleaseEvent(QMouseEvent* event) {
    // A press dragged off the label and released outside it is no click.
    if (clickable_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT clicked();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void TextRunsLabel::render() {
    const ColorScheme scheme = colorSchemeAt(this);
    QString html =
        QStringLiteral("<p style=\"margin:0; -qt-line-height-type:line-distance; line-height:%1px;\">")
            .arg(lineSpacing_);
    for (const TextRun& run : runs_) {
        const QFont font = run.style.font();
        // The text is filled in last so that a "%1" inside it stays as written, and escaped so
        // that "<" or "&" shows as itself. pixelSize() is -1 for a font sized in points, so the
        // styles must give pixel sizes.
        html += QStringLiteral(
                    "<span style=\"font-family:'%1'; font-size:%2px; font-weight:%3; color:%4;\">%5</span>")
                    .arg(font.family())
                    .arg(font.pixelSize())
                    .arg(cssWeight(run.style.weight))
                    .arg(namedColor(run.color, scheme).name(QColor::HexArgb))
                    .arg(run.text.toHtmlEscaped());
    }
    html += QStringLiteral("</p>");
    setText(html);
}

} // namespace kavri
