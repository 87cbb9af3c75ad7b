/*
 * Shows an event's updates as a scrolling list in a rounded box, under a count and a button for
 * the details, and hides itself when there are none. A change in the model's updates leads to
 * refresh, which sets visibility, count and height; a new rendering of the list leads to fitList,
 * which sets the height alone. The model, the callbacks and the menu observer are each optional
 * and checked before use.
 */
#include "notifications/EventReminderUpdatesView.h"

#include "core/Localization.h"
#include "core/contracts/MenuStateObservable.h"
#include "design/buttons/StyledButton.h"
#include "design/buttons/TertiaryButtonStyle.h"
#include "design/controls/ScrollBarStyle.h"
#include "design/tokens/NamedColor.h"
#include "design/tokens/TextStyling.h"
#include "design/tokens/Typography.h"
#include "notifications/EventReminderUpdatesViewModel.h"
#include "notifications/EventUpdatesView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kavri {

// The label, the button and the scroll area are created as children of box_, so the class must
// declare box_ before them: members are initialised in the order of declaration.
EventReminderUpdatesView::EventReminderUpdatesView(Dependencies dependencies, QWidget* parent)
    : QWidget(parent)
    , d_(std::move(dependencies))
    , box_(new QWidget(this))
    , count_(new QLabel(box_))
    , seeDetails_(
          new StyledButton(localized(QStringLiteral("notifications_event_see_details")),
                           std::make_shared<TertiaryButtonStyle>(ButtonStyleFont::minor, NamedColor::textLink,
                                                                 false, true, QMargins(12, 12, 8, 12)),
                           box_))
    , scroll_(new QScrollArea(box_)) {
    // The list's callbacks do not keep the model alive, and an accept or decline that comes after
    // it is gone does nothing. The view's own share stays in d_.
    std::weak_ptr<EventReminderUpdatesViewModel> weak = d_.viewModel;
    // Without a model the list still gets an insights model of its own, made with null arguments,
    // so list_ is created in either case.
    list_ = new EventUpdatesView(
        d_.viewModel ? d_.viewModel->insights() : std::make_shared<EventUpdatesViewModel>(nullptr, nullptr),
        true,
        [weak] {
            if (auto model = weak.lock())
                model->acceptEvent();
        },
        [weak] {
            if (auto model = weak.lock())
                model->declineEvent();
        });
    auto* outer = new QVBoxLayout(this);
    // The box stands 30 pixels in from the left and 10 from top and bottom; paintEvent draws its
    // outline from the resulting geometry.
    outer->setContentsMargins(30, 10, 0, 10);
    outer->addWidget(box_);

    auto* column = new QVBoxLayout(box_);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 0, 0, 0);
    header->setSpacing(0);
    styleText(count_, Typography::headline(), NamedColor::textPrimary);
    header->addWidget(count_);
    header->addStretch(1);
    header->addWidget(seeDetails_);
    column->addLayout(header);

    // The scroll area takes ownership of the list. Being resizable, it fits the list to the
    // viewport's width, which is why no horizontal bar is needed.
    scroll_->setWidget(list_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The list on the box's own background: the scroll area and the list draw nothing.
    scroll_->viewport()->setAutoFillBackground(false);
    list_->setAutoFillBackground(false); // setWidget turned it on
    styleScrollBars(scroll_);
    auto* listRow = new QHBoxLayout;
    listRow->setContentsMargins(16, 0, 16, 0);
    listRow->addWidget(scroll_);
    column->addLayout(listRow);

    connect(seeDetails_, &QAbstractButton::clicked, this, &EventReminderUpdatesView::seeDetails);
    connect(list_, &EventUpdatesView::rendered, this, &EventReminderUpdatesView::fitList);
    if (d_.viewModel)
        connect(d_.viewModel.get(), &EventReminderUpdatesViewModel::allUpdatesChanged, this,
                &EventReminderUpdatesView::refresh);
    // Shows the updates the model already holds, for which no signal will come. Without a model it
    // counts zero updates and hides the view.
    refresh();
}

void EventReminderUpdatesView::refresh() {
    const auto updates = d_.viewModel ? d_.viewModel->allUpdates() : std::vector<EventUpdate>{};
    // Only an explicit hide and show: a parentless widget made visible would open a window.
    if (updates.empty())
        hide();
    else if (isHidden() && parentWidget())
        show();
    // One update takes the singular key, every other number, zero included, the plural one.
    const auto count = qint64(updates.size());
    count_->setText(localizedWithCount(count == 1 ? QStringLiteral("notifications_event_insight")
                                                  : QStringLiteral("notifications_event_insights"),
                                       count));
    fitList();
}

// Runs on every refresh and whenever the list reports that it has rendered, as either can change
// the height the rows need.
void EventReminderUpdatesView::fitList() {
    // The list grows with its rows up to the limit and scrolls beyond it.
    list_->adjustSize();
    // A list below the limit gets exactly its own height and so needs no scroll bar. The fixed
    // height changes this view's size hint, and updateGeometry tells the parent's layout to ask
    // for it again.
    scroll_->setFixedHeight(std::min(maximumListHeight, list_->sizeHint().height()));
    updateGeometry();
}

// Each step depends only on its own parts: a missing log or menu callback skips that call and no
// other. The identifier is sent after the menu was asked to show, and only when the model has an
// event.
void EventReminderUpdatesView::seeDetails() {
    if (d_.logEvent)
        d_.logEvent(QStringLiteral("seeUpdatesClickedCustomNotification"));
    if (d_.showMenu)
        d_.showMenu();
    if (d_.menuStateObserver && d_.viewModel && d_.viewModel->event())
        d_.menuStateObserver->eventDetailIDPipeline().send(d_.viewModel->event()->calendarItemIdentifier());
}

void EventReminderUpdatesView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel pen on whole pixels. For a box from x = 30 with a
    // width of 100, the outline runs from 30.5 to 129.5 and so covers the pixel columns 30 and
    // 129.
    const QRectF box = QRectF(box_->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, 4, 4);
    // Filled first, so that the background does not cover the inner half of the outline.
    painter.fillPath(path, namedColor(NamedColor::backgroundSecondary, this));
    painter.setPen(QPen(namedColor(NamedColor::strokePrimary, this), 1));
    painter.drawPath(path);
}

} // namespace kavri
