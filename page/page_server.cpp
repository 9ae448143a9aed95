#include "page/page_server.h"

#include "page/access_keys.h"
#include "page/event_hub.h"
#include "page/listen_socket.h"
#include "page/page_api.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <deque>
#include <limits>
#include <optional>
#include <vector>

namespace trovex::page {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
using tcp = net::ip::tcp;
using namespace std::chrono_literals;

// Each bus's news goes out at most this often.
constexpr auto kTick = 250ms;
// An event stream that has had nothing to say this long gets a comment, which finds a page gone.
constexpr int kTicksBetweenKeepAlives = 60;
// A connection that sends nothing this long is closed; so is one that takes this long to take a write.
constexpr auto kIdleLimit = 30s;
constexpr auto kWriteLimit = 10s;
// What a refused request may still send before its connection closes, so that the client reads
// the refusal rather than a reset.
constexpr std::uint64_t kMostDrained = 32 * 1024 * 1024;
// An event stream whose page reads slower than this many frames behind is closed; the page
// reconnects and gets the whole site's view again.
constexpr std::size_t kMostQueuedFrames = 256;

std::shared_ptr<const std::string> frameOf(const nlohmann::json& message) {
    return std::make_shared<const std::string>(
        "data: " + message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n\n");
}

// One page's event stream: a chunked response that never ends, a frame a chunk.
class EventStream : public std::enable_shared_from_this<EventStream> {
public:
    explicit EventStream(beast::tcp_stream stream) : stream_(std::move(stream)) {}

    void open(unsigned version, std::shared_ptr<const std::string> first) {
        auto response = std::make_shared<http::response<http::empty_body>>(http::status::ok, version);
        response->set(http::field::content_type, "text/event-stream; charset=utf-8");
        PageApi::secure(*response);
        response->chunked(true);
        auto serializer = std::make_shared<http::response_serializer<http::empty_body>>(*response);
        queue_.push_back(std::move(first));
        writing_ = true;
        stream_.expires_after(kWriteLimit);
        http::async_write_header(stream_, *serializer,
                                 [self = shared_from_this(), response, serializer](
                                     beast::error_code error, std::size_t) { self->written(error, false); });
    }

    void send(std::shared_ptr<const std::string> frame) {
        if (closed_) return;
        if (queue_.size() >= kMostQueuedFrames) return close();
        queue_.push_back(std::move(frame));
        if (!writing_) writeNext();
    }

    // Closes once what is queued is written.
    void finish() {
        finishing_ = true;
        if (!writing_) close();
    }

    void close() {
        if (closed_) return;
        closed_ = true;
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.close();
    }

    bool closed() const { return closed_; }

private:
    void writeNext() {
        if (queue_.empty()) {
            writing_ = false;
            if (finishing_) close();
            return;
        }
        writing_ = true;
        stream_.expires_after(kWriteLimit);
        net::async_write(
            stream_, http::make_chunk(net::buffer(*queue_.front())),
            [self = shared_from_this()](beast::error_code error, std::size_t) { self->written(error, true); });
    }

    void written(beast::error_code error, bool frame) {
        if (error) return close();
        if (frame) queue_.pop_front();
        writeNext();
    }

    beast::tcp_stream stream_;
    std::deque<std::shared_ptr<const std::string>> queue_;
    bool writing_ = false;
    bool finishing_ = false;
    bool closed_ = false;
};

class Connection;

}  // namespace

struct PageServer::Impl {
    Impl(SiteControl& site, const ListenAddress& listen, Language language);

    void accept();
    void tick();
    void openStream(beast::tcp_stream stream, unsigned version);
    void send(const std::vector<nlohmann::json>& messages);
    void shutDown();

    SiteControl& site;
    net::io_context io{1};
    tcp::acceptor acceptor{io};
    ListenAddress address;
    AccessKeys keys;
    EventHub hub;
    PageApi api;
    net::steady_timer timer{io};
    int quietTicks = 0;
    bool stopping = false;
    std::vector<std::shared_ptr<EventStream>> streams;
    std::vector<std::weak_ptr<Connection>> connections;
};

namespace {

tcp::endpoint endpointOf(const ListenAddress& listen) {
    std::string host = listen.host;
    if (host.size() >= 2 && host.front() == '[') host = host.substr(1, host.size() - 2);
    return {net::ip::make_address(host), listen.port};
}

// One connection's requests, one after another. Each head is judged before its body is read.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket socket, PageServer::Impl& server) : stream_(std::move(socket)), server_(server) {}

    void start() { readHead(); }

    void close() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.close();
    }

private:
    void readHead() {
        parser_.emplace();
        parser_->header_limit(16 * 1024);
        // Each route's limit is applied once its head is judged. (No limit is the largest one:
        // Boost 1.74 takes boost::none for a limit every Content-Length passes.)
        parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
        stream_.expires_after(kIdleLimit);
        http::async_read_header(
            stream_, buffer_, *parser_,
            [self = shared_from_this()](beast::error_code error, std::size_t) { self->judgeHead(error); });
    }

    void judgeHead(beast::error_code error) {
        if (error) return failed(error);
        HeadVerdict verdict = server_.api.admit(parser_->get());
        if (Response* refusal = std::get_if<Response>(&verdict)) return replyAndClose(std::move(*refusal));
        const std::uint64_t limit = std::get<Admitted>(verdict).bodyLimit;
        if (parser_->content_length().value_or(0) > limit) return replyAndClose(server_.api.tooLarge(parser_->get()));
        parser_->body_limit(limit);
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code error, std::size_t) { self->answer(error); });
    }

    void answer(beast::error_code error) {
        if (error == http::error::body_limit) return replyAndClose(server_.api.tooLarge(parser_->get()));
        if (error) return failed(error);
        const Request& request = parser_->get();
        Answer answer = server_.api.answer(request);
        if (std::holds_alternative<OpenEventStream>(answer)) {
            stream_.expires_never();
            return server_.openStream(std::move(stream_), request.version());
        }
        Response& response = std::get<Response>(answer);
        response.keep_alive(request.keep_alive());
        reply(std::move(response));
    }

    // A request that does not parse gets a 400; a connection that ends or idles is closed.
    void failed(beast::error_code error) {
        if (error == http::error::end_of_stream || error == beast::error::timeout ||
            error == net::error::operation_aborted || error == net::error::connection_reset || error == net::error::eof)
            return close();
        replyAndClose(PageApi::badRequest(parser_->get().version() ? parser_->get().version() : 11));
    }

    void reply(Response response) {
        auto held = std::make_shared<Response>(std::move(response));
        stream_.expires_after(kWriteLimit);
        http::async_write(stream_, *held, [self = shared_from_this(), held](beast::error_code error, std::size_t) {
            if (error) return self->close();
            if (held->keep_alive() && !self->server_.stopping) return self->readHead();
            self->drainAndClose();
        });
    }

    void replyAndClose(Response response) {
        response.keep_alive(false);
        reply(std::move(response));
    }

    // What the client still sends after a refusal is read and dropped, within bounds, so that
    // closing does not reset the connection before the client has read the answer.
    void drainAndClose() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.expires_after(5s);
        drain();
    }

    void drain() {
        stream_.async_read_some(net::buffer(scratch_),
                                [self = shared_from_this()](beast::error_code error, std::size_t n) {
                                    self->drained_ += n;
                                    if (error || self->drained_ > kMostDrained) return self->close();
                                    self->drain();
                                });
    }

    beast::tcp_stream stream_;
    PageServer::Impl& server_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::array<char, 16 * 1024> scratch_{};
    std::uint64_t drained_ = 0;
};

}  // namespace

PageServer::Impl::Impl(SiteControl& site, const ListenAddress& listen, Language language)
    : site(site),
      acceptor(listenAt(io, endpointOf(listen))),
      address{listen.host, acceptor.local_endpoint().port()},
      keys(address.port),
      hub(site.buses()),
      api(site, hub, keys, address, language) {
    site.subscribe(hub);
}

void PageServer::Impl::accept() {
    acceptor.async_accept([this](beast::error_code error, tcp::socket socket) {
        if (error) {
            if (!stopping) accept();
            return;
        }
        auto connection = std::make_shared<Connection>(std::move(socket), *this);
        std::erase_if(connections, [](const std::weak_ptr<Connection>& c) { return c.expired(); });
        connections.push_back(connection);
        connection->start();
        accept();
    });
}

void PageServer::Impl::send(const std::vector<nlohmann::json>& messages) {
    std::erase_if(streams, [](const std::shared_ptr<EventStream>& stream) { return stream->closed(); });
    for (const nlohmann::json& message : messages) {
        const auto frame = frameOf(message);
        for (const auto& stream : streams) stream->send(frame);
    }
}

void PageServer::Impl::tick() {
    EventHub::Take take = hub.take(false);
    send(take.messages);
    if (take.messages.empty() && ++quietTicks >= kTicksBetweenKeepAlives) {
        quietTicks = 0;
        const auto comment = std::make_shared<const std::string>(": still here\n\n");
        for (const auto& stream : streams) stream->send(comment);
    } else if (!take.messages.empty()) {
        quietTicks = 0;
    }
    timer.expires_after(kTick);
    timer.async_wait([this](beast::error_code error) {
        if (!error && !stopping) tick();
    });
}

void PageServer::Impl::openStream(beast::tcp_stream stream, unsigned version) {
    if (stopping) return;
    // The news so far goes to the pages already open, and the new page starts from the view that
    // includes it: nothing is missed and nothing comes twice.
    EventHub::Take take = hub.take(true);
    send(take.messages);
    auto opened = std::make_shared<EventStream>(std::move(stream));
    opened->open(version, std::make_shared<const std::string>("retry: 2000\n" + *frameOf(take.site)));
    streams.push_back(std::move(opened));
}

void PageServer::Impl::shutDown() {
    stopping = true;
    beast::error_code ignored;
    acceptor.close(ignored);
    timer.cancel();
    send(hub.take(false).messages);
    for (const auto& stream : streams) stream->finish();
    for (const auto& weak : connections)
        if (const auto connection = weak.lock()) connection->close();
}

PageServer::PageServer(SiteControl& site, const ListenAddress& listen, Language language)
    : impl_(std::make_unique<Impl>(site, listen, language)) {
    impl_->accept();
    impl_->tick();
}

PageServer::~PageServer() = default;

const ListenAddress& PageServer::address() const { return impl_->address; }

std::string PageServer::url() const { return impl_->address.origin() + "/?token=" + impl_->keys.token(); }

void PageServer::run() { impl_->io.run(); }

void PageServer::stop() {
    net::post(impl_->io, [impl = impl_.get()] { impl->shutDown(); });
}

}  // namespace trovex::page
