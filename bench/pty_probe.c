/* Runs a program on a fresh pseudo-terminal of 80 x 25 and reports, as
   "name value" lines:
     start_ms      from the start to the last byte of the first screen
                   (the output then stays quiet for the settle time)
     first_bytes   bytes of that first screen
   and with -k (for a program whose first screen waits for Return):
     idle_key_bytes  bytes written after a key that changes nothing ("x")
     next_bytes    bytes after Return (the next page)
     typed_bytes   bytes after one typed letter on that page
   Usage: pty_probe [-k] TERM program [args...] */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static const int settleMs = 300;

static double nowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}

/* Reads until the output has been quiet for settleMs; returns the bytes read
   and the time of the last one. */
static long drain(int fd, double* last)
{
    long total = 0;
    char buffer[65536];
    for (;;) {
        struct pollfd p = {fd, POLLIN, 0};
        int ready = poll(&p, 1, settleMs);
        if (ready <= 0) {
            return total;
        }
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            return total;
        }
        total += n;
        *last = nowMs();
    }
}

int main(int argc, char** argv)
{
    int keys = 0;
    int arg = 1;
    if (arg < argc && strcmp(argv[arg], "-k") == 0) {
        keys = 1;
        ++arg;
    }
    if (argc - arg < 2) {
        fprintf(stderr, "usage: pty_probe [-k] TERM program [args...]\n");
        return 2;
    }
    const char* term = argv[arg];
    struct winsize size = {25, 80, 0, 0};
    int master = -1;
    double start = nowMs();
    pid_t pid = forkpty(&master, NULL, NULL, &size);
    if (pid < 0) {
        perror("forkpty");
        return 1;
    }
    if (pid == 0) {
        setenv("TERM", term, 1);
        execvp(argv[arg + 1], argv + arg + 1);
        _exit(127);
    }
    double last = start;
    long first = drain(master, &last);
    printf("start_ms %.2f\nfirst_bytes %ld\n", last - start, first);

    if (keys) {
        if (write(master, "x", 1) != 1) {
            return 1;
        }
        printf("idle_key_bytes %ld\n", drain(master, &last));
        if (write(master, "\r", 1) != 1) {
            return 1;
        }
        printf("next_bytes %ld\n", drain(master, &last));
        if (write(master, "a", 1) != 1) {
            return 1;
        }
        printf("typed_bytes %ld\n", drain(master, &last));
    }
    kill(pid, SIGTERM);
    double dummy;
    drain(master, &dummy);
    waitpid(pid, NULL, 0);
    close(master);
    return 0;
}
