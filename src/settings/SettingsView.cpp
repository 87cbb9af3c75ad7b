#include "settings/SettingsView.h"

#include "design/tokens/ColorScheme.h"
#include "design/tokens/NamedColor.h"
#include "settings/SettingsSideMenuView.h"
#include "settings/SettingsViewModel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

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
    layout->addWidget(pageColumn_);
    connect(viewModel_.get(), &SettingsViewModel::selectedIndexChanged, this, &SettingsView::showPage);
    showPage(viewModel_->selectedIndex());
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
    Q_EMIT pageRebuilt(element);
}

} // namespace kavri
