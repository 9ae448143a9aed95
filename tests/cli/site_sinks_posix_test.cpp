// The locks of the site's shared streams, shown without leaving it to chance: the first bus's
// writer is held in the middle of its line until a second bus's writer either writes too (no
// lock kept it out) or sleeps waiting for it, as Linux tells of a thread in /proc.
#include "site/site_sinks.h"

#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>

namespace trovex::cli {
namespace {

// Whether Linux has the thread sleeping, as it has one waiting for a lock.
bool sleeping(pid_t thread) {
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    const std::string line{std::istreambuf_iterator<char>(stat), {}};
    const std::size_t name = line.rfind(')');
    return name != std::string::npos && line.size() > name + 2 && line[name + 2] == 'S';
}

// A stream's buffer that holds the first thread writing to it inside its write until let go, and
// notes whether another thread wrote meanwhile.
class FirstWriterHeld : public std::streambuf {
public:
    // Waits until the first writer is held.
    void waitUntilHeld() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return held_.load(); });
    }
    bool held() const { return held_; }
    // Another thread has written while the first was held.
    bool othersCame() const { return othersCame_; }
    void letGo() {
        const std::lock_guard lock(mutex_);
        held_ = false;
        changed_.notify_all();
    }
    std::string text() {
        const std::lock_guard lock(mutex_);
        return text_;
    }

protected:
    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
        enter(std::string_view(bytes, static_cast<std::size_t>(count)));
        return count;
    }
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            const char byte = traits_type::to_char_type(c);
            enter(std::string_view(&byte, 1));
        }
        return traits_type::not_eof(c);
    }

private:
    void enter(std::string_view bytes) {
        const std::thread::id self = std::this_thread::get_id();
        // Noted before this buffer's own lock, on which the writer might sleep too.
        if (held_ && holder_ != self) othersCame_ = true;
        std::unique_lock lock(mutex_);
        text_ += bytes;
        if (othersCame_) {
            held_ = false;
            changed_.notify_all();
        }
        if (holder_ != std::thread::id{}) return;
        holder_ = self;
        held_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !held_; });
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<std::thread::id> holder_{};
    std::atomic<bool> held_{false};
    std::atomic<bool> othersCame_{false};
    std::string text_;
};

// Two buses write a line each; the second comes while the first is held in the middle of its
// line. A lock keeps it out until that line is whole.
TEST(SiteSinksLocks, SecondBusWaitsUntilTheFirstBussLineIsWhole) {
    // Each writes what the bus gives it, made before the writer is known to have come, so that
    // nothing but the sink's lock can make it sleep.
    const struct {
        const char* name;
        std::function<std::function<void()>(site::SiteSinks&, int bus)> writerOf;
        std::string written;
    } cases[] = {
        {"trace",
         [](site::SiteSinks& sinks, int bus) -> std::function<void()> {
             return [&sinks, port = "COM" + std::to_string(bus)] { sinks.traceLine(port, "PC->bus C8 0D"); };
         },
         "COM1\tPC->bus C8 0D\nCOM2\tPC->bus C8 0D\n"},
        {"results",
         [](site::SiteSinks& sinks, int bus) -> std::function<void()> {
             return [&sinks, object = nlohmann::json{{"port", "COM" + std::to_string(bus)}}] { sinks.result(object); };
         },
         "{\"port\":\"COM1\"}\n{\"port\":\"COM2\"}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FirstWriterHeld buffer;
        std::ostream stream(&buffer);
        site::SiteSinks sinks(stream, true, std::nullopt, "", &stream);
        std::jthread first(c.writerOf(sinks, 1));
        buffer.waitUntilHeld();
        std::atomic<pid_t> secondThread{0};
        std::jthread second([&, write = c.writerOf(sinks, 2)] {
            secondThread = ::gettid();
            write();
        });

        // Until the second has written, or sleeps waiting to.
        while (buffer.held() && !buffer.othersCame()) {
            const pid_t thread = secondThread;
            // Read in this order: a writer inside the buffer has said so before it could sleep.
            if (thread != 0 && sleeping(thread) && !buffer.othersCame()) buffer.letGo();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        first.join();
        second.join();

        EXPECT_FALSE(buffer.othersCame()) << "the second bus wrote in the middle of the first's line";
        EXPECT_EQ(buffer.text(), c.written);
    }
}

}  // namespace
}  // namespace trovex::cli
