#pragma once

#include "core/catalogue/catalogue.h"
#include "page/access_keys.h"
#include "page/event_hub.h"
#include "page/listen_address.h"
#include "page/site_control.h"

#include <boost/beast/http.hpp>

#include <cstdint>
#include <variant>

namespace trovex::page {

namespace http = boost::beast::http;
using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

// The largest bodies the page sends: an image file, a saved scan, and any other request's JSON.
inline constexpr std::uint64_t kLargestImage = 16 * 1024 * 1024;
inline constexpr std::uint64_t kLargestSavedScan = 4 * 1024 * 1024;
inline constexpr std::uint64_t kLargestRequest = 64 * 1024;

// A request whose head passed every rule: its body may be read, up to the limit.
struct Admitted {
    std::uint64_t bodyLimit = 0;
};

// The page's answer to the events' request: the server holds the connection open for them.
struct OpenEventStream {};

using HeadVerdict = std::variant<Response, Admitted>;
using Answer = std::variant<Response, OpenEventStream>;

// The page's rules and routes, apart from the connections that carry them. Every request must
// name the listening address in its Host header (else 403: another name reaching this address
// is DNS rebinding) and carry the session cookie (else 401), but the first one, which brings the
// printed address's token and is sent on with the cookie to the address without it. A request that
// changes anything is a POST whose Origin is the page's own (else 403). Bodies are read and checked
// only after that, against the route's size limit (413). Every response forbids inline script and
// anything from elsewhere, and none allows other origins in.
class PageApi {
public:
    PageApi(SiteControl& site, EventHub& hub, AccessKeys& keys, ListenAddress address, Language language);

    // The verdict on a request's head, before its body is read.
    HeadVerdict admit(const http::request_header<>& head);
    // The answer to a whole request that admit let through.
    Answer answer(const Request& request);
    // The answer to a request whose body passed its route's limit.
    Response tooLarge(const http::request_header<>& head) const;
    // The answer to a request that does not parse as HTTP.
    static Response badRequest(unsigned version);

    // What every response carries: the content security policy and its companions.
    static void secure(http::fields& headers);

private:
    Response pageOrToken(const Request& request, const std::string& token);
    Response site(const Request& request);
    Response texts(const Request& request);
    Response scan(const Request& request);
    Response image(const Request& request, const std::map<std::string, std::string>& query);
    Response update(const Request& request);
    Response stop(const Request& request);
    Response savedScan(const Request& request);
    Response compare(const Request& request);

    SiteControl& site_;
    EventHub& hub_;
    AccessKeys& keys_;
    ListenAddress address_;
    Language language_;
};

}  // namespace trovex::page
