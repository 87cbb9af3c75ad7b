#include "settings/SettingsView.h"

#include "design/tokens/ColorScheme.h"
#include "design/tokens/NamedColor.h"
#include "platform/popover/PopupKeyboard.h"
#include "settings/SettingsSideMenuView.h"
#include "settings/SettingsViewModel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

namespace kavri {

namespace {

// The first control of `page` that Tab reaches, as Qt's stacked layout finds it.
QWidget* firstTabStop(QWidget* page) {
    for (QWidget* w = page->nextInFocusChain(); w != page; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isEnabled() &&
            page->isAncestorOf(w) && w->isVisibleTo(page))
            return w;
    return nullptr;
}

} // namespace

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
    layout->addWidget(pageColumn_);
    connect(viewModel_.get(), &SettingsViewModel::selectedIndexChanged, this, &SettingsView::showPage);
    showPage(viewModel_->selectedIndex());

    // The pages as the tabs of a dialog, from wherever the keyboard is in the window.
    const auto pageKeys = [this](QList<QKeySequence> keys, int step) {
        auto* shortcut = new QShortcut(this);
        shortcut->setKeys(keys);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step] {
            PopupKeyboard::keyboardMoved(window());
            sideMenu_->stepSelection(step, true);
        });
    };
    pageKeys({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)}, 1);
    pageKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
             -1);
}

SettingsView::~SettingsView() {
    // The side menu and the pages refer to the selection model: they go first.
    delete sideMenu_;
    delete pageColumn_;
}

void SettingsView::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), namedColor(NamedColor::backgroundPrimary, this));
}

void SettingsView::showPage(SettingsElement element) {
    // Where the old page held the keyboard the new one takes it (or else the side menu), as a
    // tabbed dialog hands it on; Qt alone would move it to the next Tab stop as the page hides.
    // The window's focus widget counts also while another window is active.
    QWidget* focus = focusWidget();
    const bool pageHadFocus = page_ && focus && page_->isAncestorOf(focus);
    if (pageHadFocus)
        focus->clearFocus();
    // The old page may be the sender of this selection (a link on it): let it finish first.
    if (page_) {
        page_->hide();
        page_->setParent(nullptr);
        page_->deleteLater();
    }
    page_ = makePage_ ? makePage_(element) : nullptr;
    if (!page_)
        page_ = new QWidget;
    page_->setParent(pageColumn_);
    // Built without a parent, the page took the application's scheme; the window may differ.
    notifySubtree(page_);
    page_->setObjectName(toRaw(element));
    static_cast<QVBoxLayout*>(pageColumn_->layout())->addWidget(page_);
    page_->show();
    if (pageHadFocus) {
        QWidget* stop = firstTabStop(page_);
        (stop ? stop : static_cast<QWidget*>(sideMenu_->selectedItem()))->setFocus(Qt::OtherFocusReason);
    }
    Q_EMIT pageRebuilt(element);
}

} // namespace kavri
