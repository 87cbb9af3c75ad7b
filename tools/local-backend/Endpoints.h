#pragma once

// Each area of the back-end adds its endpoints here; LocalBackend registers them all.

#include "local-backend/BackendRouter.h"

#include <functional>
#include <string>

namespace kavri::backend {

// Sign-in by e-mail link, token refresh, profile, settings, sign-out, invitations, referral link.
// `announceSignInLink` receives the "kavri://signin?token=…" link a real back-end would e-mail.
void registerAccountEndpoints(BackendRouter& router,
                              std::function<void(const std::string& link)> announceSignInLink);
// The day's events, snapshots, replies to invitations, calendar accounts and subscriptions.
class CalendarStore;
void registerCalendarEndpoints(BackendRouter& router, CalendarStore& store);
// Focus sessions: start, update, end, each keeping the session's blocker event in the day.
// Blockers name `blockerWebSite` in their notes, or the caller's web root when it is empty.
void registerFocusEndpoints(BackendRouter& router, CalendarStore& store, const std::string& blockerWebSite);
// Daily goals: fetch a day's goals, add, rename and (un)check one.
class GoalStore;
void registerGoalEndpoints(BackendRouter& router, GoalStore& store);
// Signed web-app links, push-token registration, the published version file.
void registerMetaEndpoints(BackendRouter& router);
// Daily and weekly summaries, the day's mood and reflection.
class ReviewStore;
void registerReviewEndpoints(BackendRouter& router, ReviewStore& review, CalendarStore& calendar);

} // namespace kavri::backend
