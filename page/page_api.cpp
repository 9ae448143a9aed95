/*
 * Decides who may ask for what and answers the page's HTTP requests. admit() judges a request by
 * its header alone and gives either a refusal or the body size to allow; answer() then picks the
 * handler by path and relies on admit() having passed the same request. Handlers check the input,
 * call the site and turn its reply or refusal into JSON, while running events are left to the hub.
 * Responses are built through respond(), which puts the security headers on each.
 */
#include "page/page_api.h"

#include "firmware/image_bytes.h"
#include "firmware/image_texts.h"
#include "page/api_requests.h"
#include "page/assets.h"
#include "page/request_target.h"
#include "page/site_json.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace trovex::page {

using nlohmann::json;

// Who may ask for a path: the page itself (with the printed address's token or the cookie), any
// other reading (the cookie), or a change (the cookie, POST, and the page's own Origin).
enum class Access { Page, Read, Change };

// One row of the access table. bodyLimit reaches the caller of admit() through Admitted, and
// tooLarge spells the same limit out in words, so the two have to be changed together.
struct Route {
    std::string_view path;
    http::verb method;
    Access access;
    std::uint64_t bodyLimit;
    std::string_view tooLarge;  // the 413's reason
};

namespace {

constexpr std::string_view kRequestTooLarge = "the request is larger than 64 KiB";

// A new API path needs a row here and a branch in PageApi::answer(). With only the row it passes
// admit() and ends as 404; with only the branch admit() refuses it.
const Route kRoutes[] = {
    {"/", http::verb::get, Access::Page, 0, kRequestTooLarge},
    {"/api/site", http::verb::get, Access::Read, 0, kRequestTooLarge},
    {"/api/texts", http::verb::get, Access::Read, 0, kRequestTooLarge},
    {"/api/events", http::verb::get, Access::Read, 0, kRequestTooLarge},
    {"/api/saved-scan", http::verb::get, Access::Read, 0, kRequestTooLarge},
    {"/api/scan", http::verb::post, Access::Change, kLargestRequest, kRequestTooLarge},
    {"/api/image", http::verb::post, Access::Change, kLargestImage, "the image is larger than 16 MiB"},
    {"/api/update", http::verb::post, Access::Change, kLargestRequest, kRequestTooLarge},
    {"/api/stop", http::verb::post, Access::Change, kLargestRequest, kRequestTooLarge},
    {"/api/compare", http::verb::post, Access::Change, kLargestSavedScan, "the saved scan is larger than 4 MiB"},
};

// The page's other files are read as any API reading is.
const Route kAsset{"", http::verb::get, Access::Read, 0, kRequestTooLarge};

// The policy allows the page's own script, styles and requests, and nothing inline or from
// elsewhere; the page may not be framed, nor send a form anywhere.
constexpr const char* kContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self'; "
    "form-action 'none'; frame-ancestors 'none'; base-uri 'none'";

Response respond(http::status status, unsigned version, std::string_view contentType, std::string body) {
    Response response{status, version};
    response.set(http::field::content_type, contentType);
    response.body() = std::move(body);
    PageApi::secure(response);
    // Has to follow the body, since it sets Content-Length from it. Callers may still add headers
    // afterwards, but must not change the body.
    response.prepare_payload();
    return response;
}

// Gives compact JSON. Bytes that are not valid UTF-8 are replaced by U+FFFD, where the default
// setting would throw in the middle of an answer.
std::string dumped(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

Response jsonResponse(unsigned version, const json& body, http::status status = http::status::ok) {
    return respond(status, version, "application/json; charset=utf-8", dumped(body));
}

Response refused(http::status status, unsigned version, std::string_view why) {
    return jsonResponse(version, {{"error", why}}, status);
}

// Maps the site's refusals to statuses: Busy to 409, Invalid to 400 and Unavailable, after the
// switch, to 503.
Response refusedBy(const Refusal& refusal, unsigned version) {
    switch (refusal.kind) {
        case Refusal::Kind::Busy:
            return refused(http::status::conflict, version, refusal.why);
        case Refusal::Kind::Invalid:
            return refused(http::status::bad_request, version, refusal.why);
        case Refusal::Kind::Unavailable:
            break;
    }
    return refused(http::status::service_unavailable, version, refusal.why);
}

// Says only that the request was taken, not that the work is done.
Response started(unsigned version) { return jsonResponse(version, {{"ok", true}}); }

// The language is captured by value, so the lookup may outlive this call.
TextLookup lookupIn(Language language) {
    return [language](TextId id) { return std::string(catalogue::message(id, language)); };
}

// The image's description as `trovex-image show` prints it, a line each.
std::vector<std::string> descriptionLines(const std::string& name, const ImageDescription& description,
                                          const TextLookup& text) {
    const std::string info = imageInfoText(name, descriptionText(description, text), text);
    std::vector<std::string> lines;
    // Splits at CRLF. A CRLF at the very end adds no empty line, but an empty line in the middle
    // is kept: A, CRLF, CRLF, B gives three entries.
    for (std::size_t start = 0; start < info.size();) {
        const std::size_t end = info.find("\r\n", start);
        // Without a further CRLF the count is huge and substr() cuts it down to the rest of the
        // text.
        lines.push_back(info.substr(start, end - start));
        start = end == std::string::npos ? info.size() : end + 2;
    }
    return lines;
}

// Keeps a missing lang apart from an unknown one: missing gives `otherwise`, while a value such as
// de gives nullopt, which image() answers with 400. The codes are matched exactly, in lower case.
std::optional<Language> languageNamed(const std::map<std::string, std::string>& query, Language otherwise) {
    const auto lang = query.find("lang");
    if (lang == query.end()) return otherwise;
    if (lang->second == "en") return Language::English;
    if (lang->second == "ru") return Language::Russian;
    return std::nullopt;
}

// Captions are keyed by the name of their control, so if two rows share a control the later one
// wins.
json textsIn(Language language) {
    json captions = json::object();
    for (const CaptionRow& row : catalogue::captions())
        captions[std::string(row.control)] = catalogue::textIn(row.english, row.russian, language);
    return {{"captions", captions}, {"confirmUpdate", catalogue::message(TextId::confirmUpdate, language)}};
}

}  // namespace

PageApi::PageApi(SiteControl& site, EventHub& hub, AccessKeys& keys, ListenAddress address, Language language)
    : site_(site), hub_(hub), keys_(keys), address_(std::move(address)), language_(language) {}

// set() replaces a header that is already there, so applying this twice to a response does no
// harm.
void PageApi::secure(http::fields& headers) {
    headers.set("Content-Security-Policy", kContentSecurityPolicy);
    headers.set("X-Content-Type-Options", "nosniff");
    headers.set("X-Frame-Options", "DENY");
    headers.set("Referrer-Policy", "no-referrer");
    headers.set("Cross-Origin-Resource-Policy", "same-origin");
    // Keeps answers out of the browser's cache, so the page and its data are asked for anew and
    // pass the cookie check each time.
    headers.set(http::field::cache_control, "no-store");
}

namespace {

// Gives null for an unknown path. The table is searched before the assets, so "/" gets its Page
// access although it is an asset as well; other assets, such as /app.js, share the one kAsset row.
// The pointers refer to constants and stay valid.
const Route* routeOf(std::string_view path) {
    for (const Route& route : kRoutes)
        if (route.path == path) return &route;
    for (const Asset& asset : assets())
        if (asset.path == path) return &kAsset;
    return nullptr;
}

}  // namespace

Response PageApi::badRequest(unsigned version) {
    Response response = refused(http::status::bad_request, version, "the request is not HTTP as the page sends it");
    // After a request that could not be understood, it is unclear where the next one would begin,
    // so the connection is not reused.
    response.keep_alive(false);
    return response;
}

// The order of the checks matters: Host, target, cookie, path, method, Origin. The first that
// fails decides the answer, so a caller without the cookie learns nothing about paths or methods
// beyond "/".
HeadVerdict PageApi::admit(const http::request_header<>& head) {
    const unsigned version = head.version();
    // A foreign host name that resolves to the loopback address still shows up here under its own
    // name and is refused. A missing Host reads as empty and fails too.
    if (head[http::field::host] != address_.authority())
        return refused(http::status::forbidden, version, "the Host header must be " + address_.authority());
    const std::optional<RequestTarget> target = readRequestTarget(head.target());
    if (!target) return badRequest(version);
    const Route* route = routeOf(target->path);
    // An unknown path also needs the cookie, so without one it gets 401 like a known path instead
    // of 404. "/" is exempt because pageOrToken() does its own check of token and cookie.
    if ((!route || route->access != Access::Page) && !keys_.admits(head[http::field::cookie]))
        return refused(http::status::unauthorized, version,
                       "not let in: open the address trovex serve printed, with its token");
    if (!route) return refused(http::status::not_found, version, "no such page: " + target->path);
    if (head.method() != route->method) {
        Response response =
            refused(http::status::method_not_allowed, version, std::string(to_string(route->method)) + " only");
        response.set(http::field::allow, to_string(route->method));
        return response;
    }
    // The cookie alone is not enough for a change: SameSite ignores ports, so a page from another
    // port of this host would have it sent along. A request without an Origin header fails as
    // well.
    if (route->access == Access::Change && head[http::field::origin] != address_.origin())
        return refused(http::status::forbidden, version, "the Origin header must be " + address_.origin());
    return Admitted{route->bodyLimit};
}

// Works from the header only, so that the refusal can name the limit of the route; an unreadable
// target or unknown path gets the general text.
Response PageApi::tooLarge(const http::request_header<>& head) const {
    const std::optional<RequestTarget> target = readRequestTarget(head.target());
    const Route* route = target ? routeOf(target->path) : nullptr;
    Response response =
        refused(http::status::payload_too_large, head.version(), route ? route->tooLarge : kRequestTooLarge);
    // The rest of the oversized body may still be on its way and would be taken for the next
    // request if the connection went on.
    response.keep_alive(false);
    return response;
}

Answer PageApi::answer(const Request& request) {
    // Dereferenced unchecked: admit() has already refused targets that cannot be read.
    const RequestTarget target = *readRequestTarget(request.target());
    const std::string& path = target.path;
    if (path == "/") {
        const auto token = target.query.find("token");
        // A missing token and an empty one are the same from here on, so "/?token=" is treated
        // like "/".
        return pageOrToken(request, token == target.query.end() ? std::string() : token->second);
    }
    // Not a finished response: the caller gets this marker and has to run the stream itself.
    if (path == "/api/events") return OpenEventStream{};
    if (path == "/api/site") return site(request);
    if (path == "/api/texts") return texts(request);
    if (path == "/api/saved-scan") return savedScan(request);
    if (path == "/api/scan") return scan(request);
    if (path == "/api/image") return image(request, target.query);
    if (path == "/api/update") return update(request);
    if (path == "/api/stop") return stop(request);
    if (path == "/api/compare") return compare(request);
    for (const Asset& asset : assets())
        if (asset.path == path)
            return respond(http::status::ok, request.version(), asset.contentType, std::string(asset.body));
    return refused(http::status::not_found, request.version(), "no such page: " + path);
}

// Handles "/" with and without a token. A fresh token gives the cookie and a redirect; a wrong or
// used one is forgiven when the browser already has the cookie, and gives 401 otherwise. Without a
// token the cookie alone decides.
Response PageApi::pageOrToken(const Request& request, const std::string& token) {
    const bool hasCookie = keys_.admits(request[http::field::cookie]);
    if (!token.empty()) {
        const bool spent = keys_.spendToken(token);
        if (!spent && !hasCookie)
            return respond(http::status::unauthorized, request.version(), "text/plain; charset=utf-8",
                           "This address's token is wrong or has been used: open the page in the browser that "
                           "opened it first, or start trovex serve again for a new address.\n");
        // The token leaves the address bar: the page goes on at the address without it.
        Response response = respond(http::status::see_other, request.version(), "text/plain; charset=utf-8", "");
        // With status 303 the browser goes on with a GET of "/", this time showing the cookie.
        response.set(http::field::location, "/");
        // Only the request that spent the token gets the session key; one let through by its
        // cookie has it already.
        if (spent) response.set(http::field::set_cookie, keys_.sessionCookie());
        return response;
    }
    if (!hasCookie)
        return respond(http::status::unauthorized, request.version(), "text/plain; charset=utf-8",
                       "Not let in: open the address trovex serve printed, with its token.\n");
    for (const Asset& asset : assets())
        if (asset.path == "/")
            return respond(http::status::ok, request.version(), asset.contentType, std::string(asset.body));
    return refused(http::status::not_found, request.version(), "no page");
}

Response PageApi::site(const Request& request) {
    json view = hub_.site();
    // The hub's view has no language, so it is added here, with the same codes that
    // languageNamed() reads.
    view["language"] = language_ == Language::Russian ? "ru" : "en";
    return jsonResponse(request.version(), view);
}

// Sends both languages at once, so a switch of language needs no further request.
Response PageApi::texts(const Request& request) {
    return jsonResponse(request.version(), {{"en", textsIn(Language::English)}, {"ru", textsIn(Language::Russian)}});
}

Response PageApi::scan(const Request& request) {
    auto read = readScanRequest(request.body(), site_.buses().size());
    if (const auto* why = std::get_if<std::string>(&read))
        return refused(http::status::bad_request, request.version(), *why);
    // An empty Admission means that the site took the scan; a filled one carries the refusal.
    if (const Admission refusal = site_.scan(std::get<ScanRequest>(read)))
        return refusedBy(*refusal, request.version());
    return started(request.version());
}

// Checks name, language and downgrade choice before it reads the image, so a faulty query costs no
// work on the body. The query carries the options because the body is the image itself.
Response PageApi::image(const Request& request, const std::map<std::string, std::string>& query) {
    const unsigned version = request.version();
    const auto name = query.find("name");
    if (name == query.end()) return refused(http::status::bad_request, version, "the image's name is missing");
    if (const std::optional<std::string> why = whyNotAnImageName(name->second))
        return refused(http::status::bad_request, version, *why);
    const std::optional<Language> language = languageNamed(query, language_);
    if (!language) return refused(http::status::bad_request, version, "lang: not en or ru");
    const auto downgrade = query.find("allow_downgrade");
    const bool allowDowngrade = downgrade != query.end() && downgrade->second == "1";
    // Missing and "0" both mean no, "1" means yes; anything else, such as "true", is refused
    // rather than taken for a no.
    if (downgrade != query.end() && downgrade->second != "0" && !allowDowngrade)
        return refused(http::status::bad_request, version, "allow_downgrade: not 0 or 1");

    const TextLookup text = lookupIn(*language);
    ImageReading reading = readImageBytes(name->second, Bytes(request.body().begin(), request.body().end()), text);
    // A faulty image is answered with the error box's own text and detail, in the language asked
    // for.
    if (const ErrorBoxText* box = std::get_if<ErrorBoxText>(&reading))
        return jsonResponse(version, {{"error", box->text}, {"detail", box->detail}}, http::status::bad_request);
    const LoadedImage& image = std::get<LoadedImage>(reading);
    const PlanReply plan = site_.plan(image, allowDowngrade);
    if (const Refusal* refusal = std::get_if<Refusal>(&plan)) return refusedBy(*refusal, version);
    // The version is joined without padding: major 3 and minor 7 give "3.7".
    return jsonResponse(version, {{"description", descriptionLines(name->second, image.description, text)},
                                  {"firmware", std::to_string(image.description.versionMajor) + "." +
                                                   std::to_string(image.description.versionMinor)},
                                  {"plan", planJson(std::get<std::vector<PlanRow>>(plan))}});
}

Response PageApi::update(const Request& request) {
    auto read = readUpdateRequest(request.body(), site_.buses().size());
    if (const auto* why = std::get_if<std::string>(&read))
        return refused(http::status::bad_request, request.version(), *why);
    // Takes buses and serial numbers only; the request names no image.
    if (const Admission refusal = site_.update(std::get<std::vector<BusSelection>>(read)))
        return refusedBy(*refusal, request.version());
    return started(request.version());
}

// The body is not looked at, and the answer is the same whatever the site was doing.
Response PageApi::stop(const Request& request) {
    site_.stop();
    return started(request.version());
}

Response PageApi::savedScan(const Request& request) {
    const std::optional<std::string> saved = site_.savedScan();
    // 409 rather than 404: the path exists, but there is nothing to save until a scan has
    // completed.
    if (!saved) return refused(http::status::conflict, request.version(), "no scan has completed yet");
    Response response = respond(http::status::ok, request.version(), "application/json; charset=utf-8", *saved);
    // Makes the browser save the answer as a file instead of showing it.
    response.set(http::field::content_disposition, "attachment; filename=\"site-scan.json\"");
    return response;
}

Response PageApi::compare(const Request& request) {
    // The uploaded text goes to the site unparsed, so a bad file comes back as a refusal whose
    // kind sets the status.
    const CompareReply reply = site_.compare(request.body());
    if (const Refusal* refusal = std::get_if<Refusal>(&reply)) return refusedBy(*refusal, request.version());
    json buses = json::array();
    for (const BusChanges& bus : std::get<std::vector<BusChanges>>(reply))
        buses.push_back({{"bus", bus.bus}, {"saved", bus.saved}, {"changes", bus.changes}});
    return jsonResponse(request.version(), {{"buses", buses}});
}

}  // namespace trovex::page
