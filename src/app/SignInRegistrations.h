#pragma once

namespace kavri {

class Container;

// The sign-in road and the session: the sign-in model, the login router and the focus pop-up
// router (a new one per resolution), the onboarding and settings routers (shared), and for the
// process the forced-update router, the update handler, the application state observer, the
// push registration token and the input monitor that closes the menu a wake opened.
void registerSignInAndSession(Container& container);

} // namespace kavri
