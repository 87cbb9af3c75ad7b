#pragma once

#include "menu/focus/InviteFriendViewModel.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QStackedLayout;

namespace kavri {

class Container;
class ImageView;
class StyledButton;

// The invite-a-friend card, 56 high: the invitation (Invite, Dismiss), the address field
// (Send, Dismiss), and the success or failure line, a click on which goes back to the field.
// It renders its model and hands every action to it.
class InviteFriendView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 56;
    static constexpr int buttonColumnWidth = 80;

    // `toggleShow`, when given, runs on Dismiss before the model postpones the card.
    explicit InviteFriendView(std::shared_ptr<InviteFriendViewModel> viewModel,
                              std::function<void()> toggleShow = {}, QWidget* parent = nullptr);

    InviteFriendViewModel& viewModel() const { return *viewModel_; }
    QLineEdit* emailField() const { return field_; }
    StyledButton* inviteButton() const { return inviteButton_; }
    StyledButton* sendButton() const { return sendButton_; }
    QList<StyledButton*> dismissButtons() const { return {inviteDismiss_, emailDismiss_}; }
    QLabel* resultLine() const { return resultLine_; }
    ImageView* resultImage() const { return resultImage_; }
    ImageView* warningSign() const { return warning_; }
    // The address row's outline: clear while the typed text passes, "accentNegative" otherwise.
    QColor outlineColor() const;
    // The page on show: 0 invitation, 1 e-mail, 2 success or failure.
    int currentPage() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeInvitationPage();
    QWidget* makeEmailPage();
    QWidget* makeResultPage();
    QWidget* makeButtonColumn(StyledButton*& upper, StyledButton*& dismiss, const QString& icon,
                              const QString& textKey);
    void refresh();
    QString resultLineHtml() const;
    void renderResultLine();
    void dismiss();

    std::shared_ptr<InviteFriendViewModel> viewModel_;
    std::function<void()> toggleShow_;
    QStackedLayout* pages_;
    QWidget* emailRow_ = nullptr;
    QLineEdit* field_ = nullptr;
    ImageView* warning_ = nullptr;
    StyledButton* inviteButton_ = nullptr;
    StyledButton* inviteDismiss_ = nullptr;
    StyledButton* sendButton_ = nullptr;
    StyledButton* emailDismiss_ = nullptr;
    ImageView* resultImage_ = nullptr;
    QLabel* resultLine_ = nullptr;
};

// The card with a new model from the container's services, opening on the invitation; the
// set-up card of the invite feature shows it.
QWidget* makeInviteFriendView(Container& container);

} // namespace kavri
