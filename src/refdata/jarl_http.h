// The HTTP download behind the league list download: one GET of one address
// into memory, in the safe form (HTTPS with certificate checks, connect and
// total time limits, a size cap, redirects only to HTTPS). The only file that
// talks to libcurl.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tw {

struct HttpGetOptions {
    std::string proxy;                 // empty: none set here (libcurl still honours the proxy variables)
    long connectTimeoutMs = 20000;
    long totalTimeoutMs = 120000;
    std::uint64_t maxBytes = 16u << 20;
    // For tests against a server on this machine only: plain http is then
    // accepted when the address is 127.0.0.1, [::1] or localhost, and every
    // connection (redirects included) must go to a loopback address.
    bool allowLoopbackHttp = false;
};

struct HttpGetResult {
    enum class Status { Ok, BadAddress, ConnectFailed, TimedOut, TooLarge, HttpStatus, Failed };
    Status status = Status::Failed;
    long httpCode = 0;    // the last response's status, 0 when none came
    std::string detail;   // libcurl's description of a failure (ASCII)
    std::string body;     // the body of a 200 response
    bool ok() const { return status == Status::Ok; }
};

// True for "http://127.0.0.1...", "http://[::1]..." and "http://localhost..." (any port).
bool IsLoopbackHttpUrl(std::string_view url);

// Fetches `url`. Only a final status 200 counts as Ok.
HttpGetResult HttpGet(const std::string& url, const HttpGetOptions& options);

}  // namespace tw
