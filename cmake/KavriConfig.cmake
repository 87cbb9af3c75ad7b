# Build-time configuration. Addresses and keys are cache variables so that a
# packager sets them without touching the sources; empty values switch the
# matching feature off.
set(KAVRI_API_BASE_URL "http://127.0.0.1:8787/" CACHE STRING "Back-end API base address")
set(KAVRI_WEB_BASE_URL "http://127.0.0.1:8787/web/" CACHE STRING "Web-site base address (version file, signed links)")
set(KAVRI_API_KEY "" CACHE STRING "Value of the X-KAVRI-API-KEY header")
set(KAVRI_URL_SCHEME "kavri" CACHE STRING "URL scheme the app handles")
set(KAVRI_KEYCHAIN_ACCOUNT "kavri" CACHE STRING "Account name of the Secret Service item holding the tokens")
set(KAVRI_BUILD_NUMBER 83 CACHE STRING "Build number compared with the published version file")
set(KAVRI_HELP_CENTRE_URL "" CACHE STRING "Help-centre page")
set(KAVRI_DOWNLOAD_PAGE_URL "" CACHE STRING "Page that offers new versions")
set(KAVRI_ANALYTICS_URL "" CACHE STRING "Analytics collector address (empty: off)")
set(KAVRI_ANALYTICS_KEY "" CACHE STRING "Analytics collector key")
set(KAVRI_ERROR_REPORTER_URL "" CACHE STRING "Error reporter address (empty: off)")
set(KAVRI_ERROR_REPORTER_KEY "" CACHE STRING "Error reporter key")
set(KAVRI_DIAGNOSTIC_EMAILS "" CACHE STRING "Semicolon-separated addresses whose pushes are reported")
set(KAVRI_PUSH_POLL_SECONDS 300 CACHE STRING "Calendar refresh interval of the Linux push transport")
