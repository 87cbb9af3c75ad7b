/*
 * Passes a quit click, with a fixed page name, to the callback if one is set.
 */
#include "onboarding/MenuEmbeddedLoginViewModel.h"

namespace kavri {

MenuEmbeddedLoginViewModel::MenuEmbeddedLoginViewModel(QuitSequence quit)
    : quit_(std::move(quit)) {}

void MenuEmbeddedLoginViewModel::quitClicked() const {
    if (quit_)
        quit_(QStringLiteral("menuloginview"));
}

} // namespace kavri
