// Runs a program once and prints what it cost: the wall time and the CPU
// time (user + sys) in ms, the peak resident memory in KiB and the exit
// status, as "WALL CPU MAXRSS STATUS". Timed from fork to wait4, so that
// no shell stands in the interval.
//
// usage: run_timer [-i INPUT] [-o OUTPUT] PROGRAM ARGS...
//        (standard input from INPUT or /dev/null, standard output to
//        OUTPUT or /dev/null)
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double ms(struct timeval t) { return (double)t.tv_sec * 1e3 + (double)t.tv_usec / 1e3; }

int main(int argc, char** argv)
{
    const char* input = "/dev/null";
    const char* output = "/dev/null";
    int first = 1;
    while (first + 1 < argc && (strcmp(argv[first], "-i") == 0 || strcmp(argv[first], "-o") == 0)) {
        if (argv[first][1] == 'i') {
            input = argv[first + 1];
        } else {
            output = argv[first + 1];
        }
        first += 2;
    }
    if (first >= argc) {
        fprintf(stderr, "usage: run_timer [-i INPUT] [-o OUTPUT] PROGRAM ARGS...\n");
        return 2;
    }
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t child = fork();
    if (child < 0) {
        perror("fork");
        return 2;
    }
    if (child == 0) {
        const int in = open(input, O_RDONLY);
        const int out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) {
            perror("run_timer");
            _exit(127);
        }
        execvp(argv[first], argv + first);
        perror(argv[first]);
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (wait4(child, &status, 0, &usage) < 0) {
        perror("wait4");
        return 2;
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    const double wall =
        (double)(end.tv_sec - start.tv_sec) * 1e3 + (double)(end.tv_nsec - start.tv_nsec) / 1e6;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    printf("%.3f %.3f %ld %d\n", wall, ms(usage.ru_utime) + ms(usage.ru_stime), usage.ru_maxrss, code);
    return 0;
}
