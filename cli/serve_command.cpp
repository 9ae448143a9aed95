/*
 * Serves a web page for the site's buses until a stop is requested. The command's thread sets up
 * the site object and the server, prints the address, then waits for the stop flag while a second
 * thread runs the server. The closing order matters: the site is stopped and idle before the
 * server goes, and the server's thread is joined last.
 */
#include "cli/serve_command.h"

#include "cli/site_buses.h"
#include "page/open_in_browser.h"
#include "page/page_server.h"

#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>

namespace trovex::cli {
namespace {

constexpr std::string_view kStoppingThePage =
    "stopping: the transfers under way finish, then the page closes; Ctrl+C again ends now";

// The site behind the page until the site engine backs it: it names the buses and takes no work.
class UnwiredSite final : public page::SiteControl {
public:
    explicit UnwiredSite(std::vector<page::SiteBus> buses) : buses_(std::move(buses)) {}

    std::vector<page::SiteBus> buses() const override { return buses_; }
    void subscribe(page::SiteEvents&) override {}
    page::Admission scan(const page::ScanRequest&) override { return unavailable(); }
    page::PlanReply plan(const LoadedImage&, bool) override { return unavailable(); }
    page::Admission update(const std::vector<page::BusSelection>&) override { return unavailable(); }
    void stop() override {}
    void awaitIdle() override {}
    std::optional<std::string> savedScan() const override { return std::nullopt; }
    page::CompareReply compare(const std::string&) override { return unavailable(); }

private:
    // One refusal serves scan, plan, update and compare alike, since each of their reply types can
    // be made from it.
    static page::Refusal unavailable() {
        return {page::Refusal::Kind::Unavailable, "this trovex serves the page without the site engine yet"};
    }

    std::vector<page::SiteBus> buses_;
};

std::vector<page::SiteBus> siteBusesOf(const std::vector<site::BusName>& buses) {
    std::vector<page::SiteBus> site;
    for (const site::BusName& bus : buses) site.push_back({bus.port, bus.label});
    return site;
}

}  // namespace

ExitStatus runServe(const Session& session) {
    const Invocation& invocation = session.invocation;
    auto buses = siteBuses(session);
    // The variant holds either the bus names or the status to end with, so a failed choice of
    // buses leaves here, before anything listens.
    if (const ExitStatus* status = std::get_if<ExitStatus>(&buses)) return *status;
    // Declared before the server, which works on it by reference, so it is destroyed after the
    // server.
    UnwiredSite site(siteBusesOf(std::get<std::vector<site::BusName>>(buses)));

    const page::ListenAddress listen = invocation.listen.value_or(page::ListenAddress{});
    // Optional so that construction can sit inside the try block while the server lives on to the
    // end of the function.
    std::optional<page::PageServer> server;
    try {
        server.emplace(site, listen, invocation.common.language);
    } catch (const std::runtime_error& error) {
        session.console.err << "trovex: serve: cannot listen at " << listen.authority() << ": " << error.what() << '\n';
        return kFailure;
    }
    const std::string url = server->url();
    // The address is asked of the server once it is built, and std::endl flushes it so that it
    // shows before the long wait.
    session.console.out << "trovex: the site's page is at " << url << '\n'
                        << "trovex: the address lets one browser in; Ctrl+C stops" << std::endl;
    // With noBrowser set the opening is not even tried. A failed opening is not an error: the
    // printed address still works.
    if (!invocation.noBrowser && !page::openInBrowser(url))
        session.console.err << "trovex: no browser could be opened: open the address above in one\n";

    session.announceStop(kStoppingThePage);
    std::thread serving([&server] { server->run(); });
    // A stop from outside is a flag a signal handler sets: looked at a few times a second.
    while (!session.stop.requested()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    site.stop();
    site.awaitIdle();
    server->stop();
    // A std::thread still joinable when destroyed ends the program, and the thread uses the
    // server, so it must be finished before the server is destroyed.
    serving.join();
    return kSuccess;
}

}  // namespace trovex::cli
