#pragma once

namespace trovex::cli {

// Wakes a waiting thread from a stop handler, which may neither lock nor allocate: POSIX lets a
// signal handler post a semaphore, not notify a condition. Each wake lets a wait return, now or
// when it comes (on Windows wakes that no wait took yet count as one). It lives as long as the
// process, so a handler that runs late never finds it gone.

// Readies it; before the first wake can come. Later calls do nothing.
void openHandlerWake();
// Safe in a signal handler, once it is open.
void wakeFromHandler() noexcept;
// Returns at the next wake, or at once for one that came before.
void waitForHandlerWake();

}  // namespace trovex::cli
