// The lower bound of a page move with Qt alone: a window of 1000 x 750 that shows the lines of
// a page as plain text, wrapped at its width, one QTextLayout a line in the application's
// font, and paints each screen of rows once, as Page Down paints rows not seen before. Each
// screen is painted and sent to the display with QWidget::repaint(). Prints the CPU of a
// screen in ms, the median of 40, for rows laid out anew and for rows already laid out (the
// painting alone). Needs a display.
//
//     bench_plain_qt_paint FILE
#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

class Screen : public QWidget
{
public:
    explicit Screen(QStringList lines) : lines_(std::move(lines))
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // The rows of the next screen, laid out now or at the paint.
    void next(bool layOutFirst)
    {
        first_ = shownTo_;
        layouts_.clear();
        if (layOutFirst)
            layOutScreen();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (layouts_.empty())
            layOutScreen();
        QPainter painter(this);
        painter.fillRect(rect(), palette().base());
        painter.setPen(palette().text().color());
        qreal y = 0;
        for (const auto &layout : layouts_) {
            layout->draw(&painter, QPointF(4, y));
            y += layout->boundingRect().height();
        }
    }

private:
    void layOutScreen()
    {
        const qreal width = this->width() - 8 - 15; // a margin and a scroll bar's width
        qreal y = 0;
        qsizetype line = first_;
        while (y < height() && line < lines_.size()) {
            auto layout = std::make_unique<QTextLayout>(lines_[line], font());
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout->setTextOption(option);
            layout->setCacheEnabled(true);
            layout->beginLayout();
            qreal h = 0;
            for (QTextLine row = layout->createLine(); row.isValid(); row = layout->createLine()) {
                row.setLineWidth(width);
                row.setPosition(QPointF(0, h));
                h += row.height();
            }
            layout->endLayout();
            y += h;
            layouts_.push_back(std::move(layout));
            ++line;
        }
        shownTo_ = line;
    }

    QStringList lines_;
    qsizetype first_ = 0;
    qsizetype shownTo_ = 0;
    std::vector<std::unique_ptr<QTextLayout>> layouts_;
};

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_plain_qt_paint FILE\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot open\n", argv[1]);
        return 1;
    }
    // The first few MB are plenty for 80 screens.
    const QString text = QString::fromUtf8(file.read(4 * 1024 * 1024));
    QFont font = app.font();
    font.setStyleStrategy(QFont::PreferNoShaping);
    Screen screen(text.split(u'\n'));
    screen.setFont(font);
    screen.resize(1000, 750);
    screen.show();
    for (int i = 0; i < 20; ++i)
        app.processEvents();

    std::vector<double> laidOut, painted;
    for (int i = 0; i < 40; ++i) {
        screen.next(false);
        const double before = cpuMs();
        screen.repaint();
        laidOut.push_back(cpuMs() - before);
        app.processEvents();
        screen.next(true);
        const double ready = cpuMs();
        screen.repaint();
        painted.push_back(cpuMs() - ready);
        app.processEvents();
    }
    std::printf("laid out and painted %.2f ms, painted %.2f ms\n", medianOf(laidOut),
                medianOf(painted));
    return 0;
}
