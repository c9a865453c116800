/*
 * Performs blocking GET requests through one libcurl easy handle per call and turns failures into
 * HTTPError. get fills a Transfer on its own stack and hands it to three callbacks. collectBody
 * appends body bytes under the size cap. noteHeader and watchIdleTime refresh the time the server
 * was last heard from, and watchIdleTime aborts once nothing has arrived for the request timeout.
 * After the transfer, the flags these callbacks set are checked before the curl result code, so an
 * idle abort or a size cutoff is reported as its own kind. Library-wide initialization runs once
 * per process under std::call_once.
 */
#include "Platform/HTTPClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>

namespace Platform {

namespace {

using Clock = std::chrono::steady_clock;

std::string sentence(HTTPError::Kind kind) {
    switch (kind) {
    case HTTPError::Kind::timedOut: return "The server did not answer in time.";
    case HTTPError::Kind::cannotFindHost: return "The server's host name could not be found.";
    case HTTPError::Kind::cannotConnect: return "The server could not be reached.";
    case HTTPError::Kind::secureConnectionFailed: return "A secure connection to the server could not be made.";
    case HTTPError::Kind::unsupportedURL: return "Only http and https URLs can be downloaded.";
    case HTTPError::Kind::tooLarge: return "The download is larger than allowed and was stopped.";
    case HTTPError::Kind::other: break;
    }
    return "The download failed.";
}

// Codes not listed here, such as a write or receive error, become `other` with curl's own text as
// detail.
HTTPError::Kind kindOf(CURLcode code) {
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return HTTPError::Kind::timedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return HTTPError::Kind::cannotFindHost;
    case CURLE_COULDNT_CONNECT: return HTTPError::Kind::cannotConnect;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE: return HTTPError::Kind::secureConnectionFailed;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: return HTTPError::Kind::unsupportedURL;
    case CURLE_FILESIZE_EXCEEDED: return HTTPError::Kind::tooLarge;
    default: return HTTPError::Kind::other;
    }
}

// What one transfer collects, and when it last heard from the server: the idle
// limit is measured from there.
struct Transfer {
    std::string body;
    std::size_t maximumSize = 0;
    bool tooLarge = false;
    Clock::time_point lastHeard = Clock::now();
    curl_off_t received = 0;
    // Set by get from requestTimeout; the same value also serves as the connect timeout.
    Clock::duration idleLimit{};
    bool idleTimedOut = false;
};

std::size_t collectBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    // A server need not say how much it sends, nor stop: the body stops growing here.
    if (size * count > transfer->maximumSize - transfer->body.size()) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->body.append(data, size * count);
    transfer->lastHeard = Clock::now();
    return size * count;
}

std::size_t noteHeader(char*, std::size_t size, std::size_t count, void* user) {
    static_cast<Transfer*>(user)->lastHeard = Clock::now();
    return size * count;
}

// Curl calls this repeatedly during the transfer, including while no data arrives. That makes it
// the place to notice silence: returning nonzero aborts the transfer with
// CURLE_ABORTED_BY_CALLBACK.
int watchIdleTime(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(user);
    if (received != transfer->received) {
        transfer->received = received;
        transfer->lastHeard = Clock::now();
    } else if (Clock::now() - transfer->lastHeard > transfer->idleLimit) {
        transfer->idleTimedOut = true;
        return 1;
    }
    return 0;
}

long milliseconds(double seconds) { return std::max(1L, static_cast<long>(seconds * 1000)); }

std::string sizeText(std::size_t bytes) {
    constexpr std::size_t megabyte = 1024 * 1024;
    // 268435456 gives "256 MB"; 1000 and 0 give "1000 bytes" and "0 bytes".
    if (bytes >= megabyte && bytes % megabyte == 0) return std::to_string(bytes / megabyte) + " MB";
    return std::to_string(bytes) + " bytes";
}

void initializeLibraryOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

// The message is the kind's sentence, followed by the detail in parentheses when there is one.
HTTPError::HTTPError(Kind kind, std::string url, const std::string& detail)
    : std::runtime_error(detail.empty() ? sentence(kind) : sentence(kind) + " (" + detail + ")"), kind_(kind),
      url_(std::move(url)) {}

HTTPClient::HTTPClient(double requestTimeout, double resourceTimeout, std::size_t maximumSize)
    : requestTimeout_(requestTimeout), resourceTimeout_(resourceTimeout), maximumSize_(maximumSize) {}

HTTPResponse HTTPClient::get(const std::string& url) const {
    initializeLibraryOnce();
    // The handle is cleaned up on every exit, including the throws below.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), curl_easy_cleanup);
    if (!handle) throw HTTPError(HTTPError::Kind::other, url, "no transfer could be started");
    CURL* curl = handle.get();

    Transfer transfer;
    transfer.maximumSize = maximumSize_;
    transfer.idleLimit = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(requestTimeout_));
    // Zeroed so that an empty first byte later shows that curl wrote no message of its own.
    char detail[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 16L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // The empty string asks for every encoding curl supports and has curl decompress the body, so
    // the size cap applies to decompressed bytes.
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "XMLVimbo");
    // Signals would reach other threads of the program; time limits work without them.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(requestTimeout_));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, milliseconds(resourceTimeout_));
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, watchIdleTime);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, noteHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
    // An announced length past the limit ends the transfer before the body comes.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maximumSize_));

    CURLcode code = curl_easy_perform(curl);
    // Checked first because an abort by callback otherwise maps to `other`. The flag tells an idle
    // timeout apart from any other abort.
    if (code == CURLE_ABORTED_BY_CALLBACK && transfer.idleTimedOut) {
        std::snprintf(detail, sizeof detail, "nothing arrived for %g seconds", requestTimeout_);
        throw HTTPError(HTTPError::Kind::timedOut, url, detail);
    }
    // The flag comes first, because a cutoff in collectBody surfaces as a write error code rather
    // than CURLE_FILESIZE_EXCEEDED.
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        throw HTTPError(HTTPError::Kind::tooLarge, url, "the limit is " + sizeText(maximumSize_));
    if (code != CURLE_OK) throw HTTPError(kindOf(code), url, *detail ? detail : curl_easy_strerror(code));

    HTTPResponse response;
    // Any status, 404 included, is returned rather than thrown.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.statusCode);
    response.body = std::move(transfer.body);
    return response;
}

} // namespace Platform
