/*
 * Builds the cache's two error cases. Each one has a description naming the case and the redacted
 * URL, and for a failed download the HTTP status as well.
 */
#include "SchemaEngine/SchemaCacheError.h"

#include "Platform/URIReference.h"

namespace SchemaEngine {

SchemaCacheError::SchemaCacheError(Kind kind, std::string url, long statusCode, std::string description)
    : kind_(kind), url_(std::move(url)), statusCode_(statusCode), description_(std::move(description)) {}

SchemaCacheError SchemaCacheError::notRemoteURL(std::string url) {
    std::string description = "The operation couldn’t be completed. (SchemaCacheError.notRemoteURL " + Platform::redactedURL(url) + ")";
    // Status 0 marks that no request was sent.
    return SchemaCacheError(Kind::notRemoteURL, std::move(url), 0, std::move(description));
}

SchemaCacheError SchemaCacheError::downloadFailed(std::string url, long statusCode) {
    std::string description = "The operation couldn’t be completed. (SchemaCacheError.downloadFailed " + Platform::redactedURL(url) +
                              ", HTTP status " + std::to_string(statusCode) + ")";
    // The full URL is kept for callers and for equality; only the description, which reaches the
    // log, is redacted.
    return SchemaCacheError(Kind::downloadFailed, std::move(url), statusCode, std::move(description));
}

} // namespace SchemaEngine
