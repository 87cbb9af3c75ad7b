/*
 * Lays out a set-up card and ties its two buttons to the view model it owns. Icon, sentence and
 * action title are chosen by the model's feature when the card is built and are not updated
 * afterwards. Clicks go straight to performAction() and dismiss(); the view itself neither hides
 * nor closes in response.
 */
#include "settings/FeatureSetupView.h"

#include "core/Localization.h"
#include "design/buttons/SmallGrayButtonStyle.h"
#include "design/buttons/SpecialButtonStyles.h"
#include "design/buttons/StyledButton.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/drawing/VectorImage.h"
#include "design/tokens/TextStyling.h"
#include "design/tokens/Typography.h"
#include "settings/FeatureSetupViewModel.h"
#include "settings/SettingsPageParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kavri {

namespace {

// The bundled image fitted into `box`, keeping its aspect ratio.
QLabel* fittedImage(const QString& name, QSize box, QWidget* parent) {
    // A 100 by 200 image in an 18 by 26 box becomes 13 by 26. An image without a usable natural
    // size takes the whole box.
    const QSize natural = VectorImage(name).defaultSize().toSize();
    return imageLabel(name, natural.isEmpty() ? box : natural.scaled(box, Qt::KeepAspectRatio), parent);
}

QWidget* featureIcon(Feature feature, QWidget* parent) {
    switch (feature) {
    case Feature::macDND: {
        // The moon's code point lies beyond 16 bits, hence a UTF-32 literal converted with
        // fromUcs4.
        auto* moon = new QLabel(QString::fromUcs4(U"\U0001F319"), parent);
        moon->setFont(emojiFont(32));
        return moon;
    }
    case Feature::slack:
        return new ImageView(QStringLiteral("settings_slack"), QSize(24, 24), NamedColor::textPrimary,
                             parent);
    case Feature::updateApp:
        return fittedImage(QStringLiteral("AppColorIcon"), QSize(18, 26), parent);
    case Feature::inviteFriend:
        break;
    }
    // An empty widget rather than null, so the layout and icon() have something to hold for a
    // feature without an icon.
    return new QWidget(parent);
}

} // namespace

FeatureSetupView::FeatureSetupView(std::unique_ptr<FeatureSetupViewModel> viewModel, QWidget* parent)
    : ColorBox(NamedColor::backgroundSecondary, NamedColor::strokeSecondary, cornerRadius, parent)
    , viewModel_(std::move(viewModel)) {
    // The constructor's parameter has been moved from by now; only the member may be used here and
    // below.
    setObjectName(QStringLiteral("featureSetup_") + toRaw(viewModel_->feature()));
    setFixedHeight(height);
    auto* row = new QHBoxLayout(this);
    // Inside the 1-wide outline.
    row->setContentsMargins(13, 1, 1, 1);
    row->setSpacing(8);
    icon_ = featureIcon(viewModel_->feature(), this);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    description_ = new QLabel(viewModel_->description(), this);
    styleText(description_, Typography::body(), NamedColor::textPrimary);
    description_->setWordWrap(true);
    row->addWidget(description_, 0, Qt::AlignVCenter);
    // Takes up the spare width, which keeps the button column at the right edge.
    row->addStretch(1);

    auto* column = new QWidget(this);
    column->setFixedWidth(80);
    auto* buttons = new QVBoxLayout(column);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    action_ = new StyledButton(viewModel_->actionButtonTitle(),
                               std::make_shared<CustomCornerButtonStyle>(false, 0), column);
    action_->setObjectName(QStringLiteral("action"));
    dismiss_ = new StyledButton(localized(QStringLiteral("invite_friend_dismiss")),
                                std::make_shared<SmallGrayButtonStyle>(false), column);
    dismiss_->setObjectName(QStringLiteral("dismiss"));
    dismiss_->setIcon(vectorIcon(QStringLiteral("close")));
    dismiss_->setIconSize(QSize(16, 16));
    for (auto* button : {action_, dismiss_}) {
        // The outline takes one pixel at the top and one at the bottom: (56 - 2) / 2 = 27, and two
        // buttons of 27 fill the remaining 54 exactly.
        button->setFixedSize(80, (height - 2) / 2);
        buttons->addWidget(button);
    }
    row->addWidget(column);

    // The model is also the context object of both connections, so they end when it is destroyed.
    // That matters at teardown: the member goes before the base class deletes the child buttons.
    auto* model = viewModel_.get();
    connect(action_, &StyledButton::clicked, model, [model] { model->performAction(); });
    connect(dismiss_, &StyledButton::clicked, model, [model] { model->dismiss(); });
}

// Defined here because the header only forward-declares the view model, and unique_ptr needs the
// complete type to delete it.
FeatureSetupView::~FeatureSetupView() = default;

} // namespace kavri
