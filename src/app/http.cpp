// The rules of HttpGet that are the same on every platform: which addresses
// may be fetched, the redirect loop, and whether a body arrived whole.
#include "app/http.h"

#include <algorithm>
#include <cctype>

#include "app/http_platform.h"

namespace tw {
namespace {

// The lambda takes unsigned char because tolower is undefined for negative values, which bytes
// from 0x80 up become where char is signed.
std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// `prefix` must be given in lower case, as only `s` is lowered before the comparison.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && Lower(s.substr(0, prefix.size())) == prefix;
}

bool IsHttpsUrl(std::string_view url) { return StartsWithNoCase(url, "https://") && url.size() > 8; }

// The address a Location header points to, seen from `base` (an absolute
// http or https address).
std::string ResolveLocation(const std::string& base, const std::string& location) {
    // In "/a?t=1:2" the slash comes before the colon, so the address is relative. An absolute one
    // is returned whatever its scheme; HttpGet judges it on its next turn.
    const std::size_t colon = location.find(':');
    const std::size_t firstSep = location.find_first_of("/?#");
    if (colon != std::string::npos && (firstSep == std::string::npos || colon < firstSep)) return location;  // absolute
    const std::size_t schemeEnd = base.find("://");
    const std::string scheme = base.substr(0, schemeEnd + 1);  // "https:"
    // Must come before the single-slash test, which would also match and put the old host in front
    // of the new one.
    if (location.rfind("//", 0) == 0) return scheme + location;
    const std::size_t pathStart = base.find_first_of("/?#", schemeEnd + 3);
    const std::string origin = base.substr(0, pathStart);
    if (!location.empty() && location[0] == '/') return origin + location;
    // Relative to the folder of the base's path.
    std::string path = pathStart == std::string::npos ? "/" : base.substr(pathStart);
    path = path.substr(0, path.find_first_of("?#"));
    return origin + path.substr(0, path.rfind('/') + 1) + location;
}

}  // namespace

bool IsLoopbackHttpUrl(std::string_view url) {
    if (!StartsWithNoCase(url, "http://")) return false;
    std::string_view rest = url.substr(7);
    const std::size_t end = rest.find_first_of("/?#");
    const std::string authority = Lower(rest.substr(0, end));
    if (authority.find('@') != std::string::npos) return false;
    std::string host = authority;
    // An IPv6 address has colons of its own, so the port is looked for only after the bracket.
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
    using S = HttpGetResult::Status;
    std::string current = url;
    for (int hop = 0;; ++hop) {
        const bool plain = options.allowLoopbackHttp && IsLoopbackHttpUrl(current);
        if (!plain && !IsHttpsUrl(current)) {
            HttpGetResult r;
            r.status = hop == 0 ? S::BadAddress : S::RedirectNotHttps;
            if (hop > 0) r.location = current;
            return r;
        }
        HttpExchange x = HttpExchangeOnce(current, options, plain);
        HttpGetResult& r = x.result;
        // A 3xx without a Location is not followed; it ends below as HttpStatus.
        if (r.ok() && r.httpCode >= 300 && r.httpCode < 400 && !x.redirect.empty()) {
            // `hop` counts the redirects already followed: with the limit of 5 a sixth request is
            // still made, and only a redirect in its answer fails.
            if (hop >= kHttpMaxRedirects) {
                r.status = S::TooManyRedirects;
                r.body.clear();
                return r;
            }
            current = ResolveLocation(current, x.redirect);
            continue;
        }
        if (r.ok() && r.httpCode != 200) {
            r.status = S::HttpStatus;
        } else if (r.ok() && r.expected >= 0 && r.received < static_cast<std::uint64_t>(r.expected)) {
            r.status = S::Incomplete;
        }
        // Only the body is dropped; the code and the byte counts stay for the caller's error text.
        if (!r.ok()) r.body.clear();
        return r;
    }
}

}  // namespace tw
