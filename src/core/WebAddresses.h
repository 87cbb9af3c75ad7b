#pragma once

// Fixed web addresses the application opens; their values come from the build
// configuration, and an address left empty there is an empty (invalid) URL.

#include <QString>
#include <QUrl>

namespace kavri {

const QUrl& communityInviteURL(); // the community chat workspace's invitation page
const QUrl& privacyPolicyURL();   // "privacy-policy" below the web site
const QUrl& helpCenterURL();      // the help centre
const QUrl& shareReferralURL();   // the web site with the query item "ref_id"
const QUrl& roadmapURL();         // the public roadmap
const QUrl& troubleshootingURL(); // help with the onboarding walkthrough
const QUrl& cantFindAppURL();     // help finding the application after installing it
const QUrl& introVideoURL();      // the introduction video

// The chat workspace's install page for the signed-in user: "kavri" carries the access token,
// percent-encoded. Never log or report it.
QUrl slackInstallURL(const QString& accessToken);

// The address users write to for help.
QString supportEmailAddress();

} // namespace kavri
