/*
 * Fetches one address into memory through libcurl, but walks redirects itself. HttpGet loops over
 * hops: it checks the current address, lets GetOnce make a single request on a fresh handle, and
 * takes the redirect target that comes back as the next address to check. During a transfer
 * WriteBody appends to the result's body through a Sink and stops at the size cap. The body is
 * kept for status 200 alone.
 */
#include "refdata/jarl_http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace tw {
namespace {

// Hops count from 0, so six requests are possible; a redirect in the sixth response ends the
// fetch.
constexpr int kMaxRedirects = 5;

std::string Lower(std::string_view s) {
    std::string out(s);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes above 127 would be as signed char.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Lowers `s` but not `prefix`, so the prefix must be passed in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && Lower(s.substr(0, prefix.size())) == prefix;
}

bool IsHttpsUrl(std::string_view url) { return StartsWithNoCase(url, "https://") && url.size() > 8; }

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
    std::string* body;
    std::uint64_t max;
    // Tells a stop at the cap from other write errors, which libcurl reports with the same code.
    bool tooLarge = false;
};

std::size_t WriteBody(char* data, std::size_t size, std::size_t n, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const std::size_t len = size * n;
    // Tested before appending, so the body never grows past `max`; a body of exactly `max` bytes
    // is accepted.
    if (sink->body->size() + len > sink->max) {
        sink->tooLarge = true;
        return 0;  // ends the transfer with CURLE_WRITE_ERROR
    }
    sink->body->append(data, len);
    return len;
}

struct EasyHandle {
    CURL* h = curl_easy_init();
    ~EasyHandle() {
        if (h) curl_easy_cleanup(h);
    }
};

// One request without following redirects; `redirect` gets the Location of a 3xx.
HttpGetResult GetOnce(const std::string& url, const HttpGetOptions& o, bool plainHttp, std::string& redirect) {
    HttpGetResult r;
    EasyHandle e;
    // The result starts out as Failed, so the early return needs to set the detail alone.
    if (!e.h) {
        r.detail = "curl_easy_init failed";
        return r;
    }
    char errbuf[CURL_ERROR_SIZE] = {0};
    Sink sink{&r.body, o.maxBytes};
    CURL* h = e.h;
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, plainHttp ? "http" : "https");
    // A 3xx must come back to HttpGet, which checks the new address before anything is sent to it.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, o.connectTimeoutMs);
    // Limits one request, not the whole chain: at the default 120000 ms, six hops may take up to
    // 720 seconds.
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, o.totalTimeoutMs);
    // Refuses a body whose announced length is over the cap; WriteBody catches one whose length
    // was not announced.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBytes));
    // Keeps libcurl from using signals for its timeouts, which would disturb other threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_USERAGENT, "Tarnwick/5.29");
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    if (plainHttp) {
        curl_easy_setopt(h, CURLOPT_PROXY, "");  // a loopback test never goes through a proxy
    } else if (!o.proxy.empty()) {
        curl_easy_setopt(h, CURLOPT_PROXY, o.proxy.c_str());
    }

    const CURLcode rc = curl_easy_perform(h);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &r.httpCode);
    // errbuf is more specific than the general text for the code, but libcurl may leave it empty.
    r.detail = errbuf[0] ? std::string(errbuf) : std::string(curl_easy_strerror(rc));
    while (!r.detail.empty() && (r.detail.back() == '\n' || r.detail.back() == '\r')) r.detail.pop_back();

    // Comes first because a stop by WriteBody arrives as CURLE_WRITE_ERROR and would otherwise end
    // up as Failed.
    if (sink.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        r.status = HttpGetResult::Status::TooLarge;
    } else if (rc == CURLE_OPERATION_TIMEDOUT) {
        r.status = HttpGetResult::Status::TimedOut;
    } else if (rc == CURLE_COULDNT_CONNECT || rc == CURLE_COULDNT_RESOLVE_HOST ||
               rc == CURLE_COULDNT_RESOLVE_PROXY) {
        r.status = HttpGetResult::Status::ConnectFailed;
    } else if (rc == CURLE_UNSUPPORTED_PROTOCOL || rc == CURLE_URL_MALFORMAT) {
        r.status = HttpGetResult::Status::BadAddress;
    } else if (rc != CURLE_OK) {
        r.status = HttpGetResult::Status::Failed;
    } else if (r.httpCode == 200) {
        r.status = HttpGetResult::Status::Ok;
        r.detail.clear();
    } else {
        r.status = HttpGetResult::Status::HttpStatus;
        r.detail.clear();
        if (r.httpCode >= 300 && r.httpCode < 400) {
            char* loc = nullptr;
            // libcurl gives the target as an absolute address, even for a relative Location. The
            // text belongs to the handle, so it is copied before the handle is freed. Without a
            // Location `redirect` stays empty and the 3xx is the final answer.
            if (curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &loc) == CURLE_OK && loc) redirect = loc;
        }
    }
    // Drops partial bodies and error pages, so a caller can't mistake them for the list.
    if (!r.ok()) r.body.clear();
    return r;
}

}  // namespace

bool IsLoopbackHttpUrl(std::string_view url) {
    if (!StartsWithNoCase(url, "http://")) return false;
    std::string_view rest = url.substr(7);
    const std::size_t end = rest.find_first_of("/?#");
    const std::string authority = Lower(rest.substr(0, end));
    if (authority.find('@') != std::string::npos) return false;
    std::string host = authority;
    // An IPv6 host contains colons itself, so it is cut after the bracket: "[::1]:8080" gives
    // "[::1]". Only a port may follow.
    if (!host.empty() && host[0] == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string::npos) return false;
        const std::string tail = host.substr(close + 1);
        if (!tail.empty() && tail[0] != ':') return false;
        host = host.substr(0, close + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    return host == "127.0.0.1" || host == "[::1]" || host == "localhost";
}

HttpGetResult HttpGet(const std::string& url, const HttpGetOptions& options) {
    GlobalInit();
    std::string current = url;
    for (int hop = 0;; ++hop) {
        // Decided again for each hop, since a redirect can change both scheme and host.
        const bool plain = options.allowLoopbackHttp && IsLoopbackHttpUrl(current);
        if (!plain && !IsHttpsUrl(current)) {
            HttpGetResult r;
            r.status = HttpGetResult::Status::BadAddress;
            r.detail = hop == 0 ? "not an https address" : "redirect to an address that is not https";
            return r;
        }
        std::string redirect;
        HttpGetResult r = GetOnce(current, options, plain, redirect);
        if (redirect.empty()) return r;
        if (hop >= kMaxRedirects) {
            r.status = HttpGetResult::Status::Failed;
            r.detail = "too many redirects";
            return r;
        }
        current = redirect;
    }
}

}  // namespace tw
