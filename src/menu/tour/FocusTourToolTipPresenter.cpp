/*
 * Keeps one pop-up in line with the tour's flags. Flag changes, the host being shown and moves of
 * the anchor all go through scheduleRender, which folds them into one render; render picks the
 * step, looks up its control, and opens, moves or closes the pop-up. While the control is missing,
 * a timer repeats render. A dismissed pop-up writes its step's flag, which comes back by the same
 * path.
 */
#include "menu/tour/FocusTourToolTipPresenter.h"

#include "design/tokens/NamedColor.h"
#include "menu/tour/FocusTourTooltip.h"
#include "platform/popover/ArrowPopup.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace kavri {

FocusTourToolTipPresenter::Anchor FocusTourToolTipPresenter::anchorOf(Step step) {
    switch (step) {
    case Step::firstStep:
        return {QStringLiteral("startFocusButton"), Qt::RightEdge};
    case Step::secondStep:
        return {QStringLiteral("focusPanelHeader"), Qt::LeftEdge};
    case Step::thirdStep:
        break;
    }
    return {QStringLiteral("focusRunningCard"), Qt::TopEdge};
}

// Both arguments must be non-null, as the body uses them at once. The host is also the QObject
// parent, so the presenter goes when the host does.
FocusTourToolTipPresenter::FocusTourToolTipPresenter(std::shared_ptr<FocusTourTooltipViewModel> tour,
                                                     QWidget* host)
    : QObject(host)
    , tour_(std::move(tour))
    , host_(host) {
    host->installEventFilter(this);
    anchorWait_.setInterval(150);
    connect(&anchorWait_, &QTimer::timeout, this, &FocusTourToolTipPresenter::render);
    for (Step step : {Step::firstStep, Step::secondStep, Step::thirdStep})
        tour_->flagOf(step).publisher().sink([this](bool) { scheduleRender(); }).store(cancellables_);
}

FocusTourToolTipPresenter::~FocusTourToolTipPresenter() {
    closePopup();
}

QWidget* FocusTourToolTipPresenter::anchorWidget(Step step) const {
    if (!host_)
        return nullptr;
    QWidget* window = host_->window();
    const QString name = anchorOf(step).objectName;
    // Several widgets may carry the same name; hidden ones are passed over.
    for (QWidget* candidate : window->findChildren<QWidget*>(name))
        if (candidate->isVisible())
            return candidate;
    return nullptr;
}

// Any number of flag changes in one turn of the event loop give one render. The delay also means
// that a click on the tool-tip's own arrow does not replace the pop-up from inside that click's
// handler.
void FocusTourToolTipPresenter::scheduleRender() {
    // The other reactions to the same flag (opening the panel, starting a session) lay out
    // their controls first.
    if (renderPending_)
        return;
    renderPending_ = true;
    QTimer::singleShot(0, this, [this] {
        renderPending_ = false;
        render();
    });
}

void FocusTourToolTipPresenter::render() {
    // The highest step whose flag is true wins, so with the second and third both true the third
    // is shown.
    std::optional<Step> wanted;
    for (Step step : {Step::firstStep, Step::secondStep, Step::thirdStep})
        if (tour_->flagOf(step).value())
            wanted = step;
    const bool showing = wanted && host_ && host_->isVisible();
    QWidget* anchor = showing ? anchorWidget(*wanted) : nullptr;
    if (showing && !anchor)
        anchorWait_.start();
    else
        anchorWait_.stop();
    if (!anchor) {
        closePopup();
        return;
    }
    // The anchor's panel may still be sliding in: follow its moves.
    for (QWidget* w = anchor; w && !w->isWindow(); w = w->parentWidget())
        w->installEventFilter(this);
    const QRect bounds(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    // The same step keeps its pop-up and only moves it; another step gets a new one, since the
    // edge is fixed at construction.
    if (popup_ && shownStep_ == wanted) {
        popup_->showAt(bounds);
        return;
    }
    closePopup();
    shownStep_ = wanted;
    popup_ = new ArrowPopup(new FocusTourTooltip(tour_), anchorOf(*wanted).edge,
                            namedColor(NamedColor::brandPrimaryPurple, host_), host_->window());
    popup_->setObjectName(QStringLiteral("focusTourPopup"));
    const Step step = *wanted;
    // The step is captured by value because shownStep_ may have changed by then. popup_ is cleared
    // before the flag is written, so a render that follows finds nothing left to close.
    connect(popup_, &ArrowPopup::dismissed, this, [this, step] {
        popup_ = nullptr;
        tour_->stepPopoverClosed(step);
    });
    popup_->showAt(bounds);
}

void FocusTourToolTipPresenter::closePopup() {
    if (popup_)
        popup_->closeQuietly();
    popup_ = nullptr;
}

// render puts this filter on the anchor and its parents below the window. Qt keeps a filter object
// once per watched object, so repeated renders do not multiply the events.
bool FocusTourToolTipPresenter::eventFilter(QObject* watched, QEvent* event) {
    if (watched != host_ && popup_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        scheduleRender();
    if (watched == host_) {
        if (event->type() == QEvent::Show)
            scheduleRender();
        else if (event->type() == QEvent::Hide) {
            // Hiding leaves the flags alone, so the next Show event brings the tool-tip back.
            anchorWait_.stop();
            closePopup();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kavri
