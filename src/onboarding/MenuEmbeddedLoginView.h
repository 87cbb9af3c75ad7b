#pragma once

#include <QWidget>

#include <memory>

namespace kavri {

class LoginView;
class MenuEmbeddedLoginViewModel;
class StyledButton;

// What the menu shows while nobody is signed in: the sign-in screen and, under a divider, a
// bar with the quit button.
class MenuEmbeddedLoginView final : public QWidget {
    Q_OBJECT
public:
    MenuEmbeddedLoginView(std::shared_ptr<MenuEmbeddedLoginViewModel> viewModel, LoginView* loginView,
                          QWidget* parent = nullptr);
    ~MenuEmbeddedLoginView() override;

    LoginView* loginView() const { return loginView_; }
    StyledButton* quitButton() const { return quitButton_; }

private:
    std::shared_ptr<MenuEmbeddedLoginViewModel> viewModel_;
    LoginView* loginView_;
    StyledButton* quitButton_ = nullptr;
};

} // namespace kavri
