// The lower bound of an open that holds the text as Qt does: read the file whole, decode it
// from UTF-8 to UTF-16 and keep where each line starts. No window; prints the line count.
//
//     bench_plain_qt_open FILE
#include <QFile>
#include <QString>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_plain_qt_open FILE\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot open\n", argv[1]);
        return 1;
    }
    const QString text = QString::fromUtf8(file.readAll());
    std::vector<qsizetype> lineStarts{0};
    for (qsizetype at = text.indexOf(u'\n'); at >= 0; at = text.indexOf(u'\n', at + 1))
        lineStarts.push_back(at + 1);
    std::printf("%zu\n", lineStarts.size());
    return 0;
}
