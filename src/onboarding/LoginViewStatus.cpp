/*
 * Turns an error code into text in two forms: the bare case name, and a sentence that holds that
 * name and the code's raw number.
 */
#include "onboarding/LoginViewStatus.h"

namespace kavri {

QString caseName(APIErrorCode code) {
    switch (code) {
    case APIErrorCode::userNotFound:
        return QStringLiteral("userNotFound");
    case APIErrorCode::noActiveFocusSessionToUpdate:
        return QStringLiteral("noActiveFocusSessionToUpdate");
    case APIErrorCode::userAlreadyExists:
        return QStringLiteral("userAlreadyExists");
    case APIErrorCode::magicLinkPermissionError:
        return QStringLiteral("magicLinkPermissionError");
    case APIErrorCode::unspecified:
        return QStringLiteral("unspecified");
    case APIErrorCode::invalidErrorBody:
        return QStringLiteral("invalidErrorBody");
    case APIErrorCode::serializationError:
        return QStringLiteral("serializationError");
    case APIErrorCode::authorizationError:
        return QStringLiteral("authorizationError");
    }
    // Reached only by a value that matches no case above, such as an integer cast to the enum.
    // With no default label, the compiler can still warn about an unhandled case.
    return QStringLiteral("unspecified");
}

// The first arg() fills %1 with the name and the second fills %2 with the number.
QString errorDescription(const NetworkingError& error) {
    return QStringLiteral("The operation couldn’t be completed. (NetworkingError.%1 error %2.)")
        .arg(caseName(error.domainErrorCode))
        .arg(toRaw(error.domainErrorCode));
}

} // namespace kavri
