// No Qt headers here: libsecret's GLib headers use the name `signals`, a Qt macro.
#include "platform/SecretCollectionState.h"

#include <libsecret/secret.h>

namespace kavri {

// Every way out but one leaves readable false with a text in problem; only an unlocked default
// collection sets readable.
SecretCollectionState defaultSecretCollectionState() {
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (!service) {
        SecretCollectionState state{false, error ? error->message : "no Secret Service"};
        g_clear_error(&error);
        return state;
    }
    // The error is still null here because the first call succeeded, so it can be passed again. A
    // null collection without an error means no collection has the default alias.
    SecretCollection* collection = secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT,
                                                                    SECRET_COLLECTION_NONE, nullptr, &error);
    SecretCollectionState state;
    if (!collection) {
        state.problem = error ? error->message : "the Secret Service has no default collection";
    } else if (secret_collection_get_locked(collection)) {
        state.problem = "the default collection of the Secret Service is locked";
    } else {
        state.readable = true;
    }
    g_clear_error(&error);
    // Unlike g_clear_error, g_object_unref does not accept null, hence the check.
    if (collection)
        g_object_unref(collection);
    g_object_unref(service);
    return state;
}

} // namespace kavri
