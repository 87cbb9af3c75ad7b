#include "settings/SettingsView.h"

#include "design/tokens/ColorScheme.h"
#include "design/tokens/NamedColor.h"
#include "platform/popover/PopupKeyboard.h"
#include "settings/SettingsSideMenuView.h"
#include "settings/SettingsViewModel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

namespace kavri {

SettingsView::SettingsView(std::unique_ptr<SettingsViewModel> viewModel, SettingsSideMenuViewModel sideMenu,
                           PageFactory makePage, QWidget* parent)
    : QWidget(parent)
    , viewModel_(std::move(viewModel))
    , makePage_(std::move(makePage)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    sideMenu_ = new SettingsSideMenuView(*viewModel_, std::move(sideMenu), this);
    layout->addWidget(sideMenu_);
    pageColumn_ = new QWidget(this);
    pageColumn_->setFixedWidth(pageColumnWidth);
    auto* column = new QVBoxLayout(pageColumn_);
    column->setContentsMargins(0, 20, pageColumnWidth - pageWidth, 20);
    pages_ = new QStackedWidget(pageColumn_);
    column->addWidget(pages_);
    layout->addWidget(pageColumn_);
    connect(viewModel_.get(), &SettingsViewModel::selectedIndexChanged, this, &SettingsView::showPage);
    connect(sideMenu_, &SettingsSideMenuView::walking, this, [this] { walking_ = true; });
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { pageMayBeChosen(now); });
    showPage(viewModel_->selectedIndex());

    // The pages as the tabs of a dialog, from wherever the keyboard is in the window.
    const auto pageKeys = [this](QList<QKeySequence> keys, int step) {
        auto* shortcut = new QShortcut(this);
        shortcut->setKeys(keys);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step] {
            PopupKeyboard::keyboardMoved(window());
            walking_ = true;
            sideMenu_->stepSelection(step);
        });
    };
    pageKeys({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)}, 1);
    pageKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
             -1);
}

SettingsView::~SettingsView() {
    // Nothing is chosen any more as the pages go.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    page_ = nullptr;
    // The side menu and the pages refer to the selection model: they go first.
    delete sideMenu_;
    delete pageColumn_;
}

void SettingsView::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), namedColor(NamedColor::backgroundPrimary, this));
}

void SettingsView::showPage(SettingsElement element) {
    const bool chosen = !std::exchange(walking_, false);
    QWidget* old = page_;
    page_ = makePage_ ? makePage_(element) : nullptr;
    if (!page_)
        page_ = new QWidget;
    page_->setObjectName(toRaw(element));
    passedOver_ = !chosen;
    if (auto* page = dynamic_cast<PassedOverPage*>(page_))
        page->setChosen(chosen);
    pages_->addWidget(page_);
    // Built without a parent, the page took the application's scheme; the window may differ.
    notifySubtree(page_);
    // Where the old page held the keyboard the stack hands it to the new page's first control,
    // as a tabbed dialog does; the window's focus widget counts also while another window is
    // active. A page without a control passes it to the side menu.
    const QWidget* focus = window()->focusWidget();
    const bool pageHadFocus = old && focus && old->isAncestorOf(focus);
    handingOver_ = true;
    pages_->setCurrentWidget(page_);
    if (pageHadFocus && window()->focusWidget() == page_)
        sideMenu_->list()->setFocus(Qt::OtherFocusReason);
    handingOver_ = false;
    // The old page may be the sender of this selection (a link on it): it goes once that is done.
    if (old) {
        pages_->removeWidget(old);
        old->deleteLater();
    }
    Q_EMIT pageRebuilt(element);
}

void SettingsView::pageMayBeChosen(QWidget* focus) {
    // The user went into a page the keys had passed over.
    if (!passedOver_ || handingOver_ || !focus || !page_ || !page_->isAncestorOf(focus))
        return;
    passedOver_ = false;
    if (auto* page = dynamic_cast<PassedOverPage*>(page_))
        page->setChosen(true);
}

} // namespace kavri
