// The HTTP seam on libcurl: one request, redirects not followed (http.cpp
// follows them under its own rules). The only file that talks to libcurl.
#include <curl/curl.h>

#include <chrono>
#include <mutex>

#include "app/http_platform.h"
#include "app/version.h"

namespace tw {
namespace {

// Threads that arrive during the first call wait in call_once until libcurl is set up, so none
// creates a handle too early.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
    std::string* body;
    std::uint64_t max;
    bool tooLarge = false;
};

// The limit is tested before appending, so the body never grows past max: with max 100 and 90
// bytes held, a block of 20 is refused and 90 remain, while a block of 10 still fits.
std::size_t WriteBody(char* data, std::size_t size, std::size_t n, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const std::size_t len = size * n;
    if (sink->body->size() + len > sink->max) {
        sink->tooLarge = true;
        return 0;  // ends the transfer with CURLE_WRITE_ERROR
    }
    sink->body->append(data, len);
    return len;
}

// Ends the transfer when no body byte has come for the stall time.
struct StallWatch {
    std::chrono::milliseconds limit;
    // The clock starts when the object is made, so waiting for the connection and the headers
    // counts as stall time too.
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    curl_off_t seen = 0;
    bool stalled = false;
};

// libcurl calls this repeatedly, even while nothing arrives. A changed byte count restarts the
// clock; an unchanged one ends the transfer once the limit is exceeded.
int CheckStall(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto* w = static_cast<StallWatch*>(user);
    const auto now = std::chrono::steady_clock::now();
    if (dlnow != w->seen) {
        w->seen = dlnow;
        w->last = now;
    } else if (now - w->last > w->limit) {
        w->stalled = true;
        return 1;  // ends the transfer with CURLE_ABORTED_BY_CALLBACK
    }
    return 0;
}

struct EasyHandle {
    CURL* h = curl_easy_init();
    ~EasyHandle() {
        if (h) curl_easy_cleanup(h);
    }
};

}  // namespace

HttpExchange HttpExchangeOnce(const std::string& url, const HttpGetOptions& o, bool plainHttp) {
    using S = HttpGetResult::Status;
    GlobalInit();
    HttpExchange x;
    HttpGetResult& r = x.result;
    EasyHandle e;
    if (!e.h) {
        r.detail = "curl_easy_init failed";
        return x;
    }
    char errbuf[CURL_ERROR_SIZE] = {0};
    Sink sink{&r.body, o.maxBytes};
    CURL* h = e.h;
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    // Only this one scheme is allowed; a URL with another ends as BadAddress below.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, plainHttp ? "http" : "https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, o.connectTimeoutMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, o.totalTimeoutMs);
    StallWatch stall{std::chrono::milliseconds(o.stallTimeoutMs)};
    // Progress calls are off by default, and without this line CheckStall would never run.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &CheckStall);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &stall);
    // Refuses a body whose announced length is over the limit before reading it; WriteBody catches
    // one that announced none.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBytes));
    // Keeps libcurl from using signals for its timeouts, which is needed when several threads run.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_USERAGENT, "Tarnwick/" TW_VERSION);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    if (plainHttp) {
        // An empty string also overrides proxy environment variables, which libcurl would
        // otherwise read.
        curl_easy_setopt(h, CURLOPT_PROXY, "");  // a loopback test never goes through a proxy
    } else if (!o.proxy.empty()) {
        curl_easy_setopt(h, CURLOPT_PROXY, o.proxy.c_str());
    }

    const CURLcode rc = curl_easy_perform(h);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &r.httpCode);
    // Stays -1 when the server sent no Content-Length.
    curl_off_t length = -1;
    if (curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK) r.expected = length;
    r.received = r.body.size();
    r.detail = errbuf[0] ? std::string(errbuf) : std::string(curl_easy_strerror(rc));
    while (!r.detail.empty() && (r.detail.back() == '\n' || r.detail.back() == '\r')) r.detail.pop_back();

    // The two flags must be tested along with rc, because a callback that stops the transfer
    // leaves only a general write or abort code, which would end as Failed.
    if (sink.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        r.status = S::TooLarge;
    } else if (rc == CURLE_OPERATION_TIMEDOUT || stall.stalled) {
        r.status = S::TimedOut;
    } else if (rc == CURLE_COULDNT_CONNECT || rc == CURLE_COULDNT_RESOLVE_HOST || rc == CURLE_COULDNT_RESOLVE_PROXY) {
        r.status = S::ConnectFailed;
    } else if (rc == CURLE_UNSUPPORTED_PROTOCOL || rc == CURLE_URL_MALFORMAT) {
        r.status = S::BadAddress;
    } else if (rc == CURLE_PARTIAL_FILE || (rc == CURLE_RECV_ERROR && r.received > 0)) {
        // A receive error counts as incomplete only after some body bytes came; with none it falls
        // through to Failed.
        r.status = S::Incomplete;
    } else if (rc != CURLE_OK) {
        r.status = S::Failed;
    } else {
        // Ok means the exchange completed, not that the server agreed: a 404 arrives here too,
        // with its number in httpCode.
        r.status = S::Ok;
        r.detail.clear();
        if (r.httpCode >= 300 && r.httpCode < 400) {
            char* loc = nullptr;
            // libcurl gives the target as an absolute URL, even when the Location header was
            // relative.
            if (curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &loc) == CURLE_OK && loc) x.redirect = loc;
        }
    }
    return x;
}

}  // namespace tw
