/*
 * Pins down how an error gets its message, and how an HTTP status and body turn into an error or
 * into none. The first test builds errors by hand; the second runs a table of replies through
 * validateStatus and compares the code and message that come out. No server takes part.
 */
#include "api/ResponseValidation.h"

#include <gtest/gtest.h>

using namespace kavri;

TEST(ErrorModel, MessageIsTheGivenOneElseTheClientDescriptionElseTheDefault) {
    EXPECT_EQ(NetworkingError(APIErrorCode::serializationError).message, "Serialization error");
    // A given message wins even when it is a null string, so the result is empty; an empty client
    // description, tried below, gives way to the default instead.
    EXPECT_EQ(NetworkingError(APIErrorCode::serializationError, std::nullopt, QString()).message, "");
    const ClientError timeout{ClientError::Kind::timeout, "The request timed out"};
    EXPECT_EQ(NetworkingError(APIErrorCode::unspecified, timeout).message, "The request timed out");
    EXPECT_EQ(NetworkingError(APIErrorCode::unspecified, ClientError{ClientError::Kind::timeout, ""}).message,
              "Unknown error");
    EXPECT_EQ(fromRaw<APIErrorCode>(142), APIErrorCode::magicLinkPermissionError);
    EXPECT_FALSE(fromRaw<APIErrorCode>(999));
}

TEST(ErrorModel, ValidationAcceptsExactlyFourStatusesAndReadsTheErrorBody) {
    struct Case {
        int status;
        const char* body;
        std::optional<APIErrorCode> code; // nothing: accepted
        const char* message;
    };
    // An accepted status passes whatever its body, as 201 with "not json" shows, while 202 and 206
    // are refused although they are 2xx. For a refused status an empty body gives
    // serializationError; a body without path, or with code as the string "113", gives
    // invalidErrorBody. A missing code, or an unknown one such as 999, gives unspecified and keeps
    // the message.
    const std::vector<Case> cases{
        {200, "", std::nullopt, ""},
        {201, "not json", std::nullopt, ""},
        {204, "", std::nullopt, ""},
        {205, "", std::nullopt, ""},
        {202, R"({"statusCode":202,"error":"Accepted","path":"/x"})", APIErrorCode::unspecified, ""},
        {206, "", APIErrorCode::serializationError, "Serialization error"},
        {404, R"({"statusCode":404,"error":"Not Found","path":"/x"})", APIErrorCode::unspecified, ""},
        {400, R"({"statusCode":400,"error":"Bad","code":113,"message":"No such user","path":"/x"})",
         APIErrorCode::userNotFound, "No such user"},
        {400, R"({"statusCode":400,"error":"Bad","code":999,"message":"Odd","path":"/x"})",
         APIErrorCode::unspecified, "Odd"},
        {400, R"({"statusCode":400,"error":"Bad","code":"113","path":"/x"})", APIErrorCode::invalidErrorBody,
         "Invalid error body"},
        {400, R"({"statusCode":400,"error":"Bad","code":113})", APIErrorCode::invalidErrorBody,
         "Invalid error body"},
        {500, "Internal Server Error", APIErrorCode::invalidErrorBody, "Invalid error body"},
        {500, "", APIErrorCode::serializationError, "Serialization error"},
        {401, R"({"statusCode":401,"error":"Unauthorized","message":"Unauthorized","path":"/auth/profile"})",
         APIErrorCode::unspecified, "Unauthorized"},
    };
    for (const auto& c : cases) {
        const auto error = validateStatus(c.status, QByteArray(c.body));
        SCOPED_TRACE(testing::Message() << c.status << " " << c.body);
        // A mismatch ends the test here, so *c.code below is read only when it holds a value.
        ASSERT_EQ(error.has_value(), c.code.has_value());
        if (!error)
            continue;
        EXPECT_EQ(error->domainErrorCode, *c.code);
        EXPECT_EQ(error->message, c.message);
        EXPECT_FALSE(error->clientError);
    }
}
