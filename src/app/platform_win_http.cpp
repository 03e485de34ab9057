// The HTTP seam on WinHTTP: one request, redirects not followed (http.cpp
// follows them under its own rules). WinHTTP checks certificates against the
// system's store; the proxy is the system's (or the one given). The only
// file that talks to WinHTTP.
#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <string>

#include "app/http_platform.h"
#include "app/version.h"

namespace tw {
namespace {

using S = HttpGetResult::Status;
using Clock = std::chrono::steady_clock;

std::wstring Wide(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

std::string Narrow(const wchar_t* w, std::size_t len) {
    if (len == 0) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, static_cast<int>(len), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w, static_cast<int>(len), s.data(), n, nullptr, nullptr);
    return s;
}

// Owns one WinHTTP handle and closes it at the end of its scope. Copying is disabled because two
// owners would close the same handle twice. HttpExchangeOnce declares session, connection and
// request in that order, so they close in reverse, children before parents.
struct Handle {
    HINTERNET h = nullptr;
    Handle() = default;
    explicit Handle(HINTERNET handle) : h(handle) {}
    ~Handle() {
        if (h) WinHttpCloseHandle(h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle& operator=(HINTERNET handle) {
        if (h) WinHttpCloseHandle(h);
        h = handle;
        return *this;
    }
};

// A description of a WinHTTP error in the words libcurl would use.
std::string Describe(DWORD err) {
    std::string what;
    switch (err) {
        case ERROR_WINHTTP_SECURE_FAILURE: what = "SSL certificate problem"; break;
        case ERROR_WINHTTP_SECURE_INVALID_CA: what = "SSL certificate problem: unknown issuer"; break;
        case ERROR_WINHTTP_SECURE_CERT_CN_INVALID: what = "SSL certificate problem: name does not match"; break;
        case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID: what = "SSL certificate problem: expired or not yet valid"; break;
        case ERROR_WINHTTP_SECURE_CERT_REVOKED: what = "SSL certificate problem: revoked"; break;
        case ERROR_WINHTTP_SECURE_CERT_REV_FAILED: what = "SSL certificate problem: revocation check failed"; break;
        case ERROR_WINHTTP_SECURE_INVALID_CERT: what = "SSL certificate problem: invalid certificate"; break;
        case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE: what = "SSL certificate problem: wrong usage"; break;
        case ERROR_WINHTTP_SECURE_CHANNEL_ERROR: what = "SSL connect error"; break;
        case ERROR_WINHTTP_CANNOT_CONNECT: what = "Could not connect to server"; break;
        case ERROR_WINHTTP_NAME_NOT_RESOLVED: what = "Could not resolve host name"; break;
        case ERROR_WINHTTP_CONNECTION_ERROR: what = "Connection was reset"; break;
        case ERROR_WINHTTP_TIMEOUT:
        case WSAETIMEDOUT: what = "Timeout was reached"; break;
        case WSAECONNRESET: what = "Connection was reset"; break;
        case ERROR_WINHTTP_INVALID_URL: what = "URL using bad/illegal format"; break;
        case ERROR_WINHTTP_UNRECOGNIZED_SCHEME: what = "Unsupported protocol"; break;
        case ERROR_WINHTTP_INVALID_SERVER_RESPONSE: what = "Invalid server response"; break;
        default: what = "WinHTTP request failed"; break;
    }
    // The number keeps apart errors that share a text: a WinHTTP timeout reads "Timeout was
    // reached (WinHTTP 12002)".
    return what + " (WinHTTP " + std::to_string(err) + ")";
}

// Fills the result of a failed call, by where in the exchange it happened.
void FailWith(HttpGetResult& r, DWORD err, bool inBody) {
    r.detail = Describe(err);
    // Timeouts are tested before inBody, so a stall in the middle of the body is reported as
    // TimedOut and not as Incomplete. Certificate errors end in the last branch, where only the
    // detail text tells them apart.
    if (err == ERROR_WINHTTP_TIMEOUT || err == WSAETIMEDOUT) r.status = S::TimedOut;
    else if (inBody) r.status = S::Incomplete;
    else if (err == ERROR_WINHTTP_CANNOT_CONNECT || err == ERROR_WINHTTP_NAME_NOT_RESOLVED) r.status = S::ConnectFailed;
    else if (err == ERROR_WINHTTP_INVALID_URL || err == ERROR_WINHTTP_UNRECOGNIZED_SCHEME) r.status = S::BadAddress;
    else r.status = S::Failed;
}

std::string PercentDecoded(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A percent sign without two hex digits after it is kept as it stands: "a%3Ab" becomes
        // "a:b", while "50%" is unchanged. The casts matter because isxdigit is undefined for
        // negative char values.
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::strtol(std::string(s.substr(i + 1, 2)).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// A proxy written as libcurl takes it ("[scheme://][user:password@]host[:port]"),
// split into what WinHTTP wants: the server, and the credentials apart.
struct ProxySetting {
    std::wstring server;
    // Already percent-decoded. An empty user means that a 407 answer is not retried.
    std::wstring user, password;
};

ProxySetting ParseProxy(const std::string& proxy) {
    ProxySetting p;
    std::string scheme, rest = proxy;
    if (const std::size_t s = proxy.find("://"); s != std::string::npos) {
        scheme = proxy.substr(0, s + 3);
        rest = proxy.substr(s + 3);
    }
    // Cuts any path before the search for credentials, so a slash inside a password has to be
    // written as %2F.
    rest = rest.substr(0, rest.find('/'));
    // The last @ separates the host, so an unescaped @ in the password stays with the credentials.
    if (const std::size_t at = rest.rfind('@'); at != std::string::npos) {
        const std::string userinfo = rest.substr(0, at);
        rest = rest.substr(at + 1);
        // Split at the first colon and decoded only afterwards, so an escaped colon in the user
        // name is not taken for the separator. Without a colon the whole text is the user.
        const std::size_t colon = userinfo.find(':');
        p.user = Wide(PercentDecoded(userinfo.substr(0, colon)));
        if (colon != std::string::npos) p.password = Wide(PercentDecoded(userinfo.substr(colon + 1)));
    }
    p.server = Wide(scheme + rest);
    return p;
}

// The session, with the proxy the rules ask for: none for a loopback test,
// the given one, or the system's.
HINTERNET OpenSession(const HttpGetOptions& o, bool plainHttp, ProxySetting& proxy) {
    const std::wstring agent = Wide("Tarnwick/" TW_VERSION);
    // Tested before o.proxy, so a given proxy has no effect on a plain HTTP request.
    if (plainHttp)
        return WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    if (!o.proxy.empty()) {
        // Opening the session takes no credentials; they go back through the reference for
        // HttpExchangeOnce to use if the proxy asks.
        proxy = ParseProxy(o.proxy);
        return WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxy.server.c_str(), WINHTTP_NO_PROXY_BYPASS,
                           0);
    }
    // The system's settings (Windows 8.1 and later) ...
    if (HINTERNET s = WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                                  WINHTTP_NO_PROXY_BYPASS, 0))
        return s;
    // ... or, before, the user's Internet settings when they name a proxy.
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG ie{};
    HINTERNET s = nullptr;
    if (WinHttpGetIEProxyConfigForCurrentUser(&ie) && ie.lpszProxy)
        s = WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_NAMED_PROXY, ie.lpszProxy,
                        ie.lpszProxyBypass ? ie.lpszProxyBypass : WINHTTP_NO_PROXY_BYPASS, 0);
    // These strings were allocated for the caller and must be freed here, but only after
    // WinHttpOpen above has read them.
    if (ie.lpszAutoConfigUrl) GlobalFree(ie.lpszAutoConfigUrl);
    if (ie.lpszProxy) GlobalFree(ie.lpszProxy);
    if (ie.lpszProxyBypass) GlobalFree(ie.lpszProxyBypass);
    if (s) return s;
    // Last resort: the machine-wide WinHTTP proxy settings. If this fails too, the caller reads
    // its error code.
    return WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS,
                       0);
}

// Returns an empty string for a missing header, so callers cannot tell it from an empty one. The
// first call is meant to fail: it only reports the size needed.
std::wstring QueryHeader(HINTERNET req, DWORD what) {
    DWORD size = 0;
    WinHttpQueryHeaders(req, what, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &size, WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return {};
    // Sizes are in bytes. The first includes the terminator, the second does not: "1234" asks for
    // 10 bytes, or 5 units, then reports 8, and the resize leaves 4.
    std::wstring value(size / sizeof(wchar_t), L'\0');
    if (!WinHttpQueryHeaders(req, what, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &size, WINHTTP_NO_HEADER_INDEX))
        return {};
    value.resize(size / sizeof(wchar_t));
    return value;
}

// The list order is the preference. Basic comes last because it sends the password merely encoded.
// Returns 0 when the proxy offers none of the four.
DWORD PickAuthScheme(DWORD supported) {
    for (const DWORD s : {WINHTTP_AUTH_SCHEME_NEGOTIATE, WINHTTP_AUTH_SCHEME_NTLM, WINHTTP_AUTH_SCHEME_DIGEST,
                          WINHTTP_AUTH_SCHEME_BASIC})
        if (supported & s) return s;
    return 0;
}

}  // namespace

// Network failures come back in the result's status and detail, not as exceptions. Ok only says
// that the exchange itself completed: a 404 whose body arrives in full is Ok too, so callers must
// also look at httpCode.
HttpExchange HttpExchangeOnce(const std::string& url, const HttpGetOptions& o, bool plainHttp) {
    HttpExchange x;
    HttpGetResult& r = x.result;
    // Taken before connecting, so the total limit covers the whole exchange; a steady clock
    // ignores changes to the system time.
    const Clock::time_point start = Clock::now();

    std::wstring wurl = Wide(url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    // A length of -1 with a null pointer asks for pointers into wurl instead of copies. So wurl
    // must stay unchanged while they are used, and each part is read with its length, as it has no
    // terminator of its own.
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(wurl.c_str(), static_cast<DWORD>(wurl.size()), 0, &parts)) {
        FailWith(r, GetLastError(), false);
        // Replaces the status FailWith chose: whatever the code, the address could not be parsed.
        // The detail text stays.
        r.status = S::BadAddress;
        return x;
    }
    // The scheme must match the flag exactly, so an https call given an http address ends here,
    // before a connection is opened.
    if (parts.nScheme != (plainHttp ? INTERNET_SCHEME_HTTP : INTERNET_SCHEME_HTTPS)) {
        r.status = S::BadAddress;
        r.detail = "Unsupported protocol";
        return x;
    }
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
    // The query is split off from the path and has to be joined on again: "/list" and "?page=2"
    // give "/list?page=2".
    path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (path.empty()) path = L"/";

    ProxySetting proxy;
    Handle session(OpenSession(o, plainHttp, proxy));
    if (!session.h) {
        FailWith(r, GetLastError(), false);
        return x;
    }
    // A wait for data longer than the stall limit (or the whole time) ends the transfer.
    const int wait = static_cast<int>(std::min(o.stallTimeoutMs, o.totalTimeoutMs));
    // With a connect limit of 30000 and a total of 10000, connecting gets 10000. The same value
    // also limits name resolution below.
    const int connect = static_cast<int>(std::min(o.connectTimeoutMs, o.totalTimeoutMs));
    WinHttpSetTimeouts(session.h, connect, connect, wait, wait);
    // The wait for the response headers has an option of its own, so it is given the same limit.
    DWORD responseWait = static_cast<DWORD>(wait);
    WinHttpSetOption(session.h, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseWait, sizeof responseWait);

    // Only records the host and port. Nothing goes over the network until the request is sent, so
    // an unreachable server shows up there.
    Handle connection(WinHttpConnect(session.h, host.c_str(), parts.nPort, 0));
    if (!connection.h) {
        FailWith(r, GetLastError(), false);
        return x;
    }
    Handle req(WinHttpOpenRequest(connection.h, L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                  WINHTTP_DEFAULT_ACCEPT_TYPES, plainHttp ? 0 : WINHTTP_FLAG_SECURE));
    if (!req.h) {
        FailWith(r, GetLastError(), false);
        return x;
    }
    // Must be set before sending; otherwise WinHTTP could follow a redirect itself and the 3xx
    // branch below would not see it.
    DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    WinHttpSetOption(req.h, WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never);

    // Sent once, and once more with the proxy credentials when the proxy asks.
    for (bool authTried = false;;) {
        // The response is awaited only if sending worked, and the error code read below belongs to
        // whichever call failed.
        if (!WinHttpSendRequest(req.h, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
            !WinHttpReceiveResponse(req.h, nullptr)) {
            FailWith(r, GetLastError(), false);
            return x;
        }
        DWORD code = 0, size = sizeof code;
        WinHttpQueryHeaders(req.h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                            &code, &size, WINHTTP_NO_HEADER_INDEX);
        r.httpCode = static_cast<long>(code);
        // A second 407 also leaves the loop, so wrong credentials end as httpCode 407 and not as
        // endless retries.
        if (code != HTTP_STATUS_PROXY_AUTH_REQ || authTried || proxy.user.empty()) break;
        authTried = true;
        DWORD supported = 0, first = 0, target = 0;
        // The schemes can be queried only once a response has arrived. If this or the next step
        // fails, the 407 already received stands as the answer.
        if (!WinHttpQueryAuthSchemes(req.h, &supported, &first, &target)) break;
        const DWORD scheme = PickAuthScheme(supported);
        if (!scheme || !WinHttpSetCredentials(req.h, WINHTTP_AUTH_TARGET_PROXY, scheme, proxy.user.c_str(),
                                              proxy.password.c_str(), nullptr))
            break;
    }

    // The body of a redirect is not read. Without a Location header the redirect text is empty
    // while the status is still Ok.
    if (r.httpCode >= 300 && r.httpCode < 400) {
        const std::wstring loc = QueryHeader(req.h, WINHTTP_QUERY_LOCATION);
        x.redirect = Narrow(loc.data(), loc.size());
        r.status = S::Ok;
        return x;
    }
    // Refuses an oversized answer before reading any of it. A response without this header, such
    // as a chunked one, is held to the limit by the check in the read loop.
    if (const std::wstring len = QueryHeader(req.h, WINHTTP_QUERY_CONTENT_LENGTH); !len.empty()) {
        r.expected = static_cast<std::int64_t>(std::wcstoull(len.c_str(), nullptr, 10));
        if (static_cast<std::uint64_t>(r.expected) > o.maxBytes) {
            r.status = S::TooLarge;
            return x;
        }
    }

    for (;;) {
        DWORD avail = 0;
        if (!WinHttpQueryDataAvailable(req.h, &avail)) {
            FailWith(r, GetLastError(), true);
            break;
        }
        // Zero bytes available after a successful call marks the end of the response. The byte
        // count is not compared with r.expected here; both are returned.
        if (avail == 0) {
            r.status = S::Ok;
            break;
        }
        // Checked before the buffer grows. With a limit of 1000 and 900 bytes held, 200 more stop
        // the transfer and the body stays at 900; reaching exactly 1000 is allowed.
        if (r.body.size() + avail > o.maxBytes) {
            r.status = S::TooLarge;
            break;
        }
        const std::size_t at = r.body.size();
        // The body grows first and is read into directly. The address is taken after the resize
        // because that may move the buffer.
        r.body.resize(at + avail);
        DWORD got = 0;
        if (!WinHttpReadData(req.h, r.body.data() + at, avail, &got)) {
            // Drops the zero-filled tail, so the body and r.received count only bytes that
            // arrived.
            r.body.resize(at);
            FailWith(r, GetLastError(), true);
            break;
        }
        // A read may deliver less than was announced, so the unused tail is cut off.
        r.body.resize(at + got);
        // The stall limit restarts with each wait, so a server sending a few bytes every 5 seconds
        // would never hit a limit of 10; this check ends such a transfer. It runs only after a
        // read, so the total can be overrun by a wait in progress.
        if (Clock::now() - start > std::chrono::milliseconds(o.totalTimeoutMs)) {
            r.status = S::TimedOut;
            r.detail = "Operation timed out";
            break;
        }
    }
    // Set however the loop ended, so a partial body is counted as well.
    r.received = r.body.size();
    return x;
}

}  // namespace tw
