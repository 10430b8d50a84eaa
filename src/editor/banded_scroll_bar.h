#pragma once

#include <QImage>
#include <QScrollBar>
#include <QStyle>

// The editor's scroll bar, painted in horizontal bands. Qt's raster engine hands a fill of more
// than about a hundred rows to a pool of threads; for a bar a few pixels wide, waking them costs
// far more than the fill itself (half a millisecond of CPU each time the bar moves, measured on
// a page jump). Each band is drawn into an image short enough to be filled on the painting
// thread, then put in place; the style may set clips of its own, which an image's edges bound
// where a clip of ours would not.
class BandedScrollBar : public QScrollBar
{
public:
    explicit BandedScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The part under a press, shown sunken while the button is held; QScrollBar keeps its
    // own to itself.
    QStyle::SubControl pressed_ = QStyle::SC_None;
    QImage band_;
};
