// The platform side of HttpGet: one request, redirects not followed. Each
// platform file of the HTTP seam defines HttpExchangeOnce; http.cpp keeps the
// rules that are the same everywhere (addresses, redirects, lengths).
#pragma once

#include <string>

#include "app/http.h"

namespace tw {

struct HttpExchange {
    // status Ok for any complete response (200 or not: http.cpp judges the
    // code); otherwise the failure, with detail.
    HttpGetResult result;
    std::string redirect;  // the Location of a 3xx response, as sent
};

// `plainHttp`: the address is a loopback http address the caller accepted;
// no proxy is used for it. Otherwise the address is https.
HttpExchange HttpExchangeOnce(const std::string& url, const HttpGetOptions& options, bool plainHttp);

}  // namespace tw
