// A printer on a TCP port for the spooler tests: listens on 127.0.0.1 at a
// free port, writes the port number to DIR/port, and keeps the bytes of each
// connection in DIR/job.N (N = 1, 2, ...), which appears once the
// connection has ended. Runs until it is killed.
//
//   job_listener DIR

#include <cstdio>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool writeAll(FILE* file, const char* data, std::size_t size)
{
    return std::fwrite(data, 1, size, file) == size;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: job_listener DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (server < 0 || ::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(server, 8) != 0 ||
        ::getsockname(server, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("job_listener");
        return 1;
    }
    {
        const std::string part = dir + "/port.part";
        FILE* port = std::fopen(part.c_str(), "w");
        if (port == nullptr || std::fprintf(port, "%d\n", ntohs(address.sin_port)) < 0 ||
            std::fclose(port) != 0 || std::rename(part.c_str(), (dir + "/port").c_str()) != 0) {
            std::perror("job_listener: port");
            return 1;
        }
    }
    for (int job = 1;; ++job) {
        const int connection = ::accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            --job;
            continue;
        }
        const std::string name = dir + "/job." + std::to_string(job);
        FILE* out = std::fopen((name + ".part").c_str(), "wb");
        if (out == nullptr) {
            std::perror("job_listener: job");
            return 1;
        }
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(connection, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            if (!writeAll(out, buffer, static_cast<std::size_t>(n))) {
                std::perror("job_listener: write");
                return 1;
            }
        }
        ::close(connection);
        if (std::fclose(out) != 0 || std::rename((name + ".part").c_str(), name.c_str()) != 0) {
            std::perror("job_listener: job");
            return 1;
        }
    }
}
