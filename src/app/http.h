// One HTTP GET of one address into memory, in the safe form and under the
// same rules on every platform: HTTPS only, certificates checked against the
// system's store, the system's proxy settings (or the proxy given), at most
// five redirects and each to HTTPS, a size cap, and limits on the time to
// connect, the whole transfer and a stall. A body shorter than its
// Content-Length, or cut off, is a failure. The platform side is libcurl
// (platform_posix_http.cpp) or WinHTTP (platform_win_http.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tw {

struct HttpGetOptions {
    std::string proxy;  // empty: the system's proxy settings
    long connectTimeoutMs = 20000;
    long totalTimeoutMs = 120000;
    // A server that sends nothing for this long fails the transfer.
    long stallTimeoutMs = 30000;
    std::uint64_t maxBytes = 16u << 20;
    // For tests against a server on this machine only: plain http is then
    // accepted when the address is 127.0.0.1, [::1] or localhost, and every
    // connection (redirects included) must go to a loopback address.
    bool allowLoopbackHttp = false;
};

struct HttpGetResult {
    enum class Status {
        Ok,
        BadAddress,        // not an https address
        RedirectNotHttps,  // a redirect to an address that is not https (in `location`)
        TooManyRedirects,  // more than kHttpMaxRedirects
        ConnectFailed,
        TimedOut,          // connect, total or stall limit
        TooLarge,          // over maxBytes
        Incomplete,        // the body ended before its Content-Length, or was cut off
        HttpStatus,        // a final status other than 200
        Failed,            // anything else (`detail` says what)
    };
    Status status = Status::Failed;
    long httpCode = 0;           // the last response's status, 0 when none came
    std::string detail;          // the platform's description of a failure (ASCII)
    std::string location;        // the refused address of RedirectNotHttps
    std::uint64_t received = 0;  // body bytes of the last response (Incomplete)
    std::int64_t expected = -1;  // its Content-Length, -1 when it had none
    std::string body;            // the body of a 200 response
    bool ok() const { return status == Status::Ok; }
};

inline constexpr int kHttpMaxRedirects = 5;

// True for "http://127.0.0.1...", "http://[::1]..." and "http://localhost..." (any port).
bool IsLoopbackHttpUrl(std::string_view url);

// Fetches `url`. Only a final status 200 with the whole body counts as Ok.
HttpGetResult HttpGet(const std::string& url, const HttpGetOptions& options);

}  // namespace tw
