// A stand-in for a browser: writes the arguments it was started with, one a line, to the file
// named by RECORD_ARGS_FILE. It writes a neighbour first and renames it, so a test that sees
// the file sees all of it.
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char *argv[])
{
    const char *target = std::getenv("RECORD_ARGS_FILE");
    if (!target)
        return 2;
    const std::string partial = std::string(target) + ".partial";
    std::FILE *out = std::fopen(partial.c_str(), "wb");
    if (!out)
        return 3;
    for (int i = 1; i < argc; ++i) {
        std::fputs(argv[i], out);
        std::fputc('\n', out);
    }
    if (std::fclose(out) != 0)
        return 4;
    return std::rename(partial.c_str(), target) == 0 ? 0 : 5;
}
