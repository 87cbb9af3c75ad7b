#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class QLineEdit;
class QStackedLayout;
class QVBoxLayout;

namespace kavri {

class LoginViewModel;
class StyledButton;
class VectorImageView;
class TextRunsLabel;
class UrlOpening;

// The password-free sign-in screen: the e-mail form, the confirmation that the link was sent,
// and the explanation of a failed send with its ways out. It follows its model and keeps no
// state of its own.
class LoginView final : public QWidget {
    Q_OBJECT
public:
    LoginView(std::shared_ptr<LoginViewModel> viewModel, std::shared_ptr<UrlOpening> urlOpener,
              QWidget* parent = nullptr);
    ~LoginView() override;

    LoginViewModel& viewModel() const { return *viewModel_; }

    // The screen's actions.
    void tryAgainClicked();
    void privacyPolicyClicked();
    void mailTeamAboutMagicLink();
    void joinWaitlistClicked();

    // What tests and hosts look at.
    QLineEdit* emailField() const { return emailField_; }
    StyledButton* sendButton() const { return sendButton_; }
    QWidget* alertSign() const;
    QWidget* currentContent() const;
    QWidget* formContent() const { return form_; }
    QWidget* sentContent() const { return sent_; }
    QWidget* failedContent() const { return failed_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    class EmailRow;

    QWidget* makeIconBlock();
    QWidget* makeForm();
    QWidget* makeSentConfirmation();
    void rebuildFailureExplanation();
    void render();
    void updateForm();
    void updateSentConfirmation();

    std::shared_ptr<LoginViewModel> viewModel_;
    std::shared_ptr<UrlOpening> urlOpener_;
    QStackedLayout* content_ = nullptr;
    QWidget* form_ = nullptr;
    QWidget* sent_ = nullptr;
    QWidget* failed_ = nullptr;
    EmailRow* emailRow_ = nullptr;
    QLineEdit* emailField_ = nullptr;
    StyledButton* sendButton_ = nullptr;
    TextRunsLabel* sentMessage_ = nullptr;
    StyledButton* resendButton_ = nullptr;
    QWidget* resendHint_ = nullptr;
};

} // namespace kavri
