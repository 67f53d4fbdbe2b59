/* Preloaded into a start of the shell, makes the website data store's lock file behave as on a
 * file system that has no locks of the kinds named in KESTRONA_TEST_REFUSED_LOCKS ("flock",
 * "record", or both): such a lock on a file named instance.lock fails with ENOLCK, as on some
 * network home folders. Every other file, and every other call, goes to the C library as it is. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>

static int refused(int fd, const char* kind) {
    const char* kinds = getenv("KESTRONA_TEST_REFUSED_LOCKS");
    if (kinds == NULL || strstr(kinds, kind) == NULL) return 0;
    char link[64];
    char path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length < 0) return 0;
    path[length] = '\0';
    const char* name = strrchr(path, '/');
    return name != NULL && strcmp(name + 1, "instance.lock") == 0;
}

int flock(int fd, int operation) {
    if (refused(fd, "flock")) {
        errno = ENOLCK;
        return -1;
    }
    int (*real)(int, int) = (int (*)(int, int))dlsym(RTLD_NEXT, "flock");
    return real(fd, operation);
}

int fcntl(int fd, int command, ...) {
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if ((command == F_SETLK || command == F_OFD_SETLK) && refused(fd, "record")) {
        errno = ENOLCK;
        return -1;
    }
    int (*real)(int, int, ...) = (int (*)(int, int, ...))dlsym(RTLD_NEXT, "fcntl");
    return real(fd, command, argument);
}
