/*
 * Paints the scroll bar by letting the style draw the whole control once for each band into a
 * small reused image, which is then copied to its place on the widget. The mouse handlers record
 * the part under the press for the painting and leave the scrolling itself to QScrollBar.
 */
#include "editor/banded_scroll_bar.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionSlider>

namespace {

// Device pixel rows of a band: below the engine's threshold for handing a fill to its threads
// (96 rows).
constexpr int BandRows = 64;

} // namespace

BandedScrollBar::BandedScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
}

void BandedScrollBar::paintEvent(QPaintEvent *event)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    if (pressed_ != QStyle::SC_None) {
        option.activeSubControls = pressed_;
        option.state |= QStyle::State_Sunken;
    } else if (underMouse()) {
        option.activeSubControls = style()->hitTestComplexControl(
            QStyle::CC_ScrollBar, &option, mapFromGlobal(QCursor::pos()), this);
    }
    const qreal ratio = devicePixelRatioF();
    // The limit counts device pixels, so at a ratio of 2 a band is 32 logical rows high. At least
    // 1 keeps the loop below moving on.
    const int bandHeight = std::max(1, int(BandRows / ratio));
    const QRect area = event->rect();
    const QSize bandSize = (QSizeF(area.width(), bandHeight) * ratio).toSize();
    if (band_.size() != bandSize) {
        band_ = QImage(bandSize, QImage::Format_ARGB32_Premultiplied);
        band_.setDevicePixelRatio(ratio);
    }
    QPainter painter(this);
    for (int top = area.top(); top <= area.bottom(); top += bandHeight) {
        // The image still holds the band before, which would show through wherever the style
        // paints nothing.
        band_.fill(Qt::transparent);
        {
            // The inner scope ends this painter before the image is drawn from.
            QPainter bandPainter(&band_);
            bandPainter.translate(-area.left(), -top);
            style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &bandPainter, this);
        }
        painter.drawImage(QPoint(area.left(), top), band_);
    }
}

void BandedScrollBar::mousePressEvent(QMouseEvent *event)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    pressed_ = style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option,
                                              event->position().toPoint(), this);
    QScrollBar::mousePressEvent(event);
}

void BandedScrollBar::mouseReleaseEvent(QMouseEvent *event)
{
    pressed_ = QStyle::SC_None;
    QScrollBar::mouseReleaseEvent(event);
    update();
}
