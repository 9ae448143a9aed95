// Wine's serial driver reads a COM port's modem lines before it waits for the port's events; a
// pseudo-terminal has none, refuses the request, and Wine then ends every wait at once. Loaded
// into Wine for the tests alone (LD_PRELOAD), this answers "no line set" for a terminal that has
// no modem lines; every other request, and every other failure, is the system's own.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <sys/ioctl.h>
#include <unistd.h>

typedef int (*IoctlFunction)(int, unsigned long, ...);

int ioctl(int fd, unsigned long request, ...) {
    static IoctlFunction systemIoctl;
    if (systemIoctl == NULL) systemIoctl = (IoctlFunction)dlsym(RTLD_NEXT, "ioctl");
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);

    const int result = systemIoctl(fd, request, argument);
    if (result != 0 && request == TIOCMGET && errno == ENOTTY && isatty(fd)) {
        *(int*)argument = 0;
        return 0;
    }
    return result;
}
