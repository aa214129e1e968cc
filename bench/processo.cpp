// Times whole processes, start to exit, as a user meets them: spawns the command again and again
// (its output to /dev/null) and prints the fastest, the median and the mean wall time of a run.
//   calvisto_processo VEZES PROGRAMA [ARGUMENTOS...]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "uso: calvisto_processo VEZES PROGRAMA [ARGUMENTOS...]\n");
        return 2;
    }
    const int vezes = std::atoi(argv[1]);
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&acoes, 2, "/dev/null", O_WRONLY, 0);
    std::vector<double> ms;
    for (int i = 0; i < vezes; ++i) {
        const auto inicio = std::chrono::steady_clock::now();
        pid_t pid;
        if (posix_spawn(&pid, argv[2], &acoes, nullptr, argv + 2, environ) != 0) {
            std::perror(argv[2]);
            return 3;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        const auto fim = std::chrono::steady_clock::now();
        // Status 1 is a grammar with faults, which is still a full run.
        if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
            std::fprintf(stderr, "%s: status %d\n", argv[2], status);
            return 1;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(fim - inicio).count());
    }
    std::sort(ms.begin(), ms.end());
    const double media = std::accumulate(ms.begin(), ms.end(), 0.0) / ms.size();
    std::printf("min %.2f ms  mediana %.2f ms  media %.2f ms  (%d vezes)\n", ms.front(),
                ms[ms.size() / 2], media, vezes);
    return 0;
}
