// The page over the fake site, for the browser test: prints the page's address with its token,
// and serves until its standard input closes. The fake's steps take a moment each, so that a
// browser sees the progress move, and "hold" on standard input keeps the next update in the
// middle of its first transfer until "release".
#include "fake_site.h"
#include "page/page_server.h"

#include <chrono>
#include <iostream>
#include <thread>

int main() {
    using namespace trovex;
    using namespace trovex::page;
    const Controller entrance{1234, 5, 0x31, 2, 15, false, {"Main entrance", "Главный вход, 1 этаж"}, std::nullopt};
    const Controller gate{4321, 7, 0x32, 3, 2, false, {"Parking gate"}, std::nullopt};
    const Controller bootloader{777, std::nullopt, 0x31, 1, 4, true, {}, std::nullopt};
    const Controller torvoNet{3000, 12, 0x27, 1, 10, false, {"Building B"}, std::nullopt};
    const Controller north{5001, 21, 0x31, 2, 15, false, {"Building B, north door"}, std::uint16_t{3000}};
    const Controller lobby{2001, 5, 0x31, 2, 16, false, {"Lobby"}, std::nullopt};
    const Controller stairs{2002, 5, 0x31, 2, 10, false, {"Stairs"}, std::nullopt};
    FakeSite site({{"/dev/ttyUSB0", "North"}, {"/dev/ttyUSB1", "South"}, {"rfc2217://127.0.0.1:4001", "West"}},
                  {{entrance, gate, bootloader, torvoNet, north}, {lobby, stairs}, {}});
    site.refusePort(2, "connection refused");
    site.pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(150)); };
    PageServer server(site, ListenAddress{"127.0.0.1", 0}, Language::English);
    std::cout << server.url() << std::endl;
    std::thread serving([&server] { server.run(); });
    // "hold" and "release" on standard input hold the site's operations and let them go on.
    for (std::string line; std::getline(std::cin, line);) {
        if (line == "hold") site.hold();
        if (line == "release") site.release();
    }
    site.stop();
    site.awaitIdle();
    server.stop();
    serving.join();
    return 0;
}
