/*
 * Stacks an already built sign-in widget, a divider and a bottom bar with a quit button on one
 * coloured background. The constructor does all the work; afterwards the only activity here is the
 * quit click, which goes to the view model and from there to its quit callback.
 */
#include "onboarding/MenuEmbeddedLoginView.h"

#include "design/buttons/IconButtonStyle.h"
#include "design/buttons/StyledButton.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/drawing/VectorImage.h"
#include "onboarding/LoginView.h"
#include "onboarding/MenuEmbeddedLoginViewModel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace kavri {

MenuEmbeddedLoginView::MenuEmbeddedLoginView(std::shared_ptr<MenuEmbeddedLoginViewModel> viewModel,
                                             LoginView* loginView, QWidget* parent)
    : QWidget(parent)
    , viewModel_(std::move(viewModel))
    , loginView_(loginView) {
    setObjectName(QStringLiteral("menuEmbeddedLoginView"));
    setAttribute(Qt::WA_StyledBackground);
    auto* background = new ColorBox(NamedColor::backgroundPrimary, std::nullopt, 0, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(background);

    auto* column = new QVBoxLayout(background);
    column->setContentsMargins(0, 48, 0, 0);
    column->setSpacing(0);
    // The sign-in widget is dereferenced here, so it must not be null. From now on the background
    // owns it and deletes it together with this view.
    loginView_->setParent(background);
    // The stretch of 1 gives the sign-in widget the spare height, which keeps the divider and the
    // bar at the bottom.
    column->addWidget(loginView_, 1);
    column->addWidget(new Divider(NamedColor::strokePrimary, background));

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 8, 8, 8);
    bar->setSpacing(0);
    // The leading stretch pushes the button to the right edge.
    bar->addStretch(1);
    // The border is the faint surface colour; the icon takes a text colour so that it reads.
    auto quitStyle =
        std::make_shared<IconButtonStyle>(NamedColor::backgroundQuarternary, false, QMargins(),
                                          ButtonStyleFont::major, BorderType::roundedRectangle, 4);
    // The colour has to be set before the next statement, which moves the style into the button
    // and leaves this pointer null.
    quitStyle->setLabelColor(NamedColor::textSecondary);
    quitButton_ = new StyledButton(QString(), std::move(quitStyle), background);
    quitButton_->setObjectName(QStringLiteral("menuLoginQuitButton"));
    quitButton_->setIcon(vectorIcon(QStringLiteral("Quit")));
    quitButton_->setIconSize(QSize(16, 16));
    quitButton_->setFixedSize(24, 24);
    connect(quitButton_, &StyledButton::clicked, this, [this] { viewModel_->quitClicked(); });
    bar->addWidget(quitButton_, 0, Qt::AlignBottom);
    // The bar was created without a parent; adding it here hands it to the column.
    column->addLayout(bar);
}

MenuEmbeddedLoginView::~MenuEmbeddedLoginView() = default;

} // namespace kavri
