/* The lower bound of an open without any text handling: read the file in large parts and
 * count its lines with memchr. Prints the count, so that the work cannot be left out.
 *
 *     bench_count_lines FILE
 */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: bench_count_lines FILE\n");
        return 2;
    }
    int fd = open(argv[1], O_RDONLY);
    if (fd < 0) {
        perror(argv[1]);
        return 1;
    }
    enum { PartSize = 1 << 20 };
    char *part = malloc(PartSize);
    if (!part)
        return 1;
    long long lines = 0;
    ssize_t got;
    while ((got = read(fd, part, PartSize)) > 0) {
        const char *at = part;
        const char *end = part + got;
        while ((at = memchr(at, '\n', (size_t)(end - at))) != NULL) {
            ++lines;
            ++at;
        }
    }
    if (got < 0) {
        perror(argv[1]);
        return 1;
    }
    free(part);
    close(fd);
    printf("%lld\n", lines);
    return 0;
}
