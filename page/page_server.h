#pragma once

#include "core/catalogue/catalogue.h"
#include "page/listen_address.h"
#include "page/site_control.h"

#include <memory>
#include <string>

namespace trovex::page {

// The page on the loopback: its files, its API over the site, and the site's events as
// Server-Sent Events, each bus's news a few times a second. One thread serves every connection.
class PageServer {
public:
    // Listens at once; throws boost::system::system_error when the address cannot be had.
    PageServer(SiteControl& site, const ListenAddress& listen, Language language);
    ~PageServer();
    PageServer(const PageServer&) = delete;
    PageServer& operator=(const PageServer&) = delete;

    // Where it listens, with the port the system chose.
    const ListenAddress& address() const;
    // The address to open, with the token that lets one browser in.
    std::string url() const;

    // Serves on the calling thread until stop().
    void run();
    // From any thread: sends the site's last news, closes every connection and ends run().
    void stop();

    // What serves: the listening socket, the connections, the events; page_server.cpp.
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace trovex::page
