#pragma once

#include "onboarding/MenuEmbeddedLoginViewModel.h"

namespace kavri {

class Container;

// The onboarding window's models and the menu's sign-in prompt. `quit` is the application's
// quit sequence. Called once the status bar is registered.
void registerOnboarding(Container& container, MenuEmbeddedLoginViewModel::QuitSequence quit);

} // namespace kavri
